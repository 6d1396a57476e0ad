// Screen start-up and geometry.
#pragma once

#include <cstdint>

#include "screen/dos_compat.h"

namespace orblex {

// The screen's mode and size; the member initialisers are the start state.
struct VideoState {
    std::uint8_t VideoMode = 3;         // 3 (colour text) on a terminal
    std::uint8_t ScreenCols = 80;       // 80..200
    std::uint8_t ScreenRows = 25;       // 25..100, or 24 on a 24-row terminal
    std::uint8_t HalfScreenCols = 40;
};
extern VideoState TheVideo;
inline VideoState& Video() { return TheVideo; }
void InitScreenUnit();
// Adapter, screen size (allocates the text screen), snow guard.
void InitVideo();
// The screen's size (ScreenCols, ScreenRows, HalfScreenCols) that InitVideo
// would give for the display's size now; the mode as it is.
VideoState ScreenSizeNow();

}  // namespace orblex
