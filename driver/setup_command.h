// The commands that set the program up: --where and --init.
#pragma once

#include <string>
#include <string_view>

namespace orblex {

// What a set-up command prints and its exit code; main writes the texts.
struct SetupResult {
    int code = 0;
    std::string output;   // for standard output
    std::string error;    // for standard error, without the program's name
};

// The commented configuration that --init writes (examples/orblex.cfg
// holds the same text).
extern const std::string_view InitConfigurationText;

// --where: the configuration file in use and the index directory, one per
// line, whether they exist yet or not. Exit code 0.
SetupResult WhereCommand();

// --init: writes InitConfigurationText to the configuration file the
// program looks for (the XDG place, unless ORBLEX_HOME names a directory),
// making its directory with mode 700 when it is missing, and says where.
// Never writes over a file of that name: exit code 1 and a message then,
// as when the file cannot be written (nothing is left behind).
SetupResult InitCommand();

}  // namespace orblex
