// The browser's keys in one table. Each row gives the codes a key sends,
// the action the key loop runs for them, the line F1 lists it with and its
// hint on the key row of the bottom frame. The browser part of the help
// window and the key row are both written from the table, so neither can
// name a key the loop does not act on, or leave one out.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "input/key_codes.h"
#include "text/bounded_text.h"

namespace orblex {

struct Browser;   // the open browser's state (browser.cpp)

// What the key loop does once an action has run.
enum class KeyOutcome : std::uint8_t {
    Done,           // read the next key
    NumberGoesOn,   // the same, and the next digit adds to the number typed
    Pick,           // the browser ends with the highlighted entry
    Leave,          // the browser ends, nothing picked
};

using KeyAction = KeyOutcome (*)(Browser& browser, KeyCode key);

// What a hint shows after its own text: the order the list is sorted in.
enum class HintState : std::uint8_t { None, SortOrder };

struct KeyBinding {
    // The codes First to Last (after UpcaseKeyCode) run the action.
    KeyCode First = 0;
    KeyCode Last = 0;
    // The keys as F1 names them ("Esc, Alt-X"), and what F1 says they do,
    // "\n" between its lines. A row without help is listed by the row
    // before it (Down with Up).
    std::string_view Names;
    std::string_view Help;
    // On the key row; empty, the key is not there.
    std::string_view Hint;
    HintState State = HintState::None;
    // None: the key reader acts on the key itself (Alt-K), or the loop
    // never sees it.
    KeyAction Action = nullptr;
};

// The browser's table (browser.cpp, beside the actions it names), in the
// order F1 and the key row list the keys.
std::span<const KeyBinding> BrowserKeyTable();

// The row whose codes hold the key; nullptr when none does.
const KeyBinding* FindKeyBinding(std::span<const KeyBinding> table, KeyCode key);

// The F1 lines of the table: "  " and the names in 17 columns, then the
// help; its further lines indented as far.
std::vector<std::string> KeyHelpLines(std::span<const KeyBinding> table);

// "by number", "by sysop", "by system" for the sort modes 1 to 3.
std::string_view SortOrderWord(std::uint8_t sortMode);

// The key row: "\xB4 ", the hints three blanks apart, " \xC3". A hint of
// the sort order is followed by the order's word, blank-filled to the
// longest, so the row keeps its width when the order changes.
Text KeyRowText(std::span<const KeyBinding> table, std::uint8_t sortMode);

// The width of the browser's key row.
std::size_t BrowserKeyRowWidth();

}  // namespace orblex
