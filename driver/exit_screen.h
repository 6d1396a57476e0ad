// The closing screen left on the terminal when the program ends: a
// block-graphics logo across the top rows and the closing text that
// presents the companion terminal program, Morvane.
#pragma once

#include <array>
#include <cstdint>

namespace orblex {

constexpr int ExitLogoRows = 8;
constexpr int ExitLogoCols = 79;
constexpr int ExitLogoRowBytes = 2 * ExitLogoCols;   // 158: character, attribute, ...
// Each row laid out as a row of video memory, copied straight into the
// screen cells.
using ExitLogoRow = std::array<std::uint8_t, ExitLogoRowBytes>;
extern const std::array<ExitLogoRow, ExitLogoRows> ExitLogo;

// The 0-based column of the logo's first cell on the current screen.
int ExitLogoLeft();
// Clears the screen, draws the logo and the closing text, and leaves the
// cursor visible in column 1 of row 23.
void ShowExitScreen();

}  // namespace orblex
