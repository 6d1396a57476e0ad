// Readers of the text screen's cells for tests: 1-based columns and rows
// of video memory, as the screen code numbers them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/code_pages.h"
#include "platform/cp437.h"
#include "platform/video_memory.h"

using namespace orblex;

// Offset of the character byte of cell (x, y); the attribute follows it.
inline std::size_t CellByte(int x, int y) { return (static_cast<std::size_t>(y - 1) * VideoCols() + x - 1) * 2; }
inline std::uint8_t CharAt(int x, int y) { return VideoPeek(CellByte(x, y)); }
inline std::uint8_t AttrAt(int x, int y) { return VideoPeek(CellByte(x, y) + 1); }
// The characters of row y.
inline std::string RowText(int y) {
    std::string s;
    for (int x = 1; x <= VideoCols(); ++x) s += static_cast<char>(CharAt(x, y));
    return s;
}
// Columns x1..x2 of row y.
inline std::string CellsText(int x1, int x2, int y) { return RowText(y).substr(x1 - 1, x2 - x1 + 1); }
// Every byte of video memory, characters and attributes.
inline std::string ScreenBytes() {
    return std::string(reinterpret_cast<const char*>(VideoMemory()), VideoMemorySize());
}
// Row y as the terminal shows it, in UTF-8: each cell's byte read in the
// cell's code page.
inline std::string RowGlyphs(int y) {
    std::string s;
    for (int x = 1; x <= VideoCols(); ++x) {
        std::size_t cell = CellByte(x, y) / 2;
        AppendUtf8(s, CodePageGlyph(VideoPage(cell), CharAt(x, y)));
    }
    return s;
}
