// The ways out of the program. An error that ends the program throws a
// ProgramStop where it happens; nothing below main ends the process. main
// (and a host that embeds the browser) catches it: the terminal session
// object gives the terminal back on the way (its clean-up steps), and
// FinishStop writes the stop's message and gives the exit code to return.
// Only the signal handlers end the process themselves (async-signal-safe).
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace orblex {

// A clean-up step on the way out: normalEnd is true for ProgramExit (the
// screen is presented and kept), false for every other way out. Steps run
// in the order they were added, each at most once per added entry; adding
// one that is already there changes nothing. At most eight. The signal
// handlers do not run them (they restore the terminal themselves).
using CleanupStep = void (*)(bool normalEnd);
void AddCleanupStep(CleanupStep step);
void RemoveCleanupStep(CleanupStep step);
// Runs every step. Running them again does no harm: each step gives up
// only what is still held.
void RunCleanupSteps(bool normalEnd);

// The stops, one small hierarchy. Every one carries the exit code; what()
// is the message (empty when there is none).
//   ProgramStop          base: the exit code
//     ErrorStop          a message line on standard error (the terminal
//                        first given back, nothing of the screen kept)
//       RuntimeErrorStop "Runtime error N at <place>." with exit code N
//     BreakKeyStop       Ctrl-C: "^C" and a line end on standard output, 255
//     SignalStop         a signal that ends the program: 128 + signal, or
//                        the signal's own default action (see FinishStop)
//     NormalEndStop      the program ends with a code, the final screen kept
//                        (the clean-up steps already ran with normalEnd)
struct ProgramStop : std::exception {
    int code = 0;
    std::string message;
    ProgramStop(int exitCode, std::string text) : code(exitCode), message(std::move(text)) {}
    const char* what() const noexcept override { return message.c_str(); }
};
struct ErrorStop : ProgramStop {
    using ProgramStop::ProgramStop;
};
struct RuntimeErrorStop : ErrorStop {
    std::string place;   // where the I/O failed, for example "CloseIndexScan"
    RuntimeErrorStop(int number, std::string_view where);
};
struct BreakKeyStop : ProgramStop {
    BreakKeyStop() : ProgramStop(255, "^C") {}
};
struct SignalStop : ProgramStop {
    int signalNumber;
    explicit SignalStop(int sig) : ProgramStop(128 + sig, {}), signalNumber(sig) {}
};
struct NormalEndStop : ProgramStop {
    explicit NormalEndStop(int exitCode) : ProgramStop(exitCode, {}) {}
};

// Throws ErrorStop: the message as one line on standard error, exit with
// the code.
[[noreturn]] void FatalStop(int exitCode, std::string_view message);

// Throws RuntimeErrorStop: "Runtime error N at L." with exit code N (100
// read, 101 write, 103 not open or close failure).
[[noreturn]] void RuntimeError(int number, std::string_view location);

// Throws BreakKeyStop (Ctrl-C).
[[noreturn]] void BreakStop();

// Throws SignalStop: exit code 128 + signal for SIGTERM and SIGHUP, and
// the signal's own default action for any other (SIGQUIT, SIGUSR1,
// SIGPIPE, ...), so the parent sees the signal.
[[noreturn]] void TerminationStop(int signalNumber);

// A normal end with a code: runs the clean-up steps with normalEnd here,
// so the screen is presented as it stands, the terminal restored and the
// final screen written to the normal screen up to the cursor row (it stays
// visible with the shell prompt below it); then throws NormalEndStop, whose
// unwinding changes nothing that shows.
[[noreturn]] void ProgramExit(int exitCode);

// What main does with a caught stop: runs the clean-up steps (for a stop
// not ended by a session object), writes the message on the stop's stream
// and returns the exit code. For a SignalStop whose signal has no exit code
// of its own, the signal's default action ends the process here instead
// (the signal path). Ctrl-C's "^C" goes to standard output, or to the
// descriptor given (a program whose standard output is its answer).
int FinishStop(const ProgramStop& stop, int breakMessageFd = 1);

}  // namespace orblex
