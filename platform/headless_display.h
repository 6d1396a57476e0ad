// The headless display backend: the cells are "shown" into memory, so a
// test (or a host that draws the cells itself) reads what a terminal would
// show after each flush, without a terminal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"

namespace orblex {

class HeadlessDisplay final : public Display {
public:
    HeadlessDisplay(int cols, int rows) : cols_(cols), rows_(rows) {}
    DisplayKind Kind() const override { return DisplayKind::Headless; }
    int Columns() const override { return cols_; }
    int Rows() const override { return rows_; }
    void Present(const ScreenImage& image) override;
    void Flush() override;
    void Invalidate(bool) override { repaintAll_ = true; }
    void Resize(int cols, int rows) override {
        cols_ = cols;
        rows_ = rows;
        shown_.clear();
        staged_.clear();
        shownPages_.clear();
        stagedPages_.clear();
        repaintAll_ = true;
    }
    void Bell() override { ++bells_; }
    void SendRaw(std::string_view bytes) override { raw_ += bytes; }

    // What the display shows: the cells as last flushed (two bytes each,
    // over the display's size; blanks where the screen held nothing), and
    // the cursor (-1, -1 when hidden).
    const std::vector<std::uint8_t>& Shown() const { return shown_; }
    // The code page of each cell shown (a CodePage, one byte a cell), and
    // the character a cell shows: its byte read in that page.
    const std::vector<std::uint8_t>& ShownPages() const { return shownPages_; }
    char32_t ShownGlyph(int col, int row) const;
    int CursorCol() const { return cursorCol_; }
    int CursorRow() const { return cursorRow_; }
    // Cells that changed on the display so far, and flushes that changed
    // anything: a presentation of an unchanged screen adds to neither.
    std::uint64_t CellsChanged() const { return cellsChanged_; }
    std::uint64_t Updates() const { return updates_; }
    std::uint32_t Bells() const { return bells_; }
    // The raw bytes sent so far, in order.
    const std::string& RawSent() const { return raw_; }

private:
    int cols_;
    int rows_;
    std::vector<std::uint8_t> shown_;
    std::vector<std::uint8_t> staged_;
    std::vector<std::uint8_t> shownPages_;
    std::vector<std::uint8_t> stagedPages_;
    bool repaintAll_ = true;
    bool pending_ = false;
    int stagedCol_ = -1, stagedRow_ = -1;
    int cursorCol_ = -1, cursorRow_ = -1;
    std::uint64_t cellsChanged_ = 0;
    std::uint64_t updates_ = 0;
    std::uint32_t bells_ = 0;
    std::string raw_;
};

}  // namespace orblex
