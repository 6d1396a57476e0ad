#include "platform/fatal.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/signals.h"

namespace {
ExitHook CurrentExitHook = nullptr;

// Fixed storage: the steps are read on every way out, a signal's included.
constexpr int MaxCleanupSteps = 8;
CleanupStep CleanupSteps[MaxCleanupSteps] = {};

[[noreturn]] void EndProcess(int code) {
    if (CurrentExitHook) CurrentExitHook(code);
    std::fflush(stdout);
    std::exit(code);
}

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

void SetExitHook(ExitHook hook) { CurrentExitHook = hook; }

void AddCleanupStep(CleanupStep step) {
    for (CleanupStep s : CleanupSteps)
        if (s == step) return;
    for (CleanupStep& s : CleanupSteps) {
        if (s == nullptr) {
            s = step;
            return;
        }
    }
}

void RemoveCleanupStep(CleanupStep step) {
    for (CleanupStep& s : CleanupSteps)
        if (s == step) s = nullptr;
}

void RunCleanupSteps(bool normalEnd) {
    for (CleanupStep s : CleanupSteps)
        if (s) s(normalEnd);
}

void FatalStop(int exitCode, std::string_view message) {
    RunCleanupSteps(false);
    if (!CurrentExitHook) WriteLine(STDERR_FILENO, std::string(message));
    EndProcess(exitCode);
}

void RuntimeError(int number, std::string_view location) {
    std::string text = "Runtime error " + std::to_string(number) + " at ";
    text += location;
    text += '.';
    FatalStop(number, text);
}

void BreakStop() {
    RunCleanupSteps(false);
    if (!CurrentExitHook) WriteLine(STDOUT_FILENO, "^C");
    EndProcess(255);
}

void TerminationStop(int signalNumber) {
    RunCleanupSteps(false);
    if (CurrentExitHook || SignalEndsWithExitCode(signalNumber)) EndProcess(128 + signalNumber);
    std::fflush(nullptr);
    EndBySignal(signalNumber);
}

void ProgramExit(int exitCode) {
    RunCleanupSteps(true);
    EndProcess(exitCode);
}
