// How a cell's attribute and character look on the terminal: the PC's 16
// colours mapped to the terminal's colours and colour pairs, and the
// glyphs used when the locale cannot show Unicode. Pure functions.
#pragma once

#include <cstdint>

namespace orblex {

// What the terminal offers: 16 colours, 8 colours (bright foregrounds then
// become bold), or none (background as reverse video).
enum class ColourMode { Sixteen, Eight, None };

ColourMode ChooseColourMode(int colours, int colourPairs);
// Number of colour pairs the mode uses: pairs 0 to this number - 1. Pair 0
// is grey on black (set with assume_default_colors), the others with
// init_pair.
int PairsUsed(ColourMode mode);

// The terminal's (curses) colour number of PC colour 0..15: the PC counts
// blue as 1 and red as 4, curses red as 1 and blue as 4. With 8 colours the
// bright half maps onto the dark half.
int CursesColour(int pcColour, ColourMode mode);

struct CellLook {
    int pair = 0;          // colour pair (0 also with no colours)
    bool bold = false;
    bool blink = false;
    bool reverse = false;
};
// Attribute byte: foreground bits 0-3, background bits 4-6, blink bit 7.
CellLook AttributeLook(std::uint8_t attribute, ColourMode mode);
// The PC foreground and background (0..15, 0..7) a pair stands for.
void PairPcColours(int pair, ColourMode mode, int& pcForeground, int& pcBackground);

// Without a UTF-8 locale: the glyph of a byte as an ASCII character, or
// (lineDrawing) as the letter of the terminal's line-drawing set that
// ncurses maps (ACS: 'q' horizontal line, 'x' vertical, 'l' upper left ...).
struct FallbackGlyph {
    char ch;
    bool lineDrawing;
};
FallbackGlyph Cp437Fallback(std::uint8_t byte);

}  // namespace orblex
