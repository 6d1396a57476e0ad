// orblex --apply DIFF [BASE]: the week's NODEDIFF applied to the list it
// belongs to, without the terminal.
#pragma once

#include <string>

namespace orblex {

struct ConfigState;

// Applies the diff (a NODEDIFF or an archive holding one) to BASE, or,
// when basePath is empty, to the configured nodelist that begins with
// the diff's first line (the configuration read into `config`). Prints one line saying what was written and
// returns 0; or prints the reason on standard error and returns 1, with
// nothing written.
int RunApplyCommand(ConfigState& config, const std::string& diffPath, const std::string& basePath);

}  // namespace orblex
