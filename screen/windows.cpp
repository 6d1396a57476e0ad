// The stack of framed pop-up windows. Each window saves the cells it
// covers and the whole drawing state, draws its box, and makes its
// interior the console's text window and the origin of window-relative
// coordinates; closing puts everything back, so windows nest as a stack.
#include "screen/windows.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/fatal.h"
#include "platform/terminal.h"
#include "platform/video_memory.h"
#include "screen/console.h"
#include "screen/primitives.h"
#include "screen/video.h"

namespace orblex {

WindowStackState TheWindowStack;

namespace {
// Takes the pointer off the screen; whether it was shown.
bool HidePointer() { return OpenWindows().Pointer.hide ? OpenWindows().Pointer.hide() : false; }

// Frame characters by position: corners top-left, top-right, bottom-left,
// bottom-right; horizontal line; vertical line; junction right of the
// title; junction left of the title.
constexpr std::uint8_t FrameSetA[8][8] = {
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20},
    {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3, 0xC3, 0xB4},
    {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA, 0xCC, 0xB9},
    {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3, 0xC6, 0xB5},
    {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA, 0xC7, 0xB6},
    {0x2A, 0x2A, 0x2A, 0x2A, 0x2D, 0x7C, 0x7C, 0x7C},
    {0xC4, 0xC4, 0xC4, 0xC4, 0xC4, 0x20, 0xC3, 0xB4},
    {0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0x20, 0xC6, 0xB5},
};

// Code pages whose line-drawing characters include the mixed single and
// double lines; 0 means none was reported.
bool UsesFrameSetA(std::uint16_t codePage) {
    return codePage == 437 || codePage == 860 || codePage == 863 || codePage == 865 || codePage == 0;
}

// Longest frame line: a string of the system holds 255 characters, so a
// box keeps its right side on every terminal up to that width.
constexpr std::size_t MaxFrameLine = 255;

std::string FrameLine(std::uint8_t first, std::uint8_t fill, std::uint8_t last, int inner) {
    std::string line(1, static_cast<char>(first));
    line.append(static_cast<std::size_t>(std::max(inner, 0)), static_cast<char>(fill));
    line += static_cast<char>(last);
    if (line.size() > MaxFrameLine) line.resize(MaxFrameLine);
    return line;
}

// The part of a saved rectangle that lies on the screen, as row-major copy
// runs: columns [left, right] of rows [top, bottom], clipped.
struct CopyArea {
    int left, right, top, bottom;
    int width;   // cells per saved row (unclipped)
};

CopyArea AreaOf(const SavedWindow& w) {
    CopyArea a{};
    a.width = std::max(0, w.Right - w.Left + 1);
    a.left = std::max<int>(w.Left, 1);
    a.right = std::min<int>(w.Right, Video().ScreenCols);
    a.top = std::max<int>(w.Top, 1);
    a.bottom = std::min<int>(w.Bottom, Video().ScreenRows);
    return a;
}

// Screen and buffer offsets of the cell (column, row) of the rectangle.
std::size_t ScreenOffset(int col, int row) {
    return ((static_cast<std::size_t>(row) - 1) * Video().ScreenCols + (col - 1)) * 2;
}
std::size_t BufferOffset(const SavedWindow& w, const CopyArea& a, int col, int row) {
    return (static_cast<std::size_t>(row - w.Top) * a.width + (col - w.Left)) * 2;
}

// The cells are copied straight from and to the screen, whatever path the
// primitives use, one row at a time.
void SaveCells(SavedWindow& w) {
    CopyArea a = AreaOf(w);
    std::uint8_t* video = VideoMemory();
    if (!video || !w.Cells.data()) return;
    for (int row = a.top; row <= a.bottom; ++row) {
        if (a.left > a.right) break;
        std::size_t from = ScreenOffset(a.left, row);
        std::size_t to = BufferOffset(w, a, a.left, row);
        std::size_t bytes = static_cast<std::size_t>(a.right - a.left + 1) * 2;
        if (from + bytes > VideoMemorySize() || to + bytes > w.Cells.size()) continue;
        std::memcpy(w.Cells.data() + to, video + from, bytes);
        // The code pages only while some cell has one (a nodelist's text).
        if (VideoPages()) {
            if (w.Pages.size() < w.Cells.size() / 2) w.Pages.resize(w.Cells.size() / 2);
            VideoCopyPagesOut(from / 2, w.Pages.data() + to / 2, bytes / 2);
        } else if (!w.Pages.empty()) {
            std::fill_n(w.Pages.begin() + static_cast<std::ptrdiff_t>(to / 2), bytes / 2, std::uint8_t{0});
        }
    }
}

void RestoreCells(const SavedWindow& w) {
    CopyArea a = AreaOf(w);
    std::uint8_t* video = VideoMemory();
    if (!video || !w.Cells.data()) return;
    for (int row = a.top; row <= a.bottom; ++row) {
        if (a.left > a.right) break;
        std::size_t to = ScreenOffset(a.left, row);
        std::size_t from = BufferOffset(w, a, a.left, row);
        std::size_t bytes = static_cast<std::size_t>(a.right - a.left + 1) * 2;
        if (to + bytes > VideoMemorySize() || from + bytes > w.Cells.size()) continue;
        std::memcpy(video + to, w.Cells.data() + from, bytes);
        bool saved = from / 2 + bytes / 2 <= w.Pages.size();
        if (saved || VideoPages()) VideoCopyPagesIn(to / 2, saved ? w.Pages.data() + from / 2 : nullptr, bytes / 2);
    }
}

[[noreturn]] void WindowMemoryStop() {
    ClearScreen();
    ConsoleOutput("Not enough memory for window : ");
    ConsoleOutputNumber(OpenWindows().WindowDepth);
    ConsoleOutput("\r\n");
    ProgramExit(255);
}

void DrawShadowCell(std::uint8_t x, std::uint8_t y, std::uint8_t shadow) {
    if (shadow == 1)
        WriteCellAttr(x, y, 0x08);
    else
        WriteCellAttr(x, y, ReadCellAttr(x, y) & 0x87);
}

// The drawing state that a window sets up for its contents: kept in the
// record of the window above it, or current for the top window.
struct DrawingState {
    std::uint16_t TopLeft, BottomRight;
    std::uint8_t OriginX, OriginY, Attribute;
    bool Relative;
};

DrawingState CurrentDrawingState() {
    return {TextConsole().WindowTopLeft, TextConsole().WindowBottomRight, WindowOrigin().OriginX,
            WindowOrigin().OriginY,       TextConsole().TextAttribute,    WindowOrigin().WindowRelative};
}

void SetDrawingState(const DrawingState& d) {
    TextConsole().WindowTopLeft = d.TopLeft;
    TextConsole().WindowBottomRight = d.BottomRight;
    WindowOrigin().OriginX = d.OriginX;
    WindowOrigin().OriginY = d.OriginY;
    TextConsole().TextAttribute = d.Attribute;
    WindowOrigin().WindowRelative = d.Relative;
}

DrawingState SavedDrawingState(const SavedWindow& w) {
    return {w.SavedTopLeft, w.SavedBottomRight, w.SavedOriginX, w.SavedOriginY, w.SavedAttribute, w.SavedRelative};
}

void StoreSavedDrawingState(SavedWindow& w, const DrawingState& d) {
    w.SavedTopLeft = d.TopLeft;
    w.SavedBottomRight = d.BottomRight;
    w.SavedOriginX = d.OriginX;
    w.SavedOriginY = d.OriginY;
    w.SavedAttribute = d.Attribute;
    w.SavedRelative = d.Relative;
}

}  // namespace

