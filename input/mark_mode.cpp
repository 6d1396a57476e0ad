#include "input/mark_mode.h"

#include <algorithm>

#include "input/keys.h"
#include "input/multitasker.h"
#include "platform/clipboard.h"
#include "platform/code_pages.h"
#include "platform/cp437.h"
#include "platform/memory.h"
#include "platform/video_memory.h"
#include "screen/console.h"
#include "screen/primitives.h"
#include "screen/video.h"
#include "screen/windows.h"

namespace orblex {

MarkModeState TheMarkMode;

namespace {

// The block may not be taller than the screen: on a 24-row terminal a
// 25-row block would have to start on row 0.
int MaxHeight(int rows) { return std::max(1, std::min<int>(MarkMaxHeight, rows)); }
int MaxWidth(int cols) { return std::max(1, std::min<int>(MarkMaxWidth, cols)); }

// The block's values as plain ints while a rule works on them.
struct Block {
    int left, top, height, width;
};

Block Load() { return {Marking().MarkBlock.Left, Marking().MarkBlock.Top, Marking().MarkBlock.Height, Marking().MarkBlock.Width}; }

void Store(const Block& b) {
    Marking().MarkBlock.Left = static_cast<std::uint8_t>(b.left);
    Marking().MarkBlock.Top = static_cast<std::uint8_t>(b.top);
    Marking().MarkBlock.Height = static_cast<std::uint8_t>(b.height);
    Marking().MarkBlock.Width = static_cast<std::uint8_t>(b.width);
}

// 71h (blue on light grey), or 17h (light grey on blue) when the screen
// already shows 71h in its first column, so that the block stands out.
std::uint8_t ChooseHighlight(std::uint8_t rows) {
    for (int y = 1; y <= rows; ++y) {
        if (ReadCellAttr(1, static_cast<std::uint8_t>(y)) == 0x71) return 0x17;
    }
    return 0x71;
}

// Paints the block, saving each cell's attribute first, with the hardware
// cursor on the block's top-left cell. On the BIOS path every cell read or
// written moves the cursor, so it is put there again once the block is
// painted.
void DrawBlock(std::uint8_t* saved) {
    PlaceHardwareCursor(Marking().MarkBlock.Left, Marking().MarkBlock.Top);
    for (int r = 0; r < Marking().MarkBlock.Height; ++r) {
        auto y = static_cast<std::uint8_t>(Marking().MarkBlock.Top + r);
        for (int c = 0; c < Marking().MarkBlock.Width; ++c) {
            auto x = static_cast<std::uint8_t>(Marking().MarkBlock.Left + c);
            saved[r * MarkSaveRowBytes + c] = ReadCellAttr(x, y);
            WriteCellAttr(x, y, Marking().HighlightAttr);
        }
    }
    if (!TextConsole().UseDirectVideo) PlaceHardwareCursor(Marking().MarkBlock.Left, Marking().MarkBlock.Top);
}

// Puts back the attributes DrawBlock saved, for the same block.
void UndrawBlock(const std::uint8_t* saved) {
    for (int r = 0; r < Marking().MarkBlock.Height; ++r) {
        auto y = static_cast<std::uint8_t>(Marking().MarkBlock.Top + r);
        for (int c = 0; c < Marking().MarkBlock.Width; ++c) {
            WriteCellAttr(static_cast<std::uint8_t>(Marking().MarkBlock.Left + c), y, saved[r * MarkSaveRowBytes + c]);
        }
    }
}

// The block off the screen before a change of its size, and on the new
// screen after it: fitted to the new size, its colour chosen again.
void TakeBlockOff() {
    if (!Marking().SavedAttributes) return;
    UndrawBlock(Marking().SavedAttributes);
    WindowOrigin().WindowRelative = Marking().RelativeBefore;
}
void PutBlockOn() {
    if (!Marking().SavedAttributes) return;
    WindowOrigin().WindowRelative = false;
    FitMarkBlock(Video().ScreenCols, Video().ScreenRows);
    Marking().HighlightAttr = ChooseHighlight(Video().ScreenRows);
    DrawBlock(Marking().SavedAttributes);
}

// The block stands over the screen while the mode runs, however it ends.
struct BlockOverlay {
    BlockOverlay(const BlockOverlay&) = delete;
    BlockOverlay& operator=(const BlockOverlay&) = delete;
    BlockOverlay(std::uint8_t* saved, bool relativeBefore) {
        Marking().SavedAttributes = saved;
        Marking().RelativeBefore = relativeBefore;
        SetScreenOverlay({&TakeBlockOff, &PutBlockOn});
    }
    ~BlockOverlay() {
        SetScreenOverlay({});
        Marking().SavedAttributes = nullptr;
    }
};

// Waits as the key reader does, its idle hook included.
KeyCode WaitForKey() {
    while (!KeyWaiting()) {
        if (KeyHooks().KeyIdleHook) KeyHooks().KeyIdleHook();
        ReleaseTimeSlice();
    }
    return ReadKeyCode();
}

}  // namespace

void FitMarkBlock(std::uint8_t cols, std::uint8_t rows) {
    const int H = rows, W = cols;
    Block b = Load();
    b.height = std::clamp(b.height, 1, MaxHeight(H));
    b.width = std::max(b.width, 1);
    b.top = std::max(b.top, 1);
    b.left = std::max(b.left, 1);
    if (b.top + b.height - 1 > H) b.top = H - b.height + 1;
    if (b.width > MaxWidth(W)) b.width = MaxWidth(W);
    if (b.left + b.width - 1 > W) b.left = 1;
    Store(b);
}

void ApplyMarkKey(KeyCode key, bool shifted, std::uint8_t cols, std::uint8_t rows) {
    const int H = rows, W = cols;
    const int maxHeight = MaxHeight(H);
    Block b = Load();
    const int lowestTop = H - b.height + 1;
    const int rightmostLeft = W - b.width + 1;
    switch (key) {
    case KeyUp:
        if (shifted) {
            if (b.height > 1) --b.height;
        } else if (--b.top < 1) {
            b.top = lowestTop;
        }
        break;
    case KeyDown:
        if (shifted) {
            // Grows downwards; at the bottom edge it grows upwards instead.
            if (b.top + b.height > H && b.height < maxHeight) --b.top;
            if (b.height < maxHeight) ++b.height;
        } else if (++b.top + b.height - 1 > H) {
            b.top = 1;
        }
        break;
    case KeyLeft:
        if (shifted) {
            if (b.width > 1) --b.width;
        } else if (b.left > 1) {
            --b.left;
        }
        break;
    case KeyRight:
        if (shifted) {
            if (b.width < W && b.width < MarkMaxWidth) ++b.width;
            b.left = std::min(b.left, W - b.width + 1);
        } else if (b.left < rightmostLeft) {
            ++b.left;
        }
        break;
    case KeyHome:
        if (b.left != 1) {
            b.left = 1;
        } else {
            b.top = 1;
        }
        break;
    case KeyEnd:
        if (b.left != rightmostLeft) {
            b.left = rightmostLeft;
        } else {
            b.top = lowestTop;
        }
        break;
    case KeyPgUp:
        b.top = b.top > 5 ? b.top - 5 : 1;
        break;
    case KeyPgDn:
        b.top = b.top < lowestTop - 5 ? b.top + 5 : lowestTop;
        break;
    case KeyTab:
        if (b.width < W - 10 && b.left < W - b.width - 10) {
            b.left += 10;
        } else {
            b.left = rightmostLeft;
        }
        break;
    case KeyShiftTab:
        b.left = b.left > 10 ? b.left - 10 : 1;
        break;
    case 'Z':
    case 'z':
        // Full width (at most 132) from the top left; toggles between a
        // full-height block and a single row once the block spans the screen.
        b.width = MaxWidth(W);
        b.left = 1;
        b.top = 1;
        b.height = (b.height == maxHeight && b.width == W) ? 1 : maxHeight;
        break;
    default:
        break;
    }
    Store(b);
}

std::string MarkBlockText(const std::uint8_t* cells, int cols, int rows, const MarkBlockRecord& block,
                          const std::uint8_t* pages) {
    std::string text;
    if (!cells) return text;
    for (int r = 0; r < block.Height; ++r) {
        const int y = block.Top - 1 + r;
        if (y < 0 || y >= rows) break;
        std::string row;
        std::string rowPages;
        for (int c = 0; c < block.Width; ++c) {
            const int x = block.Left - 1 + c;
            if (x < 0 || x >= cols) break;
            const std::size_t cell = static_cast<std::size_t>(y) * cols + x;
            row += static_cast<char>(cells[cell * 2]);
            rowPages += static_cast<char>(pages ? pages[cell] : 0);
        }
        // Blanks: the space, and the NUL and FFh that show as one.
        std::size_t end = row.find_last_not_of(std::string_view(" \0\xFF", 3));
        row.resize(end == std::string::npos ? 0 : end + 1);
        // Each cell's character in its code page.
        for (std::size_t i = 0; i < row.size(); ++i)
            AppendUtf8(text, CodePageGlyph(static_cast<CodePage>(rowPages[i]), static_cast<std::uint8_t>(row[i])));
        text += '\n';
    }
    return text;
}

void InstallMarkMode() { SetMarkModeRunner(&MarkMode); }

void MarkMode() {
    if (LargestFreeBlock() < MarkMinFreeBlock) return;
    HeapBlock saved(MarkSaveBytes);

    KeyHooks().MarkModeEnabled = false;
    const bool savedRelative = WindowOrigin().WindowRelative;
    WindowOrigin().WindowRelative = false;

    // The cursor position is taken before any cell is read: on the BIOS
    // path reading the first column of every row moves the cursor. The
    // console cannot put its cursor back outside its text window (where
    // drawing may have left it), so the screen position is kept as well.
    const std::uint8_t cursorColumn = ConsoleCursorColumn();
    const std::uint8_t cursorRow = ConsoleCursorRow();
    const std::uint8_t screenColumn = static_cast<std::uint8_t>(BiosCursorCol() + 1);
    const std::uint8_t screenRow = static_cast<std::uint8_t>(BiosCursorRow() + 1);

    Marking().HighlightAttr = ChooseHighlight(Video().ScreenRows);

    std::uint8_t cursorStart = 0, cursorEnd = 0;
    GetCursorShape(cursorStart, cursorEnd);
    NormalCursor();

    FitMarkBlock(Video().ScreenCols, Video().ScreenRows);
    {
        // While a key is awaited the screen may change its size: the block
        // then moves onto the new screen (see PutBlockOn), and the keys
        // after it act on the new size.
        BlockOverlay overlay(saved.data(), savedRelative);
        for (;;) {
            DrawBlock(saved.data());
            const KeyCode key = WaitForKey();
            const bool shifted = ShiftHeld();
            UndrawBlock(saved.data());
            if (key == KeyEnter)
                CopyToClipboard(MarkBlockText(VideoMemory(), VideoCols(), VideoRows(), Marking().MarkBlock, VideoPages()));
            if (key == KeyEnter || key == KeyEsc) break;
            ApplyMarkKey(key, shifted, Video().ScreenCols, Video().ScreenRows);
        }
    }

    saved.reset();
    SetCursorShape(cursorStart, cursorEnd);
    MoveCursor(cursorColumn, cursorRow);
    PlaceHardwareCursor(screenColumn, screenRow);
    WindowOrigin().WindowRelative = savedRelative;
    KeyHooks().MarkModeEnabled = true;
}

}  // namespace orblex
