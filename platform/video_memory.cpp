/*
 * Holds the text screen in one process-wide store: the cells, a parallel array with one code page
 * byte a cell, the cursor and the display's size. Both arrays are sized together, so byte offset /
 * 2 in the cells is the index in the pages. The page bytes stay all zero, which stands for code
 * page 437, until another page is set; from then on the character writes here put a cell's page
 * back to 0. The display's size is independent of the cells: allocating or releasing them leaves
 * it alone.
 */
#include "platform/video_memory.h"

#include <algorithm>
#include <vector>

namespace orblex {


namespace {
// The cell store; the member initialisers are the start state.
struct CellStoreState {
    // The cells, rows one after another, two bytes each (character, attribute).
    std::vector<std::uint8_t> Cells;
    // The code page each cell's byte is read in (CodePage, one byte a
    // cell); a write of a cell's character through the services below
    // makes it code page 437 again.
    std::vector<std::uint8_t> Pages;
    // Whether a cell has been given a page other than 437 since the cells
    // were made: until then the pages are not kept up at all.
    bool PagesUsed = false;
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
};
CellStoreState TheCellStore;
inline CellStoreState& CellStore() { return TheCellStore; }

// Byte offset of the BIOS cursor's cell (may lie past the end).
std::size_t CursorOffset() {
    // On 80 columns, row 2 and column 5 give (2 * 80 + 5) * 2 = 330. Column 80 in row 0 would give
    // 160, the first cell of row 1, so callers check column and row separately beforehand.
    return (static_cast<std::size_t>(CellStore().CursorRow) * CellStore().Cols + CellStore().CursorCol) * 2;
}
}  // namespace

void AllocateVideoMemory(std::uint8_t cols, std::uint8_t rows) {
    CellStore().Cols = cols;
    CellStore().Rows = rows;
    CellStore().Cells.assign(static_cast<std::size_t>(cols) * rows * 2, 0);
    // Full size even while unused, so that setting the first page only has to raise PagesUsed.
    CellStore().Pages.assign(static_cast<std::size_t>(cols) * rows, 0);
    CellStore().PagesUsed = false;
    for (std::size_t i = 0; i < CellStore().Cells.size(); i += 2) {
        CellStore().Cells[i] = ' ';
        CellStore().Cells[i + 1] = 0x07;
    }
    CellStore().CursorCol = 0;
    CellStore().CursorRow = 0;
    CellStore().CursorStart = 6;
    CellStore().CursorEnd = 7;
}

void ReleaseVideoMemory() {
    CellStore().Cells.clear();
    CellStore().Cells.shrink_to_fit();
    CellStore().Pages.clear();
    CellStore().Pages.shrink_to_fit();
    CellStore().PagesUsed = false;
    CellStore().Cols = 0;
    CellStore().Rows = 0;
    CellStore().CursorCol = 0;
    CellStore().CursorRow = 0;
    CellStore().CursorStart = 6;
    CellStore().CursorEnd = 7;
}

// The pointer holds until the next allocation or release. Characters written through it bypass the
// page reset in VideoPoke.
std::uint8_t* VideoMemory() { return CellStore().Cells.empty() ? nullptr : CellStore().Cells.data(); }
std::size_t VideoMemorySize() { return CellStore().Cells.size(); }
std::uint8_t VideoCols() { return CellStore().Cols; }
std::uint8_t VideoRows() { return CellStore().Rows; }

void VideoPoke(std::size_t offset, std::uint8_t value) {
    if (offset >= CellStore().Cells.size()) return;
    CellStore().Cells[offset] = value;
    // Even offsets are characters, odd ones attributes: writing offset 330 resets the page of cell
    // 165, recolouring at 331 keeps it.
    if (CellStore().PagesUsed && offset % 2 == 0) CellStore().Pages[offset / 2] = 0;
}

const std::uint8_t* VideoPages() { return CellStore().PagesUsed ? CellStore().Pages.data() : nullptr; }

CodePage VideoPage(std::size_t cell) {
    if (!CellStore().PagesUsed || cell >= CellStore().Pages.size()) return CodePage::Cp437;
    return static_cast<CodePage>(CellStore().Pages[cell]);
}

void VideoSetPage(std::size_t cell, CodePage page) {
    if (cell >= CellStore().Pages.size()) return;
    // Once raised, the flag stays up until the cells are allocated or released, even if every cell
    // returns to 437.
    if (page != CodePage::Cp437) CellStore().PagesUsed = true;
    if (CellStore().PagesUsed) CellStore().Pages[cell] = static_cast<std::uint8_t>(page);
}

void VideoCopyPagesOut(std::size_t cell, std::uint8_t* to, std::size_t count) {
    const std::vector<std::uint8_t>& pages = CellStore().Pages;
    // Clamped first, or the subtraction below would wrap around. With 2000 cells, cell 1990 and
    // count 20 copy 10 pages and zero the other 10, so the buffer must hold count bytes.
    if (cell > pages.size()) cell = pages.size();
    std::size_t n = std::min(count, pages.size() - cell);
    if (CellStore().PagesUsed) {
        std::copy_n(pages.begin() + static_cast<std::ptrdiff_t>(cell), n, to);
    } else {
        std::fill_n(to, n, std::uint8_t{0});
    }
    std::fill(to + n, to + count, std::uint8_t{0});
}

void VideoCopyPagesIn(std::size_t cell, const std::uint8_t* from, std::size_t count) {
    std::vector<std::uint8_t>& pages = CellStore().Pages;
    if (cell > pages.size()) cell = pages.size();
    std::size_t n = std::min(count, pages.size() - cell);
    if (!CellStore().PagesUsed) {
        // Putting back nothing but 437 changes nothing while the pages are unused, so the flag
        // stays down. Characters restored with VideoPoke must go in before this call, as they
        // reset the pages.
        if (!from || std::all_of(from, from + n, [](std::uint8_t p) { return p == 0; })) return;
        CellStore().PagesUsed = true;
    }
    auto at = pages.begin() + static_cast<std::ptrdiff_t>(cell);
    if (from) {
        std::copy_n(from, n, at);
    } else {
        std::fill_n(at, n, std::uint8_t{0});
    }
}

std::uint8_t VideoPeek(std::size_t offset) { return offset < CellStore().Cells.size() ? CellStore().Cells[offset] : 0; }

void BiosSetCursorPos(std::uint8_t col0, std::uint8_t row0) {
    CellStore().CursorCol = col0;
    CellStore().CursorRow = row0;
}
std::uint8_t BiosCursorCol() { return CellStore().CursorCol; }
std::uint8_t BiosCursorRow() { return CellStore().CursorRow; }

void BiosSetCursorShape(std::uint8_t start, std::uint8_t end) {
    CellStore().CursorStart = start;
    CellStore().CursorEnd = end;
}
std::uint8_t BiosCursorStart() { return CellStore().CursorStart; }
std::uint8_t BiosCursorEnd() { return CellStore().CursorEnd; }

std::uint16_t BiosReadCharAttr() {
    // A cursor outside the screen reads as an empty cell (0, 0).
    if (CellStore().CursorCol >= CellStore().Cols || CellStore().CursorRow >= CellStore().Rows) return 0;
    std::size_t at = CursorOffset();
    return static_cast<std::uint16_t>(CellStore().Cells[at] | (CellStore().Cells[at + 1] << 8));
}

void BiosWriteCharAttr(std::uint8_t ch, std::uint8_t attr, std::uint16_t count) {
    if (CellStore().CursorCol >= CellStore().Cols || CellStore().CursorRow >= CellStore().Rows) return;
    std::size_t at = CursorOffset();
    // On 80 x 25, row 24 and column 70 give offset 3980 of 4000: 10 cells left, so a count of 100
    // writes 10. The check above guarantees at least one.
    std::size_t cellsLeft = (CellStore().Cells.size() - at) / 2;
    std::size_t n = std::min<std::size_t>(count, cellsLeft);
    for (std::size_t i = 0; i < n; ++i) {
        CellStore().Cells[at + 2 * i] = ch;
        CellStore().Cells[at + 2 * i + 1] = attr;
        if (CellStore().PagesUsed) CellStore().Pages[at / 2 + i] = 0;
    }
}

void SetDisplaySize(int cols, int rows) {
    CellStore().DisplayKnown = true;
    CellStore().DisplayCols = cols;
    CellStore().DisplayRows = rows;
}

void ClearDisplaySize() {
    CellStore().DisplayKnown = false;
    CellStore().DisplayCols = 0;
    CellStore().DisplayRows = 0;
}

std::uint8_t BiosColumns() {
    int cols = CellStore().DisplayKnown ? CellStore().DisplayCols : 80;
    // Clamped before the cast: a width of 300 gives 255, where the cast alone would give 44.
    return static_cast<std::uint8_t>(std::clamp(cols, 0, 255));
}

std::uint8_t BiosRowsMinusOne() {
    int rows = CellStore().DisplayKnown ? CellStore().DisplayRows : 25;
    // Zero rows would give -1, which the clamp turns into 0.
    return static_cast<std::uint8_t>(std::clamp(rows - 1, 0, 255));
}

}  // namespace orblex
