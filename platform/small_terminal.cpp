/*
 * Tests the display size and builds the cell buffer that is shown instead of the screen, two bytes
 * per cell.
 */
#include "platform/small_terminal.h"

#include <algorithm>
#include <cstddef>

namespace orblex {

bool SizeTooSmall(int cols, int rows) { return cols < MinimumColumns || rows < MinimumRows; }

std::vector<std::uint8_t> TooSmallScreen(int cols, int rows) {
    cols = std::max(cols, 0);
    rows = std::max(rows, 0);
    std::vector<std::uint8_t> cells(static_cast<std::size_t>(cols) * rows * 2);
    for (std::size_t i = 0; i < cells.size(); i += 2) {
        cells[i] = ' ';
        cells[i + 1] = 0x07;
    }
    // With no rows, rows - 1 below would wrap to a huge index.
    if (cols == 0 || rows == 0) return cells;
    std::size_t length = std::min<std::size_t>(TooSmallText.size(), static_cast<std::size_t>(cols));
    // At 60 columns the 41 characters start at (60 - 41) / 2 = 9.
    std::size_t left = (static_cast<std::size_t>(cols) - length) / 2;
    std::size_t row = static_cast<std::size_t>(rows - 1) / 2;
    for (std::size_t i = 0; i < length; ++i)
        cells[(row * cols + left + i) * 2] = static_cast<std::uint8_t>(TooSmallText[i]);
    return cells;
}

}  // namespace orblex
