#include "platform/fatal.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/signals.h"
#include "platform/terminal.h"

namespace {
ExitHook CurrentExitHook = nullptr;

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

void FatalStop(int exitCode, std::string_view message) {
    EndTerminal(false);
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
    EndTerminal(false);
    if (!CurrentExitHook) WriteLine(STDOUT_FILENO, "^C");
    EndProcess(255);
}

void TerminationStop(int signalNumber) {
    EndTerminal(false);
    if (CurrentExitHook || SignalEndsWithExitCode(signalNumber)) EndProcess(128 + signalNumber);
    std::fflush(nullptr);
    EndBySignal(signalNumber);
}

void ProgramExit(int exitCode) {
    PresentScreen();
    EndTerminal(true);
    EndProcess(exitCode);
}