void InitWindowStack() {
    std::memcpy(OpenWindows().FrameStyles, FrameSetA, sizeof OpenWindows().FrameStyles);
    if (!UsesFrameSetA(DosCompat().CodePage)) {
        // Code pages without the mixed single/double corners: styles 3 and
        // 4 fall back to plain single and double lines, and style 7 takes
        // the double junctions.
        std::memcpy(OpenWindows().FrameStyles[3], FrameSetA[1], 8);
        std::memcpy(OpenWindows().FrameStyles[4], FrameSetA[2], 8);
        const std::uint8_t style7[8] = {0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0x20, 0xCC, 0xB9};
        std::memcpy(OpenWindows().FrameStyles[7], style7, 8);
    }
    OpenWindows().WindowDepth = 0;
    WindowOrigin().TopWindowRight = -1;
    SetScreenResizeHandler([] { ResizeScreen(); });
    for (SavedWindow& w : OpenWindows().WindowStack) w = SavedWindow{};
}

void DrawFrame(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, std::uint8_t attribute,
               std::uint8_t style) {
    if (style > 7) style = 0;
    const std::uint8_t* c = OpenWindows().FrameStyles[style];
    int inner = x2 - x1 - 1;
    TextConsole().TextAttribute = attribute;
    WriteAt(x1, y1, FrameLine(c[0], c[4], c[1], inner));
    std::string side = FrameLine(c[5], ' ', c[5], inner);
    for (int y = y1 + 1; y <= y2; ++y) WriteAt(x1, static_cast<std::uint8_t>(y), side);
    WriteAt(x1, y2, FrameLine(c[2], c[4], c[3], inner));
}

