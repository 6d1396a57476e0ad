// The ways out of the program. Each runs the registered clean-up steps
// first (the terminal session registers the one that gives the terminal
// back), so this file knows nothing of what it cleans up.
#pragma once

#include <string_view>

// A clean-up step on the way out: normalEnd is true for ProgramExit (the
// screen is presented and kept), false for every other way out. Steps run
// in the order they were added, each at most once per added entry; adding
// one that is already there changes nothing. At most eight.
using CleanupStep = void (*)(bool normalEnd);
void AddCleanupStep(CleanupStep step);
void RemoveCleanupStep(CleanupStep step);
// Runs every step (the ways out below call this themselves).
void RunCleanupSteps(bool normalEnd);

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
