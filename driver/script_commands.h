// The commands that run without the terminal, for scripts: --help,
// --compile, --apply, --lookup, --find, --where and --init. They and what
// they call are the driver's command library (orblex_driver_commands),
// which links no screen/, input/, browser/ or compile_window/ code.
#pragma once

#include <string_view>

#include "driver/command_line.h"

namespace orblex {

struct ConfigState;

// Runs the command of the line when it is one of these and sets code to
// its exit code; false (nothing done) for the others: the browser, --pick,
// --version. The line has no problem.
bool RunScriptCommand(ConfigState& config, const CommandLine& line, int& code);

struct EntryTemplate;

// The template of --format when the line gives one: true with it read
// into `format` (or none given); false, with the problem on standard error
// and code 2, when it cannot be used.
bool ReadTemplate(const CommandLine& line, EntryTemplate& format, int& code);

// Writes the text to standard output and flushes it: 0, or 1 with a
// message on standard error when it cannot be written (a full disk, a
// reader that went away while SIGPIPE is ignored).
int WriteStandardOutput(std::string_view text);

}  // namespace orblex
