// The "BIOS" path of the screen primitives (see screen/dos_compat.h): cells
// read and written through the video services, the BIOS cursor placed on
// each cell they touch.
#include "platform/video_memory.h"
#include "screen/dos_compat.h"
#include "screen/video.h"

namespace orblex {

namespace {
// Index 165 on 80 columns becomes column 5, row 2. The video services count with the cell store's
// own width, so ScreenCols must match the width the screen was allocated with.
void PlaceBiosCursor(std::size_t index) {
    BiosSetCursorPos(static_cast<std::uint8_t>(index % Video().ScreenCols),
                     static_cast<std::uint8_t>(index / Video().ScreenCols));
}
}  // namespace

std::uint8_t BiosReadCellChar(std::size_t index) {
    PlaceBiosCursor(index);
    return static_cast<std::uint8_t>(BiosReadCharAttr() & 0xFF);
}

std::uint8_t BiosReadCellAttr(std::size_t index) {
    PlaceBiosCursor(index);
    return static_cast<std::uint8_t>(BiosReadCharAttr() >> 8);
}

void BiosWriteCellAttr(std::size_t index, std::uint8_t attribute) {
    // The service writes both bytes of a cell, so the character is read first and written back
    // with the new attribute.
    std::uint8_t ch = BiosReadCellChar(index);
    PlaceBiosCursor(index);
    BiosWriteCharAttr(ch, attribute, 1);
}

void BiosWriteRun(std::size_t index, std::uint8_t ch, std::uint8_t attribute, std::uint8_t count) {
    PlaceBiosCursor(index);
    BiosWriteCharAttr(ch, attribute, count);
}

void BiosWriteString(std::size_t index, std::string_view s, std::uint8_t attribute) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Writing does not advance the cursor, so it is placed for each character and ends on the
        // last one; an empty string leaves it alone.
        PlaceBiosCursor(index + i);
        BiosWriteCharAttr(static_cast<std::uint8_t>(s[i]), attribute, 1);
    }
}

void BiosPutCellKeepingCursor(int col0, int row0, std::uint8_t ch, std::uint8_t attribute) {
    // Taken before the cursor moves, since the write needs it on the target cell.
    std::uint8_t keepCol = BiosCursorCol(), keepRow = BiosCursorRow();
    BiosSetCursorPos(static_cast<std::uint8_t>(col0), static_cast<std::uint8_t>(row0));
    BiosWriteCharAttr(ch, attribute, 1);
    BiosSetCursorPos(keepCol, keepRow);
}

}  // namespace orblex
