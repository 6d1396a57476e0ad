// Screen mark mode: Alt-K, read by ReadKeyCode, highlights a block of the
// screen that the user moves and sizes with the cursor and editing keys;
// Enter or Esc ends it. Only attributes are painted over and put back: the
// characters never change, and the cursor, the console cursor position and
// WindowRelative are restored when it ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "input/key_codes.h"

namespace orblex {

// The block, in absolute 1-based screen cells. It survives from one use of
// the mode to the next.
struct MarkBlockRecord {
    std::uint8_t Left = 1;
    std::uint8_t Top = 1;
    std::uint8_t Height = 1;    // 1..25 (and never more than the screen's rows)
    std::uint8_t Width = 20;    // 1..132 and never more than ScreenCols
};
// The member initialisers are the start state.
struct MarkModeState {
    MarkBlockRecord MarkBlock;
    // The attribute painted over the block, chosen each time the mode starts.
    std::uint8_t HighlightAttr = 0x71;
    // While the mode runs: the attributes the block covers (MarkSaveBytes),
    // so that a change of the screen's size takes the block off the old
    // screen and paints it on the new one.
    std::uint8_t* SavedAttributes = nullptr;
    // Whether drawing was window-relative when the mode began: the windows
    // are laid out again in their own drawing state.
    bool RelativeBefore = false;
};
extern MarkModeState TheMarkMode;
inline MarkModeState& Marking() { return TheMarkMode; }

constexpr std::uint8_t MarkMaxHeight = 25;
constexpr std::uint8_t MarkMaxWidth = 132;
// One byte per cell of the block: 25 rows of 133 bytes.
constexpr std::size_t MarkSaveRowBytes = 133;
constexpr std::size_t MarkSaveBytes = MarkMaxHeight * MarkSaveRowBytes;   // 3,325
// The mode does not start with less than this in the largest free block.
constexpr std::size_t MarkMinFreeBlock = 5000;

// Runs the mode; called by ReadKeyCode on Alt-K while MarkModeEnabled,
// once InstallMarkMode has registered it there.
void MarkMode();
// Registers MarkMode as what Alt-K starts (at program start).
void InstallMarkMode();

// The steps of the mode, for its own use and its tests. Both act on
// MarkBlock for a screen of cols x rows cells.
// Start: brings the block back onto the screen.
void FitMarkBlock(std::uint8_t cols, std::uint8_t rows);
// Changes the block for one key; shifted tells whether Shift was held.
void ApplyMarkKey(KeyCode key, bool shifted, std::uint8_t cols, std::uint8_t rows);
// The characters under the block as UTF-8 text, one line per row (each
// ended with a line feed), trailing blanks removed, from cells laid out as
// the screen's (character and attribute, cols x rows), each character read
// in its cell's code page (one byte a cell, as VideoPages; none: code page
// 437). Enter copies it to the clipboard when it ends the mode.
std::string MarkBlockText(const std::uint8_t* cells, int cols, int rows, const MarkBlockRecord& block,
                          const std::uint8_t* pages = nullptr);

}  // namespace orblex
