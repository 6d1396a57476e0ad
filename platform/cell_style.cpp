#include "platform/cell_style.h"

#include <array>

namespace orblex {

namespace {
// PC colour order (black, blue, green, cyan, red, magenta, brown, grey) to
// curses order (black, red, green, yellow, blue, magenta, cyan, white).
constexpr std::array<int, 8> PcToCurses = {0, 4, 2, 6, 1, 5, 3, 7};
}  // namespace

ColourMode ChooseColourMode(int colours, int colourPairs) {
    if (colours >= 16 && colourPairs >= PairsUsed(ColourMode::Sixteen)) return ColourMode::Sixteen;
    if (colours >= 8 && colourPairs >= PairsUsed(ColourMode::Eight)) return ColourMode::Eight;
    return ColourMode::None;
}

namespace {
// Pairs are numbered background * width + foreground, except that grey on
// black (07h, the attribute of most cells) takes pair 0, whose colours are
// set apart from the others, and black on black takes its number 7.
int SwapGreyOnBlack(int index) { return index == 7 ? 0 : index == 0 ? 7 : index; }
}  // namespace

int PairsUsed(ColourMode mode) {
    switch (mode) {
        case ColourMode::Sixteen: return 128;
        case ColourMode::Eight: return 64;
        case ColourMode::None: break;
    }
    return 0;
}

int CursesColour(int pcColour, ColourMode mode) {
    int base = PcToCurses[pcColour & 7];
    if (mode == ColourMode::Sixteen && (pcColour & 8)) return base + 8;
    return base;
}

CellLook AttributeLook(std::uint8_t attribute, ColourMode mode) {
    int fg = attribute & 0x0F;
    int bg = (attribute >> 4) & 0x07;
    CellLook look;
    look.blink = (attribute & 0x80) != 0;
    switch (mode) {
        case ColourMode::Sixteen:
            look.pair = SwapGreyOnBlack(bg * 16 + fg);
            break;
        case ColourMode::Eight:
            look.pair = SwapGreyOnBlack(bg * 8 + (fg & 7));
            look.bold = (fg & 8) != 0;
            break;
        case ColourMode::None:
            look.bold = (fg & 8) != 0;
            look.reverse = bg != 0;
            break;
    }
    return look;
}

void PairPcColours(int pair, ColourMode mode, int& pcForeground, int& pcBackground) {
    int index = SwapGreyOnBlack(pair);
    if (mode == ColourMode::Sixteen) {
        pcForeground = index % 16;
        pcBackground = (index / 16) % 8;
    } else {
        pcForeground = index % 8;
        pcBackground = (index / 8) % 8;
    }
}

FallbackGlyph Cp437Fallback(std::uint8_t byte) {
    if (byte >= 0x20 && byte <= 0x7E) return {static_cast<char>(byte), false};
    // Line drawing: the shape of each box character, double lines as single.
    static constexpr char Box[] =
        "xuuukkuxkjjjk"    // B3..BF
        "mvwtqntt"         // C0..C7
        "mlvwtqnvvwwmmllnn" // C8..D8
        "jl";              // D9..DA
    if (byte >= 0xB3 && byte <= 0xDA) return {Box[byte - 0xB3], true};
    switch (byte) {
        case 0xB0: case 0xB1: case 0xB2: return {'a', true};          // shades
        case 0xDB: case 0xDC: case 0xDD: case 0xDE: case 0xDF: case 0xFE: return {'0', true};
        case 0x07: case 0xF9: case 0xFA: return {'~', true};          // bullet
        case 0x04: return {'`', true};                                 // diamond
        case 0xF8: return {'f', true};                                 // degree
        case 0xF1: return {'g', true};                                 // plus-minus
        case 0xF2: return {'z', true};                                 // >=
        case 0xF3: return {'y', true};                                 // <=
        case 0xE3: return {'{', true};                                 // pi
        case 0x9C: return {'}', true};                                 // pound
        case 0x18: case 0x1E: return {'-', true};                      // up arrow
        case 0x19: case 0x1F: return {'.', true};                      // down arrow
        case 0x1A: case 0x10: return {'+', true};                      // right arrow
        case 0x1B: case 0x11: return {',', true};                      // left arrow
        default: break;
    }
    // Letters and signs: their nearest ASCII character.
    static constexpr char Upper[] =
        "CueaaaaceeeiiiAA"   // 80..8F
        "EaAooouuyOUcLYPf"   // 90..9F
        "aiounNao?--%%!<>"   // A0..AF
        "aBGpSsutFOOd8fen"   // E0..EF
        "=+><||/~o..vn2# ";  // F0..FF
    if (byte >= 0x80 && byte <= 0xAF) return {Upper[byte - 0x80], false};
    if (byte >= 0xE0) return {Upper[48 + byte - 0xE0], false};
    static constexpr char Low[] = " oo***** o#*****><|!PS_|^v><L-^v";   // 00..1F
    if (byte < 0x20) return {Low[byte], false};
    return {'^', false};   // 7Fh, the house
}

}  // namespace orblex