namespace {
// The box's interior (inside its frame, by style) as the console's text
// window and the origin of window-relative coordinates, in its colour;
// the box's corners without the shadow.
void EnterInterior(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, std::uint8_t style,
                   std::uint8_t interiorAttr) {
    TextConsole().TextAttribute = interiorAttr;
    switch (style) {
        case 0:
            SetTextWindow(x1, y1, x2, y2);
            WindowOrigin().OriginX = static_cast<std::uint8_t>(x1 - 1);
            WindowOrigin().OriginY = static_cast<std::uint8_t>(y1 - 1);
            break;
        case 6:
        case 7:
            SetTextWindow(x1, static_cast<std::uint8_t>(y1 + 1), x2, static_cast<std::uint8_t>(y2 - 1));
            WindowOrigin().OriginX = static_cast<std::uint8_t>(x1 - 1);
            WindowOrigin().OriginY = y1;
            break;
        default:
            SetTextWindow(static_cast<std::uint8_t>(x1 + 1), static_cast<std::uint8_t>(y1 + 1),
                          static_cast<std::uint8_t>(x2 - 1), static_cast<std::uint8_t>(y2 - 1));
            WindowOrigin().OriginX = x1;
            WindowOrigin().OriginY = y1;
            break;
    }
}

// The frame, title, shadow and interior colour of a window's box.
void DrawBox(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, std::uint8_t frameAttr,
             std::uint8_t interiorAttr, std::uint8_t style, std::uint8_t shadow, std::uint8_t titleAttr,
             std::string_view title) {
    DrawFrame(x1, y1, x2, y2, frameAttr, style);

    if (!title.empty()) {
        int room = x2 - x1 - 3;
        std::size_t len = room > 0 ? std::min<std::size_t>(title.size(), static_cast<std::size_t>(room)) : 0;
        len = std::min<std::size_t>(len, 255);
        auto L = static_cast<std::uint8_t>(len);
        const std::uint8_t* c = OpenWindows().FrameStyles[style];
        TextConsole().TextAttribute = frameAttr;
        WriteAt(static_cast<std::uint8_t>(x2 - L - 2), y1, std::string(1, static_cast<char>(c[7])));
        WriteAt(static_cast<std::uint8_t>(x2 - 1), y1, std::string(1, static_cast<char>(c[6])));
        TextConsole().TextAttribute = titleAttr;
        WriteAt(static_cast<std::uint8_t>(x2 - L - 1), y1, title.substr(0, len));
    }

    if (shadow == 1 || shadow == 2) {
        for (int y = y1 + 1; y <= y2; ++y)
            DrawShadowCell(static_cast<std::uint8_t>(x2 + 1), static_cast<std::uint8_t>(y), shadow);
        for (int x = x1 + 1; x <= x2 + 1; ++x)
            DrawShadowCell(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y2 + 1), shadow);
    }

    FillAttr(static_cast<std::uint8_t>(x1 + 1), static_cast<std::uint8_t>(y1 + 1), static_cast<std::uint8_t>(x2 - 1),
             static_cast<std::uint8_t>(y2 - 1), interiorAttr);
}
}  // namespace

