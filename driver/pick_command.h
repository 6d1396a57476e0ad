// The browser opened at an address (`orblex ADDRESS`) and the browser for
// a script (`orblex --pick [ADDRESS]`): the screen on the terminal, the
// picked entry on standard output.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/bounded_text.h"

namespace orblex {

// The operands of the browser: none, or one address in a full form
// (zone:net/node.point, zone:net/node, zone:net, zone:). The message for
// operands that cannot be used (without the program's name), or empty.
std::string StartAddressProblem(const std::vector<std::string>& operands);

// What --pick prints for the picked entry: the sysop's name and the address
// separated by a tab, as UTF-8, and a line end; empty when nothing was
// picked (Esc, Alt-X, or no room for the browser).
std::string PickedLine(const BoundedText<50>& name, const BoundedText<30>& address);

}  // namespace orblex
