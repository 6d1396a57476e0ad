// The browser for a script (`orblex --pick [ADDRESS]`): the screen on the
// terminal, the picked entry on standard output.
#pragma once

#include <string>

#include "text/bounded_text.h"

namespace orblex {

// What --pick prints for the picked entry: the sysop's name and the address
// separated by a tab, as UTF-8, and a line end; empty when nothing was
// picked (Esc, Alt-X, or no room for the browser).
std::string PickedLine(const BoundedText<50>& name, std::string_view address);

}  // namespace orblex