void OpenWindow(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, std::uint8_t frameAttr,
                std::uint8_t interiorAttr, std::uint8_t style, std::uint8_t shadow, std::uint8_t titleAttr,
                std::string_view title) {
    if (OpenWindows().WindowDepth == WindowStackSize) return;
    // The saved rectangle takes in the shadow column and row, unless the box
    // touches the right or bottom edge; then the box gives them up instead.
    if (shadow != 0 && x2 < Video().ScreenCols && y2 < Video().ScreenRows) {
        ++x2;
        ++y2;
    }

    ++OpenWindows().WindowDepth;
    SavedWindow& w = OpenWindows().WindowStack[OpenWindows().WindowDepth];
    w.CursorX = ConsoleCursorColumn();
    w.CursorY = ConsoleCursorRow();
    StoreSavedDrawingState(w, CurrentDrawingState());
    w.Left = x1;
    w.Top = y1;
    w.Right = x2;
    WindowOrigin().TopWindowRight = x2;
    w.Bottom = y2;
    WindowOrigin().WindowRelative = false;
    GetCursorShape(w.CursorStart, w.CursorEnd);
    w.FrameAttr = frameAttr;
    w.InteriorAttr = interiorAttr;
    w.Style = style;
    w.Shadow = shadow;
    w.TitleAttr = titleAttr;
    w.Title.assign(title);
    w.Redraw = nullptr;
    w.RedrawContext = nullptr;
    w.Place = nullptr;
    w.Draw = nullptr;
    w.ShowsProgress = false;

    HideCursor();
    w.SavedMouseShown = HidePointer();

    std::size_t width = x2 >= x1 ? static_cast<std::size_t>(x2 - x1 + 1) : 0;
    std::size_t height = y2 >= y1 ? static_cast<std::size_t>(y2 - y1 + 1) : 0;
    std::size_t size = width * 2 * height;
    if (TotalFreeMemory() < size + 2048) WindowMemoryStop();
    w.Cells = HeapBlock(size);
    SaveCells(w);

    if (shadow != 0) {
        --x2;
        --y2;
    }
    if (style > 7) style = 0;
    // A box drawn outside its own saved rectangle could never be taken off
    // the screen again; boxes are at least two columns wide, and one whose
    // corners are reversed draws nothing.
    bool drawable = x2 > x1 && y2 >= y1;
    if (drawable) DrawBox(x1, y1, x2, y2, frameAttr, interiorAttr, style, shadow, titleAttr, title);
    EnterInterior(x1, y1, x2, y2, style, interiorAttr);
    MoveCursor(1, 1);
    SetCursorShape(w.CursorStart, w.CursorEnd);
    WindowOrigin().WindowRelative = true;
}

void OpenWindow(const WindowFrame& f) {
    OpenWindow(f.Left, f.Top, f.Right, f.Bottom, f.FrameAttr, f.InteriorAttr, f.Style, f.Shadow, f.TitleAttr, f.Title);
}

void SetPointerHooks(PointerHooks hooks) { OpenWindows().Pointer = hooks; }

void CloseWindow() {
    if (OpenWindows().WindowDepth == 0) return;
    HidePointer();
    SavedWindow& w = OpenWindows().WindowStack[OpenWindows().WindowDepth];
    RestoreCells(w);
    w.Cells.reset();
    w.Pages.clear();
    w.Redraw = nullptr;
    w.RedrawContext = nullptr;
    w.Place = nullptr;
    w.Draw = nullptr;
    w.ShowsProgress = false;
    SetDrawingState(SavedDrawingState(w));
    MoveCursor(w.CursorX, w.CursorY);
    SetCursorShape(w.CursorStart, w.CursorEnd);
    if (OpenWindows().Pointer.restore) OpenWindows().Pointer.restore(w.SavedMouseShown);
    --OpenWindows().WindowDepth;
    WindowOrigin().TopWindowRight = OpenWindows().WindowDepth > 0 ? OpenWindows().WindowStack[OpenWindows().WindowDepth].Right : -1;
}

}  // namespace orblex

