// The mouse in the browser: what an event does to the list.
#pragma once

#include <cstdint>

#include "browser/list_view.h"
#include "input/key_codes.h"
#include "platform/mouse_decode.h"

namespace orblex {

// What a mouse event asks of the browser.
struct MouseAction {
    enum class Kind { Nothing, Scroll, MoveBar, Key } kind = Kind::Nothing;
    int amount = 0;     // Scroll: entries down (up when negative)
    int pageRow = 0;    // MoveBar: the page row (1-based) to put the bar on
    KeyCode key = 0;    // Key: the key that does the rest (a level change, Tab)
    bool moveFirst = false;   // Key: MoveBar to pageRow before the key
};

// Rows the wheel scrolls at a time.
constexpr int WheelRows = 3;

// The action of an event on the browser at the given level: the wheel
// scrolls by WheelRows, a left press on a row of an entry moves the bar
// there, a double click on one goes down a level (Right arrow at the zone
// and net levels, Tab on a node), a left press on the key help's arrows is
// that arrow key, and a right press goes up (Left arrow).
MouseAction MouseActionFor(const MouseEvent& event, const ListView& view, std::uint8_t level);
// Carries out the bar's part of the action and gives the key that does the
// rest (0: none) for the browser's key loop.
KeyCode ApplyMouseAction(const MouseAction& action, ListView& view);

}  // namespace orblex
