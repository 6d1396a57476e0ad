#include "platform/fatal.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
ExitHook CurrentExitHook = nullptr;

[[noreturn]] void EndProcess(int code) {
    if (CurrentExitHook) CurrentExitHook(code);
    std::fflush(stdout);
    std::exit(code);
}
}  // namespace

void SetExitHook(ExitHook hook) { CurrentExitHook = hook; }

void FatalStop(int exitCode, std::string_view message) {
    std::string line(message);
    line += '\n';
    if (!CurrentExitHook) {
        ssize_t ignored = write(STDERR_FILENO, line.data(), line.size());
        (void)ignored;
    }
    EndProcess(exitCode);
}

void RuntimeError(int number, std::string_view location) {
    std::string text = "Runtime error " + std::to_string(number) + " at ";
    text += location;
    text += '.';
    FatalStop(number, text);
}

void ProgramExit(int exitCode) { EndProcess(exitCode); }