namespace orblex {

void SetWindowRedraw(void (*redraw)(void* context), void* context) {
    if (OpenWindows().WindowDepth == 0) return;
    SavedWindow& w = OpenWindows().WindowStack[OpenWindows().WindowDepth];
    w.Redraw = redraw;
    w.RedrawContext = context;
}

void SetWindowLayout(std::function<WindowFrame()> place, std::function<void()> draw) {
    if (OpenWindows().WindowDepth == 0) return;
    SavedWindow& w = OpenWindows().WindowStack[OpenWindows().WindowDepth];
    w.Place = std::move(place);
    w.Draw = std::move(draw);
}

void SetWindowShowsProgress() {
    if (OpenWindows().WindowDepth == 0) return;
    OpenWindows().WindowStack[OpenWindows().WindowDepth].ShowsProgress = true;
}

bool ProgressShownAbove(const void* redrawContext) {
    const int depth = OpenWindows().WindowDepth;
    int k = depth;
    while (k > 0 && OpenWindows().WindowStack[k].RedrawContext != redrawContext) --k;
    if (k == 0) return false;
    for (int above = k + 1; above <= depth; ++above)
        if (OpenWindows().WindowStack[above].ShowsProgress) return true;
    return false;
}

void SetScreenOverlay(ScreenOverlay overlay) { OpenWindows().Overlay = overlay; }

namespace {
std::uint16_t MovedCorner(std::uint16_t corner, int dx, int dy) {
    int col = (corner & 0xFF) + dx, row = (corner >> 8) + dy;
    col = std::clamp(col, 0, 254);
    row = std::clamp(row, 0, 254);
    return static_cast<std::uint16_t>((row << 8) | col);
}

// Copies the cells of columns left..right, rows top..bottom (1-based) of
// the old screen to the new screen, moved by dx columns, as far as both
// screens hold them.
void CopyOldCells(const std::vector<std::uint8_t>& old, int oldCols, int oldRows, int left, int top, int right,
                  int bottom, int dx) {
    std::uint8_t* video = VideoMemory();
    if (!video) return;
    const int newCols = Video().ScreenCols, newRows = Video().ScreenRows;
    for (int row = std::max(top, 1); row <= std::min({bottom, oldRows, newRows}); ++row) {
        int from = std::max({left, 1, 1 - dx});
        int to = std::min({right, oldCols, newCols - dx});
        if (from > to) continue;
        std::size_t src = (static_cast<std::size_t>(row - 1) * oldCols + (from - 1)) * 2;
        std::size_t dst = (static_cast<std::size_t>(row - 1) * newCols + (from + dx - 1)) * 2;
        std::size_t bytes = static_cast<std::size_t>(to - from + 1) * 2;
        if (src + bytes > old.size() || dst + bytes > VideoMemorySize()) continue;
        std::memcpy(video + dst, old.data() + src, bytes);
    }
}

// The saved cells of a window taken to its new size: what it saved where
// both sizes hold it, blanks elsewhere. Kept as it was when the budget
// cannot hold the new size (closing then puts back only what fits).
void ResizeSavedCells(SavedWindow& w, int oldWidth, int oldHeight) {
    const int width = w.Right - w.Left + 1, height = w.Bottom - w.Top + 1;
    std::size_t size = static_cast<std::size_t>(std::max(width, 0)) * 2 * std::max(height, 0);
    if (size > w.Cells.size() && TotalFreeMemory() < size - w.Cells.size() + 2048) return;
    HeapBlock cells(size);
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        cells.data()[i] = ' ';
        cells.data()[i + 1] = 0x07;
    }
    for (int r = 0; r < std::min(height, oldHeight); ++r) {
        std::size_t bytes = static_cast<std::size_t>(std::min(width, oldWidth)) * 2;
        std::size_t src = static_cast<std::size_t>(r) * oldWidth * 2, dst = static_cast<std::size_t>(r) * width * 2;
        if (w.Cells.data() && src + bytes <= w.Cells.size()) std::memcpy(cells.data() + dst, w.Cells.data() + src, bytes);
    }
    w.Cells = std::move(cells);
    w.Pages.assign(size / 2, 0);
}
// A window laid out by its owner, built again on the new screen as it
// stands so far: its box where the owner places it now, what it covers
// saved anew, its contents drawn by the owner; the drawing state is left
// inside it. False (nothing changed) when the budget cannot hold what the
// box covers at its new size.
bool RebuildWindow(SavedWindow& w) {
    const WindowFrame f = w.Place();
    const int cols = Video().ScreenCols, rows = Video().ScreenRows;
    int right = f.Right, bottom = f.Bottom;
    if (f.Shadow != 0 && right < cols && bottom < rows) {
        ++right;
        ++bottom;
    }
    const std::size_t width = right >= f.Left ? static_cast<std::size_t>(right - f.Left + 1) : 0;
    const std::size_t height = bottom >= f.Top ? static_cast<std::size_t>(bottom - f.Top + 1) : 0;
    const std::size_t size = width * 2 * height;
    if (size > w.Cells.size() && TotalFreeMemory() < size - w.Cells.size() + 2048) return false;
    w.Cells.reset();
    w.Pages.clear();
    w.Cells = HeapBlock(size);
    w.Left = f.Left;
    w.Top = f.Top;
    w.Right = static_cast<std::uint8_t>(right);
    w.Bottom = static_cast<std::uint8_t>(bottom);
    w.FrameAttr = f.FrameAttr;
    w.InteriorAttr = f.InteriorAttr;
    w.Style = f.Style > 7 ? 0 : f.Style;
    w.Shadow = f.Shadow;
    w.TitleAttr = f.TitleAttr;
    w.Title = f.Title;
    SaveCells(w);
    WindowOrigin().WindowRelative = false;
    WindowOrigin().TopWindowRight = w.Right;
    if (f.Right > f.Left && f.Bottom >= f.Top)
        DrawBox(f.Left, f.Top, f.Right, f.Bottom, f.FrameAttr, f.InteriorAttr, w.Style, f.Shadow, f.TitleAttr, f.Title);
    EnterInterior(f.Left, f.Top, f.Right, f.Bottom, w.Style, f.InteriorAttr);
    WindowOrigin().WindowRelative = true;
    MoveCursor(1, 1);
    if (w.Draw) w.Draw();
    return true;
}
}  // namespace

