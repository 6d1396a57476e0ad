// Where window-relative coordinates start, and how far a window-relative
// write may reach. The window stack sets these; the cell primitives read
// them, so the primitives need nothing of the stack itself.
#pragma once

#include <cstdint>

extern bool WindowRelative;
extern std::uint8_t OriginX;
extern std::uint8_t OriginY;
// The right column of the top window's saved rectangle, -1 while no window
// is open: a window-relative write reaches that column (over the frame) and
// no further.
extern int TopWindowRight;
