#include "platform/video_memory.h"

#include <algorithm>
#include <vector>


namespace {
// The cells, rows one after another, two bytes each (character, attribute).
std::vector<std::uint8_t> Cells;
std::uint8_t Cols = 0;
std::uint8_t Rows = 0;
std::uint8_t CursorCol = 0;
std::uint8_t CursorRow = 0;
std::uint8_t CursorStart = 6;
std::uint8_t CursorEnd = 7;
// The display's size, while a session shows the cells.
bool DisplayKnown = false;
int DisplayCols = 0;
int DisplayRows = 0;

// Byte offset of the BIOS cursor's cell (may lie past the end).
std::size_t CursorOffset() {
    return (static_cast<std::size_t>(CursorRow) * Cols + CursorCol) * 2;
}
}  // namespace

void AllocateVideoMemory(std::uint8_t cols, std::uint8_t rows) {
    Cols = cols;
    Rows = rows;
    Cells.assign(static_cast<std::size_t>(cols) * rows * 2, 0);
    for (std::size_t i = 0; i < Cells.size(); i += 2) {
        Cells[i] = ' ';
        Cells[i + 1] = 0x07;
    }
    CursorCol = 0;
    CursorRow = 0;
    CursorStart = 6;
    CursorEnd = 7;
}

void ReleaseVideoMemory() {
    Cells.clear();
    Cells.shrink_to_fit();
    Cols = 0;
    Rows = 0;
    CursorCol = 0;
    CursorRow = 0;
    CursorStart = 6;
    CursorEnd = 7;
}

std::uint8_t* VideoMemory() { return Cells.empty() ? nullptr : Cells.data(); }
std::size_t VideoMemorySize() { return Cells.size(); }
std::uint8_t VideoCols() { return Cols; }
std::uint8_t VideoRows() { return Rows; }

void VideoPoke(std::size_t offset, std::uint8_t value) {
    if (offset < Cells.size()) Cells[offset] = value;
}

std::uint8_t VideoPeek(std::size_t offset) { return offset < Cells.size() ? Cells[offset] : 0; }

void BiosSetCursorPos(std::uint8_t col0, std::uint8_t row0) {
    CursorCol = col0;
    CursorRow = row0;
}
std::uint8_t BiosCursorCol() { return CursorCol; }
std::uint8_t BiosCursorRow() { return CursorRow; }

void BiosSetCursorShape(std::uint8_t start, std::uint8_t end) {
    CursorStart = start;
    CursorEnd = end;
}
std::uint8_t BiosCursorStart() { return CursorStart; }
std::uint8_t BiosCursorEnd() { return CursorEnd; }

std::uint16_t BiosReadCharAttr() {
    // A cursor outside the screen reads as an empty cell (0, 0).
    if (CursorCol >= Cols || CursorRow >= Rows) return 0;
    std::size_t at = CursorOffset();
    return static_cast<std::uint16_t>(Cells[at] | (Cells[at + 1] << 8));
}

void BiosWriteCharAttr(std::uint8_t ch, std::uint8_t attr, std::uint16_t count) {
    if (CursorCol >= Cols || CursorRow >= Rows) return;
    std::size_t at = CursorOffset();
    std::size_t cellsLeft = (Cells.size() - at) / 2;
    std::size_t n = std::min<std::size_t>(count, cellsLeft);
    for (std::size_t i = 0; i < n; ++i) {
        Cells[at + 2 * i] = ch;
        Cells[at + 2 * i + 1] = attr;
    }
}

void SetDisplaySize(int cols, int rows) {
    DisplayKnown = true;
    DisplayCols = cols;
    DisplayRows = rows;
}

void ClearDisplaySize() {
    DisplayKnown = false;
    DisplayCols = 0;
    DisplayRows = 0;
}

std::uint8_t BiosColumns() {
    int cols = DisplayKnown ? DisplayCols : 80;
    return static_cast<std::uint8_t>(std::clamp(cols, 0, 255));
}

std::uint8_t BiosRowsMinusOne() {
    int rows = DisplayKnown ? DisplayRows : 25;
    return static_cast<std::uint8_t>(std::clamp(rows - 1, 0, 255));
}
