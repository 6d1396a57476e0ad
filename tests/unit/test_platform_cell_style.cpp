/*
 * Checks the rules that turn a PC text attribute and a code page 437 byte into something a curses
 * terminal can show. A colour mode is chosen from the numbers of colours and pairs on offer; in
 * that mode an attribute becomes a pair number with bold, blink and reverse. PairPcColours leads
 * from the pair back to PC colours, and CursesColour puts these into the curses order, so the
 * tests can follow an attribute there and back. The last tests cover the glyphs used as a
 * fallback.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/cell_style.h"

using namespace orblex;

// Sixteen foregrounds on eight backgrounds need 16 x 8 = 128 pairs, and eight on eight need 64.
// One pair too few drops to the next lower mode, as 63 pairs do here.
TEST(CellStyle, ColourModeFollowsWhatTheTerminalOffers) {
    EXPECT_EQ(ChooseColourMode(256, 65536), ColourMode::Sixteen);
    EXPECT_EQ(ChooseColourMode(16, 256), ColourMode::Sixteen);
    EXPECT_EQ(ChooseColourMode(16, 128), ColourMode::Sixteen);
    EXPECT_EQ(ChooseColourMode(16, 64), ColourMode::Eight);     // too few pairs for 16 x 8
    EXPECT_EQ(ChooseColourMode(8, 64), ColourMode::Eight);      // xterm, the Linux console
    EXPECT_EQ(ChooseColourMode(8, 63), ColourMode::None);
    EXPECT_EQ(ChooseColourMode(0, 0), ColourMode::None);
}

TEST(CellStyle, PcColourOrderMapsToCursesOrder) {
    // PC: 0 black 1 blue 2 green 3 cyan 4 red 5 magenta 6 brown 7 grey.
    // curses: 0 black 1 red 2 green 3 yellow 4 blue 5 magenta 6 cyan 7 white.
    const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    // Red and blue swap their bits between the two orders, so PC 1 becomes 4 and PC 3 becomes 6.
    // The bright bit keeps its value: PC 9 gives 12 with sixteen colours and 12 & 7 = 4 with
    // eight.
    for (int pc = 0; pc < 16; ++pc) {
        EXPECT_EQ(CursesColour(pc, ColourMode::Sixteen), expected[pc]) << pc;
        EXPECT_EQ(CursesColour(pc, ColourMode::Eight), expected[pc] & 7) << pc;
    }
}

TEST(CellStyle, EveryAttributeHasItsOwnPairWithItsColours) {
    for (ColourMode mode : {ColourMode::Sixteen, ColourMode::Eight}) {
        for (int a = 0; a < 256; ++a) {
            CellLook look = AttributeLook(static_cast<std::uint8_t>(a), mode);
            ASSERT_GE(look.pair, 0);
            ASSERT_LT(look.pair, PairsUsed(mode));
            // -1 is no colour, so outputs left unset cannot pass for black.
            int fg = -1, bg = -1;
            PairPcColours(look.pair, mode, fg, bg);
            // Bits 0 to 3 are the foreground, 4 to 6 the background and 7 is blink. 9Eh is
            // foreground 14 on background 1, blinking; with eight colours it becomes foreground 6
            // with bold.
            EXPECT_EQ(bg, (a >> 4) & 7) << a;
            if (mode == ColourMode::Sixteen) {
                EXPECT_EQ(fg, a & 15) << a;
                EXPECT_FALSE(look.bold) << a;
            } else {
                EXPECT_EQ(fg, a & 7) << a;
                EXPECT_EQ(look.bold, (a & 8) != 0) << a;   // bright becomes bold
            }
            EXPECT_EQ(look.blink, (a & 0x80) != 0) << a;
            EXPECT_FALSE(look.reverse);
        }
    }
}

TEST(CellStyle, PairsAreOneToOne) {
    for (ColourMode mode : {ColourMode::Sixteen, ColourMode::Eight}) {
        std::vector<bool> used(PairsUsed(mode), false);
        // With eight colours a bright foreground shares the pair of its dark one and differs by
        // bold, so just foregrounds 0 to 7 can have pairs of their own.
        int width = mode == ColourMode::Sixteen ? 16 : 8;
        for (int bg = 0; bg < 8; ++bg)
            for (int fg = 0; fg < width; ++fg) {
                int pair = AttributeLook(static_cast<std::uint8_t>(bg << 4 | fg), mode).pair;
                EXPECT_FALSE(used[pair]) << "pair " << pair << " twice";
                used[pair] = true;
            }
        // Pair 0 is grey on black: the pair set apart for the common 07h.
        EXPECT_EQ(AttributeLook(0x07, mode).pair, 0);
        int fg = -1, bg = -1;
        PairPcColours(0, mode, fg, bg);
        EXPECT_EQ(fg, 7);
        EXPECT_EQ(bg, 0);
    }
}

TEST(CellStyle, SpotChecksOfAttributes) {
    // 1Fh: white on blue; 4Eh: yellow on red; 70h: black on grey (a bar).
    struct Case {
        std::uint8_t attr;
        int cursesFg, cursesBg;
    } cases[] = {{0x1F, 15, 4}, {0x4E, 11, 1}, {0x70, 0, 7}, {0x07, 7, 0}, {0x17, 7, 4}, {0x0E, 11, 0}};
    // 1Fh splits into foreground 15 and background 1, which are curses 15 and 4; 4Eh splits into
    // 14 and 4, which are curses 11 and 1.
    for (const Case& c : cases) {
        CellLook look = AttributeLook(c.attr, ColourMode::Sixteen);
        int fg = 0, bg = 0;
        PairPcColours(look.pair, ColourMode::Sixteen, fg, bg);
        EXPECT_EQ(CursesColour(fg, ColourMode::Sixteen), c.cursesFg) << std::hex << int(c.attr);
        EXPECT_EQ(CursesColour(bg, ColourMode::Sixteen), c.cursesBg) << std::hex << int(c.attr);
    }
}

TEST(CellStyle, WithoutColoursBackgroundIsReverseAndBrightIsBold) {
    CellLook bar = AttributeLook(0x70, ColourMode::None);
    EXPECT_TRUE(bar.reverse);
    EXPECT_FALSE(bar.bold);
    CellLook bright = AttributeLook(0x0F, ColourMode::None);
    EXPECT_FALSE(bright.reverse);
    EXPECT_TRUE(bright.bold);
    EXPECT_TRUE(AttributeLook(0x87, ColourMode::None).blink);
    // This mode has no colours to choose from, so even white on blue stays at pair 0.
    EXPECT_EQ(AttributeLook(0x1F, ColourMode::None).pair, 0);
}

TEST(CellStyle, FallbackGlyphsArePrintableAscii) {
    for (int b = 0; b < 256; ++b) {
        FallbackGlyph g = Cp437Fallback(static_cast<std::uint8_t>(b));
        // The range 20h to 7Eh shuts out control characters and DEL, and it holds for the
        // line-drawing letters too.
        EXPECT_GE(g.ch, 0x20) << b;
        EXPECT_LE(g.ch, 0x7E) << b;
    }
}

// With lineDrawing set, the character is a code in the terminal's alternate character set and not
// a letter to print: 'x' is a vertical line and 'q' a horizontal one. Double lines fall back to
// single ones, so B3h and BAh both give 'x'.
TEST(CellStyle, FallbackOfLinesAndBlocksUsesLineDrawing) {
    struct Case {
        std::uint8_t byte;
        char ch;
        bool lineDrawing;
    } cases[] = {
        {0xB3, 'x', true}, {0xBA, 'x', true}, {0xC4, 'q', true}, {0xCD, 'q', true}, {0xDA, 'l', true},
        {0xC9, 'l', true}, {0xBF, 'k', true}, {0xBB, 'k', true}, {0xC0, 'm', true}, {0xD9, 'j', true},
        {0xC3, 't', true}, {0xB4, 'u', true}, {0xC2, 'w', true}, {0xC1, 'v', true}, {0xC5, 'n', true},
        {0xCE, 'n', true}, {0xDB, '0', true}, {0xB1, 'a', true}, {'A', 'A', false},  {0x82, 'e', false},
        {0x00, ' ', false}, {0x01, 'o', false}, {0x7F, '^', false},
    };
    for (const Case& c : cases) {
        FallbackGlyph g = Cp437Fallback(c.byte);
        EXPECT_EQ(g.ch, c.ch) << std::hex << int(c.byte);
        EXPECT_EQ(g.lineDrawing, c.lineDrawing) << std::hex << int(c.byte);
    }
}