void ResizeWindowStack(const std::vector<std::uint8_t>& oldCells, int oldCols, int oldRows, int oldHalf) {
    const int newCols = Video().ScreenCols, newRows = Video().ScreenRows;
    const int dCols = newCols - oldCols, dRows = newRows - oldRows;
    const int centreShift = Video().HalfScreenCols - oldHalf;
    const int depth = OpenWindows().WindowDepth;
    const DrawingState current = CurrentDrawingState();
    // What stood on the screen before the first window: the old screen
    // with every window taken off again, top first.
    std::vector<std::uint8_t> beneath = oldCells;
    for (int k = depth; k >= 1; --k) {
        const SavedWindow& w = OpenWindows().WindowStack[k];
        const int width = w.Right - w.Left + 1;
        if (!w.Cells.data() || width <= 0) continue;
        for (int row = std::max<int>(w.Top, 1); row <= std::min<int>(w.Bottom, oldRows); ++row) {
            for (int col = std::max<int>(w.Left, 1); col <= std::min<int>(w.Right, oldCols); ++col) {
                std::size_t from = (static_cast<std::size_t>(row - w.Top) * width + (col - w.Left)) * 2;
                std::size_t to = (static_cast<std::size_t>(row - 1) * oldCols + (col - 1)) * 2;
                if (from + 1 < w.Cells.size() && to + 1 < beneath.size()) {
                    beneath[to] = w.Cells.data()[from];
                    beneath[to + 1] = w.Cells.data()[from + 1];
                }
            }
        }
    }
    CopyOldCells(beneath, oldCols, oldRows, 1, 1, oldCols, oldRows, 0);
    int topShift = 0;
    bool placedOnTop = false;
    for (int k = 1; k <= depth; ++k) {
        SavedWindow& w = OpenWindows().WindowStack[k];
        if (k == 1) {
            // The state before the first window: the whole screen.
            DrawingState before = SavedDrawingState(w);
            before.BottomRight = MovedCorner(before.BottomRight, dCols, dRows);
            StoreSavedDrawingState(w, before);
        }
        if (w.Place && RebuildWindow(w)) {
            // The drawing state inside it is the one of a window opened now.
            DrawingState inside = CurrentDrawingState();
            if (k < depth) {
                StoreSavedDrawingState(OpenWindows().WindowStack[k + 1], inside);
            } else {
                topShift = 0;
                placedOnTop = true;
            }
            continue;
        }
        DrawingState inside = k < depth ? SavedDrawingState(OpenWindows().WindowStack[k + 1]) : current;
        const bool whole = w.Left <= 1 && w.Top <= 1 && w.Right >= oldCols && w.Bottom >= oldRows;
        const int oldLeft = w.Left, oldTop = w.Top, oldRight = w.Right, oldBottom = w.Bottom;
        int shift = 0;
        if (whole) {
            const int oldWidth = w.Right - w.Left + 1, oldHeight = w.Bottom - w.Top + 1;
            w.Right = static_cast<std::uint8_t>(std::clamp(w.Right + dCols, 1, 255));
            w.Bottom = static_cast<std::uint8_t>(std::clamp(w.Bottom + dRows, 1, 255));
            ResizeSavedCells(w, oldWidth, oldHeight);
            inside.BottomRight = MovedCorner(inside.BottomRight, dCols, dRows);
        } else {
            shift = centreShift;
            if (w.Right + shift > newCols) shift = newCols - w.Right;
            if (w.Left + shift < 1) shift = 1 - w.Left;
            w.Left = static_cast<std::uint8_t>(w.Left + shift);
            w.Right = static_cast<std::uint8_t>(w.Right + shift);
            inside.TopLeft = MovedCorner(inside.TopLeft, shift, 0);
            inside.BottomRight = MovedCorner(inside.BottomRight, shift, 0);
            inside.OriginX = static_cast<std::uint8_t>(inside.OriginX + shift);
        }
        if (k < depth) {
            StoreSavedDrawingState(OpenWindows().WindowStack[k + 1], inside);
        } else {
            SetDrawingState(inside);
            topShift = shift;
        }
        // What the window covers now is the new screen beneath it, laid
        // out so far: closing the window puts that back.
        if (w.Cells.size() == static_cast<std::size_t>(w.Right - w.Left + 1) * 2 * (w.Bottom - w.Top + 1)) SaveCells(w);
        if (whole && w.Redraw) {
            // The box at its new size on blanks, then its contents by its
            // owner, in the window's own drawing state.
            DrawingState now = CurrentDrawingState();
            WindowOrigin().WindowRelative = false;
            // Writes are clipped at the right of the window drawn into.
            WindowOrigin().TopWindowRight = w.Right;
            FillRect(w.Left, w.Top, w.Right, w.Bottom, w.InteriorAttr, ' ');
            int boxRight = w.Right, boxBottom = w.Bottom;
            if (w.Shadow != 0 && w.Right < newCols && w.Bottom < newRows) {
                --boxRight;
                --boxBottom;
            }
            if (boxRight > w.Left && boxBottom >= w.Top)
                DrawBox(w.Left, w.Top, static_cast<std::uint8_t>(boxRight), static_cast<std::uint8_t>(boxBottom),
                        w.FrameAttr, w.InteriorAttr, w.Style, w.Shadow, w.TitleAttr, w.Title);
            SetDrawingState(inside);
            w.Redraw(w.RedrawContext);
            SetDrawingState(now);
        } else {
            CopyOldCells(oldCells, oldCols, oldRows, oldLeft, oldTop, oldRight, oldBottom, whole ? 0 : shift);
        }
    }
    WindowOrigin().TopWindowRight = depth > 0 ? OpenWindows().WindowStack[depth].Right : -1;
    // A top window laid out by its owner put its cursor where it belongs.
    if (!placedOnTop)
        BiosSetCursorPos(static_cast<std::uint8_t>(std::clamp(BiosCursorCol() + topShift, 0, 255)), BiosCursorRow());
}

}  // namespace orblex

