// The console: text window, cursor, the output stream of messages, key
// polling, the speaker and delays.
#pragma once

#include <cstdint>
#include <string_view>

#include "screen/dos_compat.h"

namespace orblex {

// The text window and its colour; the member initialisers are the start state.
struct ConsoleState {
    std::uint8_t TextAttribute = 0x07;
    std::uint16_t WindowTopLeft = 0;                     // low byte column, high byte row, 0-based
    std::uint16_t WindowBottomRight = (24 << 8) | 79;
    bool UseDirectVideo = true;
    std::uint8_t ConsoleColumns = 80;
    std::uint8_t ConsoleRows = 25;
};
extern ConsoleState TheConsole;
inline ConsoleState& TextConsole() { return TheConsole; }
void InitConsole();
void ResetConsoleScreen();
void MoveCursor(std::uint8_t x, std::uint8_t y);      // window-relative
std::uint8_t ConsoleCursorColumn();
std::uint8_t ConsoleCursorRow();
void SetTextWindow(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2);
void ClearTextWindow();

// Console output: characters written at the cursor in TextAttribute. CR to
// the window's first column, LF to the next row (scrolling the window at
// its bottom), wrap past the right edge, BS one column left, BEL beeps.
void ConsoleOutput(std::string_view text);
void ConsoleOutputChar(char c);
// The byte's glyph at the cursor, as any other character: CR, LF, BS and
// BEL included, which then neither move the cursor nor beep.
void ConsoleOutputGlyph(std::uint8_t glyph);
void ConsoleOutputNumber(std::int32_t value);
void ConsoleOutputLine(std::string_view text);   // text, then CR LF

void DelayMs(std::uint32_t ms);
void SpeakerOn(std::uint16_t hz);
void SpeakerOff();
bool KeyWaiting();
std::uint16_t ReadKeyWord();
bool EnhancedKeyboard();

}  // namespace orblex
