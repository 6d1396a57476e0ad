// A centred box with a short text: what the browser is doing, or why it
// cannot do what was asked.
#pragma once

#include <string_view>

namespace orblex {

// Opens a centred box with the text and leaves it open; the caller closes
// it with CloseWindow.
void ShowMessageBox(std::string_view text);

}  // namespace orblex
