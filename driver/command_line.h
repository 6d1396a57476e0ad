// The command line, read with getopt_long into what the program is asked
// to do. Each option is one row of the table in command_line.cpp and one
// entry of the help text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orblex {

enum class Command { Browse, Help, Version, Compile, Apply, Lookup, Find, Where, Init, Pick, Export, Update, History, Changes };

struct CommandLine {
    Command command = Command::Browse;
    // The operands after the options, in order: the addresses of --lookup,
    // the BASE of --apply, the browser's start address.
    std::vector<std::string> operands;
    // The argument of the command's option: --apply DIFF, --find TEXT,
    // --export KIND.
    std::string argument;
    // --json: answers as JSON objects.
    bool json = false;
    // --format TEXT: one line per entry by the template (empty: none).
    std::string format;
    // The FILTER of --export (empty: every entry).
    std::string filter;
    // Set when the line cannot be used: the message for standard error
    // (exit 2), without the program's name.
    std::string problem;
};

// Options may be abbreviated as getopt_long allows; "--" ends them. Only
// one command option may be given.
CommandLine ParseCommandLine(int argc, char** argv);

// Text for a one-line message: control characters show as their glyphs so
// that nothing reaches the terminal as a control sequence.
std::string PrintableText(std::string_view text);

// The text of --help.
extern const char* const HelpText;

}  // namespace orblex
