/*
 * Shows a screen image in two steps. Present copies cells, code pages and cursor into staged
 * buffers; Flush compares these with the shown ones, counts the cells that differ and makes the
 * staged state the shown one. ShownGlyph reads the shown cells, so an image appears there once
 * Flush has run.
 */
#include "platform/headless_display.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/code_pages.h"

namespace orblex {

void HeadlessDisplay::Present(const ScreenImage& image) {
    std::size_t size = static_cast<std::size_t>(std::max(cols_, 0)) * std::max(rows_, 0) * 2;
    // The sizes differ at first use and after Resize has emptied the buffers: the display then
    // starts as blanks, and the next Flush counts every cell as changed.
    if (shown_.size() != size) {
        shown_.assign(size, 0);
        for (std::size_t i = 0; i < size; i += 2) {
            shown_[i] = ' ';
            shown_[i + 1] = 0x07;
        }
        shownPages_.assign(size / 2, 0);
        repaintAll_ = true;
    }
    if (staged_.size() != size) staged_ = shown_;
    if (stagedPages_.size() != size / 2) stagedPages_ = shownPages_;
    int drawCols = std::min(image.cols, cols_), drawRows = std::min(image.rows, rows_);
    // Row by row: the part of each row of the image that the display holds.
    const std::size_t rowBytes = static_cast<std::size_t>(std::max(drawCols, 0)) * 2;
    // Cells the image does not reach keep what was staged before: an 80-column image on a
    // 100-column display leaves columns 80 to 99 alone.
    for (int r = 0; r < drawRows && image.cells && rowBytes > 0; ++r) {
        const std::uint8_t* from = image.cells + static_cast<std::size_t>(r) * image.cols * 2;
        std::memcpy(staged_.data() + static_cast<std::size_t>(r) * cols_ * 2, from, rowBytes);
        std::uint8_t* pagesTo = stagedPages_.data() + static_cast<std::size_t>(r) * cols_;
        if (image.pages)
            std::memcpy(pagesTo, image.pages + static_cast<std::size_t>(r) * image.cols, rowBytes / 2);
        else
            std::memset(pagesTo, 0, rowBytes / 2);
    }
    // A cursor outside the copied part counts as hidden: column 90 on an 80-column display becomes
    // -1, -1.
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
        changed = staged_.size() / 2;
    } else if (std::memcmp(staged_.data(), shown_.data(), staged_.size()) != 0 || stagedPages_ != shownPages_) {
        for (std::size_t i = 0; i + 1 < staged_.size(); i += 2)
            if (staged_[i] != shown_[i] || staged_[i + 1] != shown_[i + 1] || stagedPages_[i / 2] != shownPages_[i / 2])
                ++changed;
    }
    bool cursorMoved = stagedCol_ != cursorCol_ || stagedRow_ != cursorRow_;
    repaintAll_ = false;
    if (changed > 0) {
        shown_ = staged_;
        shownPages_ = stagedPages_;
    }
    cursorCol_ = stagedCol_;
    cursorRow_ = stagedRow_;
    cellsChanged_ += changed;
    // A cursor that moves alone adds to updates_ but not to cellsChanged_.
    if (changed > 0 || cursorMoved) ++updates_;
}

char32_t HeadlessDisplay::ShownGlyph(int col, int row) const {
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return U' ';
    // Row 2, column 3 at 80 columns is cell 163, its character at byte 326.
    std::size_t cell = static_cast<std::size_t>(row) * cols_ + col;
    if (cell * 2 >= shown_.size()) return U' ';
    CodePage page = cell < shownPages_.size() ? static_cast<CodePage>(shownPages_[cell]) : CodePage::Cp437;
    return CodePageGlyph(page, shown_[cell * 2]);
}

}  // namespace orblex
