// The ways out of the program. Each restores the terminal first.
#pragma once

#include <string_view>

// The fatal stop: terminal restored, the message as one line on standard
// error, exit with the code. Nothing of the screen is kept.
[[noreturn]] void FatalStop(int exitCode, std::string_view message);

// "Runtime error N at L." with exit code N (100 read, 101 write, 103 not
// open or close failure).
[[noreturn]] void RuntimeError(int number, std::string_view location);

// Ctrl-C: terminal restored, "^C" and a line end on the terminal, exit code
// 255.
[[noreturn]] void BreakStop();

// A signal that ends the program: terminal restored, then exit code 128 +
// signal for SIGTERM and SIGHUP, and the signal's own default action for
// any other (SIGQUIT, SIGUSR1, SIGPIPE, ...), so the parent sees the
// signal. An exit hook gets 128 + signal in every case.
[[noreturn]] void TerminationStop(int signalNumber);

// A normal end: the screen is presented, the terminal restored and the
// final screen written to the normal screen up to the cursor row, so it
// stays visible with the shell prompt below it; exit with the code.
[[noreturn]] void ProgramExit(int exitCode);

// Tests replace the process exit with a hook (for example one that throws
// a test-only exception or records the code). Passing nullptr restores exit.
using ExitHook = void (*)(int exitCode);
void SetExitHook(ExitHook hook);
