// The console: text window, cursor, the output stream of messages, key
// polling, the speaker and delays. The console's cursor is the BIOS
// cursor, so the cursor the terminal shows is where output would go next.
#include "screen/console.h"

#include <string>

#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "platform/video_memory.h"

namespace orblex {

ConsoleState TheConsole;

namespace {
// Corners of the text window, 0-based screen coordinates.
std::uint8_t Left0() { return static_cast<std::uint8_t>(TextConsole().WindowTopLeft & 0xFF); }
std::uint8_t Top0() { return static_cast<std::uint8_t>(TextConsole().WindowTopLeft >> 8); }
std::uint8_t Right0() { return static_cast<std::uint8_t>(TextConsole().WindowBottomRight & 0xFF); }
std::uint8_t Bottom0() { return static_cast<std::uint8_t>(TextConsole().WindowBottomRight >> 8); }

// The last cell of an 80 x 25 screen packs to (24 << 8) | 79 = 184Fh.
std::uint16_t CornerWord(std::uint8_t col0, std::uint8_t row0) {
    return static_cast<std::uint16_t>((row0 << 8) | col0);
}

// Tests against the allocated cells, not ConsoleColumns and ConsoleRows, so with no screen
// allocated every cell is off it.
bool OnScreen(int col0, int row0) { return col0 >= 0 && row0 >= 0 && col0 < VideoCols() && row0 < VideoRows(); }

std::size_t Offset(int col0, int row0) { return (static_cast<std::size_t>(row0) * VideoCols() + col0) * 2; }

void PutCell(int col0, int row0, std::uint8_t ch, std::uint8_t attr) {
    if (!OnScreen(col0, row0)) return;
    if (TextConsole().UseDirectVideo) {
        VideoPoke(Offset(col0, row0), ch);
        VideoPoke(Offset(col0, row0) + 1, attr);
    } else {
        // A plain video service write would need the BIOS cursor moved to the cell, and that
        // cursor is also the console's output position, so it has to be put back.
        BiosPutCellKeepingCursor(col0, row0, ch, attr);
    }
}

void BlankRow(int row0) {
    for (int col = Left0(); col <= Right0(); ++col) PutCell(col, row0, ' ', TextConsole().TextAttribute);
}

// The text window moves up one row; its bottom row becomes blank.
void ScrollWindowUp() {
    // Going from the top down, each row is read before the next step overwrites it.
    for (int row = Top0(); row < Bottom0(); ++row) {
        for (int col = Left0(); col <= Right0(); ++col) {
            if (!OnScreen(col, row + 1)) continue;
            std::size_t from = Offset(col, row + 1);
            PutCell(col, row, VideoPeek(from), VideoPeek(from + 1));
        }
    }
    BlankRow(Bottom0());
}
}  // namespace

void InitConsole() {
    TextConsole().TextAttribute = 0x07;
    TextConsole().UseDirectVideo = true;
    DosCompat().AvoidSnow = false;
    ResetConsoleScreen();
}

void ResetConsoleScreen() {
    // An allocated screen decides the size; the display is asked only when there is none. A
    // reported 255 rows minus one makes 256, which is cut to 255 below to fit a byte, and a width
    // of 0 becomes 1 so that the corner does not wrap to 255.
    int cols = VideoMemorySize() ? VideoCols() : BiosColumns();
    int rows = VideoMemorySize() ? VideoRows() : BiosRowsMinusOne() + 1;
    if (cols < 1) cols = 1;
    if (rows < 1) rows = 1;
    if (rows > 255) rows = 255;
    TextConsole().ConsoleColumns = static_cast<std::uint8_t>(cols);
    TextConsole().ConsoleRows = static_cast<std::uint8_t>(rows);
    DosCompat().EightLineFont = TextConsole().ConsoleRows > 25;
    // The window becomes the whole screen again, but the cursor stays where it is.
    TextConsole().WindowTopLeft = 0;
    TextConsole().WindowBottomRight = CornerWord(static_cast<std::uint8_t>(cols - 1), static_cast<std::uint8_t>(rows - 1));
}

void MoveCursor(std::uint8_t x, std::uint8_t y) {
    int width = Right0() - Left0() + 1;
    int height = Bottom0() - Top0() + 1;
    // A position outside the window is ignored as a whole, not clamped. In a window whose first
    // column is 10 (0-based), x = 1 puts the cursor at column 10.
    if (x < 1 || y < 1 || x > width || y > height) return;
    BiosSetCursorPos(static_cast<std::uint8_t>(Left0() + x - 1), static_cast<std::uint8_t>(Top0() + y - 1));
}

// The reverse of MoveCursor, in byte arithmetic: a cursor at column 3 with the window starting at
// column 10 gives 3 - 10 + 1 = -6, returned as 250.
std::uint8_t ConsoleCursorColumn() { return static_cast<std::uint8_t>(BiosCursorCol() - Left0() + 1); }

std::uint8_t ConsoleCursorRow() { return static_cast<std::uint8_t>(BiosCursorRow() - Top0() + 1); }

void SetTextWindow(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2) {
    // A rejected window changes nothing, the cursor included.
    if (x1 < 1 || y1 < 1 || x1 > x2 || y1 > y2 || x2 > TextConsole().ConsoleColumns || y2 > TextConsole().ConsoleRows) return;
    TextConsole().WindowTopLeft = CornerWord(static_cast<std::uint8_t>(x1 - 1), static_cast<std::uint8_t>(y1 - 1));
    TextConsole().WindowBottomRight = CornerWord(static_cast<std::uint8_t>(x2 - 1), static_cast<std::uint8_t>(y2 - 1));
    // Comes after both corners are stored, because MoveCursor works from them.
    MoveCursor(1, 1);
}

void ClearTextWindow() {
    for (int row = Top0(); row <= Bottom0(); ++row) BlankRow(row);
    MoveCursor(1, 1);
}

namespace {
void ConsoleOutputByte(char c, bool glyphOnly) {
    int col = BiosCursorCol();
    int row = BiosCursorRow();
    // Output always lands inside the text window, wherever the cursor was
    // left by other drawing.
    if (col < Left0()) col = Left0();
    if (col > Right0()) col = Right0();
    if (row < Top0()) row = Top0();
    if (row > Bottom0()) row = Bottom0();
    // At the bottom row the contents move up instead, and the output row stays the same.
    auto nextRow = [&row] {
        if (row < Bottom0())
            ++row;
        else
            ScrollWindowUp();
    };
    // Zero has no case of its own, so a glyph such as 0Dh falls through to the default and is
    // drawn.
    switch (glyphOnly ? '\0' : c) {
        case '\r':
            col = Left0();
            break;
        case '\n':
            nextRow();
            break;
        case '\b':
            // Stops at the window's left edge and leaves the character there unerased.
            if (col > Left0()) --col;
            break;
        case '\a':
            PlatformBell();
            break;
        default:
            PutCell(col, row, static_cast<std::uint8_t>(c), TextConsole().TextAttribute);
            // The wrap happens right after the last column is filled, not before the next
            // character. 80 characters from the first column of an 80-column window already end on
            // the next row, so a CR LF after them leaves a blank row, and filling the bottom right
            // cell scrolls at once.
            if (col < Right0()) {
                ++col;
            } else {
                col = Left0();
                nextRow();
            }
            break;
    }
    // Stored for every character, so a cursor left outside the window is pulled in even by a beep.
    BiosSetCursorPos(static_cast<std::uint8_t>(col), static_cast<std::uint8_t>(row));
}
}  // namespace

void ConsoleOutputChar(char c) { ConsoleOutputByte(c, false); }

void ConsoleOutputGlyph(std::uint8_t glyph) { ConsoleOutputByte(static_cast<char>(glyph), true); }

void ConsoleOutput(std::string_view text) {
    for (char c : text) ConsoleOutputChar(c);
}

void ConsoleOutputNumber(std::int32_t value) { ConsoleOutput(std::to_string(value)); }

void ConsoleOutputLine(std::string_view text) {
    ConsoleOutput(text);
    ConsoleOutput("\r\n");
}

void DelayMs(std::uint32_t ms) {
    if (ms) PlatformSleepMs(ms);
}

// The speaker is the terminal bell: a tone rings it once; the end of the
// tone has nothing to switch off.
void SpeakerOn(std::uint16_t hz) {
    // 18 and below, 0 included, stay silent; 19 rings.
    if (hz > 18) PlatformBell();
}

void SpeakerOff() {}

bool KeyWaiting() { return PlatformKeyWaiting(); }

std::uint16_t ReadKeyWord() { return PlatformReadKeyWord(); }

// Terminal keys arrive as the words of a 101/102-key keyboard.
bool EnhancedKeyboard() { return true; }

}  // namespace orblex
