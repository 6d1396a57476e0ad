// Another program run for a moment and read: found on PATH, started with
// an argument vector and no shell, its standard input /dev/null, in a
// folder of its own, its standard output and standard error read into
// memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orblex {

// The first executable file of that name in the folders of PATH (a name
// with a "/" is taken as it is, when it can be run); empty when none.
std::string FindProgramOnPath(std::string_view name);

struct ProgramRun {
    int ExitCode = -1;         // its exit code; -1 when a signal ended it
    int Signal = 0;            // the signal that ended it, or 0
    std::string Output;        // its standard output, up to the limit
    std::string Errors;        // its standard error, up to ErrorsKept bytes
    bool OutputCut = false;    // it wrote more than the limit: it was stopped
};
inline constexpr std::size_t ErrorsKept = 4096;

// What the program is given to read: a file of that name (no "/") in its
// folder, holding the bytes; none when the name is empty.
struct ProgramInput {
    std::string Name;
    std::string_view Bytes;
};

// Runs the program (argv[0], a path) with the arguments in a new folder
// of its own beside the system's temporary files (the input file alone in
// it), removed with whatever it holds when the program ends. A program
// that writes more than outputLimit bytes is stopped (OutputCut). False
// with the reason when it cannot be started; otherwise true, however it
// ended.
bool RunProgram(const std::vector<std::string>& argv, const ProgramInput& input, std::size_t outputLimit,
                ProgramRun& run, std::string& problem);

}  // namespace orblex
