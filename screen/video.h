// Screen start-up and geometry.
#pragma once

#include <cstdint>

#include "screen/dos_compat.h"

extern std::uint8_t VideoMode;        // 3 (colour text) on a terminal
extern std::uint8_t ScreenCols;       // 80..200
extern std::uint8_t ScreenRows;       // 25..100, or 24 on a 24-row terminal
extern std::uint8_t HalfScreenCols;

// Every value above, and those of screen/dos_compat.h, back to the one it
// has at program start (for tests).
void ResetVideoState();
void InitScreenUnit();
// Adapter, screen size (allocates the text screen), snow guard.
void InitVideo();
