// What a terminal shows while it is smaller than the screen needs: one
// line in its middle asking for a larger terminal.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace orblex {

constexpr int MinimumColumns = 80;
constexpr int MinimumRows = 24;
constexpr std::string_view TooSmallText = "Please make the terminal at least 80 x 24";

bool SizeTooSmall(int cols, int rows);
// The cells of a display of cols x rows (character, attribute; rows one
// after another): blanks in attribute 07h, and TooSmallText centred on the
// middle row (cut at the display's width).
std::vector<std::uint8_t> TooSmallScreen(int cols, int rows);

}  // namespace orblex
