// The entry card as a window over the browser: the card's lines
// (catalog/card) and the entry's history in a scrolling frame, and the
// copy to the clipboard.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/card.h"

namespace orblex {

// Opens the card of the entry over the screen, its history in the issues
// held below its lines (history/history_card), and runs it until Esc or
// Tab: the cursor keys, PgUp, PgDn, Home, End and the mouse wheel (three
// rows) scroll a card taller than the window, C copies its whole text to
// the clipboard. A change of the screen's size lays the card out again at
// the new width. When the card cannot be built, a message box says why
// until a key is pressed.
void ShowEntryCard(const ConfigState& config, const CardSource& source);

// Copies the text (code page 437) to the clipboard and says so on the
// browser's separator row: "Copied <what>".
void CopyWithMessage(std::string_view text, std::string_view what);

}  // namespace orblex