namespace orblex {

bool ResizeScreen() {
    VideoState size = ScreenSizeNow();
    const int oldCols = VideoCols(), oldRows = VideoRows();
    if (size.ScreenCols == oldCols && size.ScreenRows == oldRows && size.HalfScreenCols == Video().HalfScreenCols)
        return false;
    if (OpenWindows().Overlay.takeOff) OpenWindows().Overlay.takeOff();
    std::vector<std::uint8_t> old(VideoMemory(), VideoMemory() + VideoMemorySize());
    const std::uint8_t oldHalf = Video().HalfScreenCols;
    // The new screen keeps the cursor's shape and place; the console keeps
    // its state, which the window stack then moves with its windows.
    std::uint8_t cursorCol = BiosCursorCol(), cursorRow = BiosCursorRow();
    std::uint8_t start = BiosCursorStart(), end = BiosCursorEnd();
    std::uint16_t topLeft = TextConsole().WindowTopLeft, bottomRight = TextConsole().WindowBottomRight;
    Video() = size;
    AllocateVideoMemory(Video().ScreenCols, Video().ScreenRows);
    ResetConsoleScreen();
    if (OpenWindows().WindowDepth > 0) {
        TextConsole().WindowTopLeft = topLeft;
        TextConsole().WindowBottomRight = bottomRight;
    }
    BiosSetCursorShape(start, end);
    BiosSetCursorPos(cursorCol, cursorRow);
    ResizeWindowStack(old, oldCols, oldRows, oldHalf);
    if (OpenWindows().Overlay.putOn) OpenWindows().Overlay.putOn();
    return true;
}

}  // namespace orblex
