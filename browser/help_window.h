// F1 in the browser: a window over it listing every key of the browser, of
// the mark mode and of the input boxes. A list longer than the window
// scrolls with the cursor keys; any other key closes it.
#pragma once

#include <string_view>
#include <vector>

namespace orblex {

// The lines of the help, code page 437, each at most 68 characters.
const std::vector<std::string_view>& HelpWindowLines();

// Opens the window (72 columns wide, as tall as the screen allows less a
// row above and below, laid out again when the screen changes its size),
// reads keys until one that does not scroll (the mouse wheel scrolls three
// lines, a click does nothing), and closes it, which puts back what it
// covered.
void ShowHelpWindow();

}  // namespace orblex
