/*
 * Ends the program by exceptions: small functions throw a stop of the fitting type, and FinishStop
 * turns the caught one into output and an exit code. A fixed table of function pointers holds the
 * clean-up shared by these ways out. ProgramExit runs it before it throws; for the other stops
 * FinishStop runs it.
 */
#include "platform/fatal.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>

#include "platform/signals.h"

namespace orblex {

namespace {
// Fixed storage: the steps are read on every way out.
constexpr int MaxCleanupSteps = 8;
CleanupStep CleanupSteps[MaxCleanupSteps] = {};

// One write may take only part of the line, so the loop goes on from where it stopped; a failed
// write drops the rest.
void WriteLine(int fd, std::string line) {
    line += '\n';
    const char* p = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n <= 0) break;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}
}  // namespace

void AddCleanupStep(CleanupStep step) {
    // The whole table is searched before a slot is taken, since a removal can leave a gap ahead of
    // an equal entry.
    for (CleanupStep s : CleanupSteps)
        if (s == step) return;
    for (CleanupStep& s : CleanupSteps) {
        if (s == nullptr) {
            s = step;
            return;
        }
    }
}

// The slot is emptied in place and nothing moves, so a step may remove itself while
// RunCleanupSteps walks the table.
void RemoveCleanupStep(CleanupStep step) {
    for (CleanupStep& s : CleanupSteps)
        if (s == step) s = nullptr;
}

void RunCleanupSteps(bool normalEnd) {
    for (CleanupStep s : CleanupSteps)
        if (s) s(normalEnd);
}

RuntimeErrorStop::RuntimeErrorStop(int number, std::string_view where)
    : ErrorStop(number, "Runtime error " + std::to_string(number) + " at " + std::string(where) + "."),
      place(where) {}

void FatalStop(int exitCode, std::string_view message) { throw ErrorStop(exitCode, std::string(message)); }

void RuntimeError(int number, std::string_view location) { throw RuntimeErrorStop(number, location); }

void BreakStop() { throw BreakKeyStop(); }

void TerminationStop(int signalNumber) { throw SignalStop(signalNumber); }

void ProgramExit(int exitCode) {
    RunCleanupSteps(true);
    throw NormalEndStop(exitCode);
}

int FinishStop(const ProgramStop& stop, int breakMessageFd) {
    bool normalEnd = dynamic_cast<const NormalEndStop*>(&stop) != nullptr;
    // Clean-up comes before the message, which would otherwise be written while the terminal is
    // still held.
    if (!normalEnd) RunCleanupSteps(false);   // ProgramExit ran them already
    if (dynamic_cast<const ErrorStop*>(&stop)) WriteLine(STDERR_FILENO, stop.message);
    if (dynamic_cast<const BreakKeyStop*>(&stop)) WriteLine(breakMessageFd, stop.message);
    if (auto* signal = dynamic_cast<const SignalStop*>(&stop); signal && !SignalEndsWithExitCode(signal->signalNumber)) {
        // A signal's default action ends the process without flushing stdio, so buffered output
        // must go out first.
        std::fflush(nullptr);
        EndBySignal(signal->signalNumber);
    }
    std::fflush(stdout);
    return stop.code;
}

}  // namespace orblex
