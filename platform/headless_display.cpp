/*
 * Keeps two cell buffers: Present copies the image into the staged one, and Flush compares it with
 * the shown one, counts the differences and takes it over. A Flush without a Present before it
 * does nothing, so a requested repaint waits for the next Present. Cells the image does not cover
 * keep their staged content.
 */
#include "platform/headless_display.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace orblex {

void HeadlessDisplay::Present(const ScreenImage& image) {
    // Two bytes a cell, negative sizes taken as zero: 80 by 25 needs 4,000 bytes.
    std::size_t size = static_cast<std::size_t>(std::max(cols_, 0)) * std::max(rows_, 0) * 2;
    if (shown_.size() != size) {
        shown_.assign(size, 0);
        for (std::size_t i = 0; i < size; i += 2) {
            shown_[i] = ' ';
            shown_[i + 1] = 0x07;
        }
        repaintAll_ = true;
    }
    if (staged_.size() != size) staged_ = shown_;
    int drawCols = std::min(image.cols, cols_), drawRows = std::min(image.rows, rows_);
    // Row by row: the part of each row of the image that the display holds.
    const std::size_t rowBytes = static_cast<std::size_t>(std::max(drawCols, 0)) * 2;
    for (int r = 0; r < drawRows && image.cells && rowBytes > 0; ++r) {
        // Source and target rows have different widths: with an image 100 wide on a display 80
        // wide, row 2 is read from byte 400 and written at byte 320.
        const std::uint8_t* from = image.cells + static_cast<std::size_t>(r) * image.cols * 2;
        std::memcpy(staged_.data() + static_cast<std::size_t>(r) * cols_ * 2, from, rowBytes);
    }
    bool visible = image.cursorVisible && image.cursorRow < drawRows && image.cursorCol < drawCols;
    stagedCol_ = visible ? image.cursorCol : -1;
    stagedRow_ = visible ? image.cursorRow : -1;
    pending_ = true;
}

void HeadlessDisplay::Flush() {
    if (!pending_) return;
    pending_ = false;
    std::uint64_t changed = 0;
    if (repaintAll_) {
        // A repaint counts every cell, even unchanged ones.
        changed = staged_.size() / 2;
    } else if (std::memcmp(staged_.data(), shown_.data(), staged_.size()) != 0) {
        for (std::size_t i = 0; i + 1 < staged_.size(); i += 2)
            if (staged_[i] != shown_[i] || staged_[i + 1] != shown_[i + 1]) ++changed;
    }
    // Compared before the cursor is taken over below; a cursor move alone counts as an update.
    bool cursorMoved = stagedCol_ != cursorCol_ || stagedRow_ != cursorRow_;
    repaintAll_ = false;
    if (changed > 0) shown_ = staged_;
    cursorCol_ = stagedCol_;
    cursorRow_ = stagedRow_;
    cellsChanged_ += changed;
    if (changed > 0 || cursorMoved) ++updates_;
}

}  // namespace orblex
