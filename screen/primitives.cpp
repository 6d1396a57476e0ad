// Cell-level access to the text screen. The direct path reads and writes
// the cells; the "BIOS" path goes through the video services, which place
// the BIOS cursor on each cell they touch. A terminal is never a CGA, so
// there is no retrace to wait for before a direct write.
#include "screen/primitives.h"

#include <algorithm>
#include <cstddef>

#include "platform/video_memory.h"
#include "screen/console.h"
#include "screen/dos_compat.h"
#include "screen/video.h"

namespace orblex {

namespace {
// Window-relative coordinates become screen coordinates, in byte arithmetic.
void Shift(std::uint8_t& x, std::uint8_t& y) {
    if (WindowOrigin().WindowRelative) {
        x = static_cast<std::uint8_t>(x + WindowOrigin().OriginX);
        y = static_cast<std::uint8_t>(y + WindowOrigin().OriginY);
    }
}

std::size_t CellCount() { return static_cast<std::size_t>(Video().ScreenCols) * Video().ScreenRows; }

// Index of the (already shifted) cell among the screen's cells, rows one
// after another; false when the cell lies outside the screen. A column past
// the right edge is outside too: it never lands on the next row.
bool CellIndex(std::uint8_t x, std::uint8_t y, std::size_t& index) {
    if (x == 0 || y == 0 || x > Video().ScreenCols || y > Video().ScreenRows) return false;
    index = (static_cast<std::size_t>(y) - 1) * Video().ScreenCols + (x - 1);
    return index < CellCount();
}

void PokeCell(std::size_t index, std::uint8_t ch, std::uint8_t attr) {
    VideoPoke(index * 2, ch);
    VideoPoke(index * 2 + 1, attr);
}

// Right-most screen column a string written from screen column x may reach.
std::uint8_t WriteEdge() {
    if (WindowOrigin().WindowRelative && WindowOrigin().TopWindowRight >= 0) {
        // Callers write over the top window's frame (a separator from the
        // left frame column to the right one), so the cut is the right
        // column of the window's saved rectangle.
        return static_cast<std::uint8_t>(std::min<int>(WindowOrigin().TopWindowRight, Video().ScreenCols));
    }
    return Video().ScreenCols;
}
}  // namespace

std::uint16_t CellOffset(std::uint8_t x, std::uint8_t y) {
    Shift(x, y);
    return static_cast<std::uint16_t>(((y - 1) * Video().ScreenCols + x - 1) * 2);
}

std::uint8_t ReadCellChar(std::uint8_t x, std::uint8_t y) {
    Shift(x, y);
    std::size_t index;
    if (!CellIndex(x, y, index)) return 0;
    if (TextConsole().UseDirectVideo) return VideoPeek(index * 2);
    return BiosReadCellChar(index);
}

std::uint8_t ReadCellAttr(std::uint8_t x, std::uint8_t y) {
    Shift(x, y);
    std::size_t index;
    if (!CellIndex(x, y, index)) return 0;
    if (TextConsole().UseDirectVideo) return VideoPeek(index * 2 + 1);
    return BiosReadCellAttr(index);
}

void WriteCellAttr(std::uint8_t x, std::uint8_t y, std::uint8_t attribute) {
    Shift(x, y);
    std::size_t index;
    if (!CellIndex(x, y, index)) return;
    if (TextConsole().UseDirectVideo) {
        VideoPoke(index * 2 + 1, attribute);
        return;
    }
    BiosWriteCellAttr(index, attribute);
}

void FillAttr(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, std::uint8_t attribute) {
    if (x1 > x2 || y1 > y2) return;
    for (int x = x1; x <= x2; ++x)
        for (int y = y1; y <= y2; ++y)
            WriteCellAttr(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), attribute);
}

void FillRect(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, std::uint8_t attribute,
              char character) {
    TextConsole().TextAttribute = attribute;
    if (x1 > x2) x1 = x2;
    if (y1 > y2) y1 = y2;
    auto count = static_cast<std::uint8_t>(x2 - x1 + 1);
    for (int y = y1; y <= y2; ++y) WriteRun(x1, static_cast<std::uint8_t>(y), character, count);
}

void WriteRun(std::uint8_t x, std::uint8_t y, char character, std::uint8_t count) {
    if (count == 0) return;
    Shift(x, y);
    std::size_t index;
    if (!CellIndex(x, y, index)) return;
    auto ch = static_cast<std::uint8_t>(character);
    if (TextConsole().UseDirectVideo) {
        // A run longer than the rest of the row goes on in the next row;
        // whatever would fall past the last cell is dropped.
        std::size_t end = std::min(index + count, CellCount());
        for (std::size_t i = index; i < end; ++i) PokeCell(i, ch, TextConsole().TextAttribute);
        return;
    }
    BiosWriteRun(index, ch, TextConsole().TextAttribute, count);
}

void WriteAt(std::uint8_t x, std::uint8_t y, std::string_view s) {
    Shift(x, y);
    std::size_t n = std::min<std::size_t>(s.size(), 255);
    std::uint8_t edge = WriteEdge();
    if (n == 0 || x == 0 || x > edge || y == 0 || y > Video().ScreenRows) return;
    n = std::min<std::size_t>(n, edge - x + 1);
    std::size_t index;
    if (!CellIndex(x, y, index)) return;
    if (TextConsole().UseDirectVideo) {
        for (std::size_t i = 0; i < n; ++i) PokeCell(index + i, static_cast<std::uint8_t>(s[i]), TextConsole().TextAttribute);
        return;
    }
    BiosWriteString(index, s.substr(0, n), TextConsole().TextAttribute);
}

void WriteAtInPage(std::uint8_t x, std::uint8_t y, std::string_view s, CodePage page) {
    WriteAt(x, y, s);
    if (page == CodePage::Cp437) return;
    Shift(x, y);
    std::uint8_t edge = WriteEdge();
    if (s.empty() || x == 0 || x > edge || y == 0 || y > Video().ScreenRows) return;
    std::size_t n = std::min<std::size_t>(s.size(), edge - x + 1);
    std::size_t index;
    if (!CellIndex(x, y, index)) return;
    for (std::size_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80) VideoSetPage(index + i, page);
}

void WriteAtAttr(std::uint8_t x, std::uint8_t y, std::uint8_t attribute, std::string_view s) {
    TextConsole().TextAttribute = attribute;
    WriteAt(x, y, s);
}

void ClearScreen() {
    FillRect(1, 1, Video().ScreenCols, Video().ScreenRows, TextConsole().TextAttribute, ' ');
    MoveCursor(1, 1);
}

void SetCursorShape(std::uint8_t start, std::uint8_t end) { BiosSetCursorShape(start, end); }

void GetCursorShape(std::uint8_t& start, std::uint8_t& end) {
    // Only the scan line numbers are read back; the cursor-off bit 20h and
    // the other high bits are not part of them.
    start = BiosCursorStart() & 0x0F;
    end = BiosCursorEnd() & 0x0F;
}

void NormalCursor() {
    if (DosCompat().EightLineFont || DosCompat().AdapterType != VideoAdapter::MDA)
        SetCursorShape(5, 7);
    else
        SetCursorShape(11, 13);
}

void HideCursor() { SetCursorShape(14, 0); }

void PlaceHardwareCursor(std::uint8_t x, std::uint8_t y) {
    BiosSetCursorPos(static_cast<std::uint8_t>(x - 1), static_cast<std::uint8_t>(y - 1));
}

}  // namespace orblex
