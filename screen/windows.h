// The stack of framed pop-up windows that save and restore what they cover.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/memory.h"

namespace orblex {

struct SavedWindow {
    std::uint8_t CursorX = 0;
    std::uint8_t CursorY = 0;
    std::uint8_t Left = 0;
    std::uint8_t Top = 0;
    std::uint8_t Right = 0;
    std::uint8_t Bottom = 0;
    std::uint8_t SavedOriginX = 0;
    std::uint8_t SavedOriginY = 0;
    std::uint8_t SavedAttribute = 0;
    std::uint8_t CursorStart = 0;
    std::uint8_t CursorEnd = 0;
    std::uint16_t SavedTopLeft = 0;
    std::uint16_t SavedBottomRight = 0;
    bool SavedRelative = false;
    bool SavedMouseShown = false;
    HeapBlock Cells;   // the covered cells, row after row
};

constexpr int WindowStackSize = 64;
// A pointer drawn over the screen (the mouse) must be off the screen while
// a window saves or puts back the cells it covers. Whoever owns the pointer
// registers these: hide takes it off and tells whether it was shown,
// restore shows it again as it was. Unset, the windows leave it alone.
struct PointerHooks {
    bool (*hide)() = nullptr;
    void (*restore)(bool shown) = nullptr;
};

// The member initialisers are the start state: no window open, no frame
// styles, no pointer hooks.
struct WindowStackState {
    SavedWindow WindowStack[WindowStackSize + 1];   // entries 1..64
    std::uint8_t WindowDepth = 0;
    // Frame styles 0..7, eight characters each (see the frame table).
    std::uint8_t FrameStyles[8][8] = {};
    PointerHooks Pointer;
};
extern WindowStackState TheWindowStack;
inline WindowStackState& OpenWindows() { return TheWindowStack; }

void SetPointerHooks(PointerHooks hooks);
void InitWindowStack();
void OpenWindow(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, std::uint8_t frameAttr,
                std::uint8_t interiorAttr, std::uint8_t style, std::uint8_t shadow, std::uint8_t titleAttr,
                std::string_view title);
void CloseWindow();
void DrawFrame(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, std::uint8_t attribute,
               std::uint8_t style);

}  // namespace orblex
