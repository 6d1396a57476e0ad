// The stack of framed pop-up windows that save and restore what they cover.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memory.h"

namespace orblex {

// A window's box as OpenWindow takes it: the corners (without the shadow),
// the colours, the frame style and shadow, and the title.
struct WindowFrame {
    std::uint8_t Left = 1;
    std::uint8_t Top = 1;
    std::uint8_t Right = 1;
    std::uint8_t Bottom = 1;
    std::uint8_t FrameAttr = 0;
    std::uint8_t InteriorAttr = 0;
    std::uint8_t Style = 0;
    std::uint8_t Shadow = 0;
    std::uint8_t TitleAttr = 0;
    std::string Title;
};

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
    std::vector<std::uint8_t> Pages;   // their code pages, one byte a cell
    // The box as it was opened, to draw it again at a new screen size.
    std::uint8_t FrameAttr = 0;
    std::uint8_t InteriorAttr = 0;
    std::uint8_t Style = 0;
    std::uint8_t Shadow = 0;
    std::uint8_t TitleAttr = 0;
    std::string Title;
    // Draws the window's contents anew (a window over the whole screen,
    // whose owner lays it out for the screen's size); unset, a window keeps
    // the cells it shows.
    void (*Redraw)(void* context) = nullptr;
    void* RedrawContext = nullptr;
    // A box laid out by its owner (SetWindowLayout): its box for the
    // screen's size now, and its contents drawn in its drawing state.
    std::function<WindowFrame()> Place;
    std::function<void()> Draw;
    // The window shows work in progress (a message left open while the
    // program reads or compiles): the windows below it are in the middle of
    // a change.
    bool ShowsProgress = false;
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
// Something drawn over the windows that is no window of the stack (the
// mark mode's block): taken off the screen before a change of the screen's
// size lays the windows out again, and put on the new screen after it.
struct ScreenOverlay {
    void (*takeOff)() = nullptr;
    void (*putOn)() = nullptr;
};

// The member initialisers are the start state: no window open, no frame
// styles, no pointer hooks.
struct WindowStackState {
    SavedWindow WindowStack[WindowStackSize + 1];   // entries 1..64
    std::uint8_t WindowDepth = 0;
    // Frame styles 0..7, eight characters each (see the frame table).
    std::uint8_t FrameStyles[8][8] = {};
    PointerHooks Pointer;
    ScreenOverlay Overlay;
};
extern WindowStackState TheWindowStack;
inline WindowStackState& OpenWindows() { return TheWindowStack; }

void SetPointerHooks(PointerHooks hooks);
// Also makes a change of the terminal's size lay the screen out again
// (ResizeScreen) when the program next looks for a key.
void InitWindowStack();
// The screen takes the size the display has now, as InitVideo would give
// it (ScreenSizeNow), and the open windows follow (ResizeWindowStack).
// False when the size stays as it was.
bool ResizeScreen();
void OpenWindow(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, std::uint8_t frameAttr,
                std::uint8_t interiorAttr, std::uint8_t style, std::uint8_t shadow, std::uint8_t titleAttr,
                std::string_view title);
void OpenWindow(const WindowFrame& frame);
void CloseWindow();
// The top window is laid out anew by its owner after a change of the
// screen's size: place gives its box at the new size, and draw its
// contents (window-relative, in the window's colours) once the box stands.
// The windows are rebuilt from the bottom up, each over the screen as the
// windows below it left it, so a box laid out this way is always whole on
// the new screen.
void SetWindowLayout(std::function<WindowFrame()> place, std::function<void()> draw);
// The top window shows work in progress (see SavedWindow::ShowsProgress).
void SetWindowShowsProgress();
// A window above the one whose redraw context this is shows work in
// progress.
bool ProgressShownAbove(const void* redrawContext);
// What is drawn over the windows (nothing: both hooks unset).
void SetScreenOverlay(ScreenOverlay overlay);
// The top window is drawn anew by redraw(context) after a change of the
// screen's size (see ResizeWindowStack).
void SetWindowRedraw(void (*redraw)(void* context), void* context);
// After the screen changed its size (the cells of the old screen, its
// size and its HalfScreenCols given; the new screen allocated and blank):
// a window over the whole old screen covers the whole new one, its box
// drawn again and its contents by its redraw; every other window (the
// centred boxes) moves sideways with the screen's centre, as far as it
// fits, and shows the cells it showed. What a window saved is kept,
// taken to the new size where it covered the whole screen, so that closing
// it stays within the screen. The console's windows and origins move with
// their windows.
void ResizeWindowStack(const std::vector<std::uint8_t>& oldCells, int oldCols, int oldRows, int oldHalf);
void DrawFrame(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, std::uint8_t attribute,
               std::uint8_t style);

}  // namespace orblex
