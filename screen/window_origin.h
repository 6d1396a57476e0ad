// Where window-relative coordinates start, and how far a window-relative
// write may reach. The window stack sets these; the cell primitives read
// them, so the primitives need nothing of the stack itself.
#pragma once

#include <cstdint>

namespace orblex {

// The member initialisers are the start state.
struct WindowOriginState {
    bool WindowRelative = false;
    std::uint8_t OriginX = 0;
    std::uint8_t OriginY = 0;
    // The right column of the top window's saved rectangle, -1 while no window
    // is open: a window-relative write reaches that column (over the frame) and
    // no further.
    int TopWindowRight = -1;
};
extern WindowOriginState TheWindowOrigin;
inline WindowOriginState& WindowOrigin() { return TheWindowOrigin; }

}  // namespace orblex
