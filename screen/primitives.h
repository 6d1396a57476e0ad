// Cell-level access to the text screen, by a direct path (the cells
// themselves) and a "BIOS" path, chosen on each call by UseDirectVideo.
// Coordinates are 1-based columns and rows, shifted by the window origin
// while WindowRelative is true. Nothing is ever written outside the screen.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/code_pages.h"
#include "screen/window_origin.h"

namespace orblex {

std::uint16_t CellOffset(std::uint8_t x, std::uint8_t y);
std::uint8_t ReadCellChar(std::uint8_t x, std::uint8_t y);
std::uint8_t ReadCellAttr(std::uint8_t x, std::uint8_t y);
void WriteCellAttr(std::uint8_t x, std::uint8_t y, std::uint8_t attribute);
void FillAttr(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, std::uint8_t attribute);
void FillRect(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, std::uint8_t attribute,
              char character);
void WriteRun(std::uint8_t x, std::uint8_t y, char character, std::uint8_t count);
void WriteAt(std::uint8_t x, std::uint8_t y, std::string_view s);
// WriteAt of a text in a code page (a nodelist's text, ScreenFormOfLine):
// its cells above 127 show the page's characters.
void WriteAtInPage(std::uint8_t x, std::uint8_t y, std::string_view s, CodePage page);
void WriteAtAttr(std::uint8_t x, std::uint8_t y, std::uint8_t attribute, std::string_view s);
void ClearScreen();
void SetCursorShape(std::uint8_t start, std::uint8_t end);
void GetCursorShape(std::uint8_t& start, std::uint8_t& end);
void NormalCursor();
void HideCursor();
void PlaceHardwareCursor(std::uint8_t x, std::uint8_t y);

}  // namespace orblex
