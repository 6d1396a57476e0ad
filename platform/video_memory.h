// The text screen: an array of cells (character byte, attribute byte) laid
// out as PC video memory, rows one after another. It plays the video
// buffer; the terminal only shows it. Together with the "BIOS" video
// services below, the whole state of the display lives here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/code_pages.h"

namespace orblex {

// Allocates (or reallocates) the screen of cols x rows cells, all blanks in
// attribute 07h, cursor at (0, 0), cursor shape 6..7.
void AllocateVideoMemory(std::uint8_t cols, std::uint8_t rows);
// Back to no screen at all, as at program start.
void ReleaseVideoMemory();
std::uint8_t* VideoMemory();
std::size_t VideoMemorySize();       // bytes: 2 * cols * rows
std::uint8_t VideoCols();
std::uint8_t VideoRows();

// Safe access by byte offset; writes past the end are dropped, reads past
// the end give 0.
void VideoPoke(std::size_t offset, std::uint8_t value);
std::uint8_t VideoPeek(std::size_t offset);

// The code page a cell's byte is read in, by cell index (offset / 2): code
// page 437 unless set after the cell's character was written (a nodelist's
// text in code page 866 or ISO 8859-1). VideoPages gives one byte a cell
// (a CodePage), rows one after another, or null while every cell is code
// page 437 (no page set since the cells were made: nothing is kept up).
const std::uint8_t* VideoPages();
CodePage VideoPage(std::size_t cell);
void VideoSetPage(std::size_t cell, CodePage page);
// The pages of count cells from the cell on, copied out (0 past the end)
// and in (from null: code page 437), for the saves of the window stack.
void VideoCopyPagesOut(std::size_t cell, std::uint8_t* to, std::size_t count);
void VideoCopyPagesIn(std::size_t cell, const std::uint8_t* from, std::size_t count);

// "BIOS" video services (INT 10h), acting on the same cells.
// Cursor position, 0-based column and row (function 02h / 03h).
void BiosSetCursorPos(std::uint8_t col0, std::uint8_t row0);
std::uint8_t BiosCursorCol();
std::uint8_t BiosCursorRow();
// Cursor shape (function 01h); the value set is what is read back. The
// cursor is visible when start <= end and start < 20h.
void BiosSetCursorShape(std::uint8_t start, std::uint8_t end);
std::uint8_t BiosCursorStart();
std::uint8_t BiosCursorEnd();
// Function 08h: character (low byte) and attribute (high byte) at the cursor.
std::uint16_t BiosReadCharAttr();
// Function 09h: count copies of the character in the attribute from the
// cursor on, continuing on the next rows, never past the last cell; the
// cursor does not move.
void BiosWriteCharAttr(std::uint8_t ch, std::uint8_t attr, std::uint16_t count);
// The size of the display the session shows the cells on, pushed in by
// the session when it starts; without one (ClearDisplaySize, and at program
// start) the BIOS values below are the standard 80 x 25.
void SetDisplaySize(int cols, int rows);
void ClearDisplaySize();
// Function 0Fh: columns of the display (the terminal's width, at most 255).
std::uint8_t BiosColumns();
// BIOS byte 0040:0084: rows minus one of the display.
std::uint8_t BiosRowsMinusOne();

}  // namespace orblex
