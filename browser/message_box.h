// A centred box with a short text: what the browser is doing, or why it
// cannot do what was asked.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orblex {

// The rows of a message: broken at blanks into rows of at most 70
// characters (a word longer than that at the 70th), the text cut to 255.
std::vector<std::string> MessageRows(std::string_view text);

// Opens a box with the text and leaves it open while the work it tells of
// runs; the caller closes it with CloseWindow. The box is centred on the
// screen's middle column, from row 9, as wide as its longest row and four
// columns more, each row centred in it; after a change of the screen's
// size it is laid out again the same way.
void ShowMessageBox(std::string_view text);
// The same box, open until a key is pressed.
void ShowMessageUntilKey(std::string_view text);

}  // namespace orblex
