#include <gtest/gtest.h>

#include <cwctype>
#include <set>

#include "platform/cp437.h"

using namespace orblex;

// A glyph that a terminal would take as a control (C0, DEL, C1) would let a
// nodelist byte move the cursor or start an escape sequence.
static bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

TEST(Cp437, NoByteMapsToAControlCharacter) {
    for (int b = 0; b < 256; ++b) {
        char32_t cp = Cp437Glyph(static_cast<std::uint8_t>(b));
        EXPECT_FALSE(IsControl(cp)) << "byte " << b << " gives U+" << std::hex << static_cast<unsigned>(cp);
        EXPECT_LT(cp, 0x10000u) << "byte " << b;   // one UTF-16 unit, one terminal cell
    }
}

TEST(Cp437, GlyphsAreDistinctExceptTheBlanks) {
    std::set<char32_t> seen;
    // Byte 0 is left out because it shows the same space as byte 20h.
    for (int b = 1; b < 256; ++b) {
        char32_t cp = Cp437Glyph(static_cast<std::uint8_t>(b));
        EXPECT_TRUE(seen.insert(cp).second) << "byte " << b << " repeats U+" << std::hex << static_cast<unsigned>(cp);
    }
    EXPECT_EQ(Cp437Glyph(0x00), U' ');
}

TEST(Cp437, ClassicGlyphsOfTheControlRangeAndUpperHalf) {
    struct Case {
        std::uint8_t byte;
        char32_t glyph;
    } cases[] = {
        {0x01, U'\u263A'}, {0x02, U'\u263B'}, {0x03, U'\u2665'}, {0x07, U'\u2022'}, {0x0A, U'\u25D9'},
        {0x0D, U'\u266A'}, {0x10, U'\u25BA'}, {0x1A, U'\u2192'}, {0x1B, U'\u2190'}, {0x1F, U'\u25BC'},
        {0x41, U'A'},      {0x7E, U'~'},      {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0x9B, U'\u00A2'},
        {0xB0, U'\u2591'}, {0xB3, U'\u2502'}, {0xBA, U'\u2551'}, {0xC4, U'\u2500'}, {0xC9, U'\u2554'},
        {0xCD, U'\u2550'}, {0xDA, U'\u250C'}, {0xDB, U'\u2588'}, {0xDF, U'\u2580'}, {0xE1, U'\u00DF'},
        {0xE3, U'\u03C0'}, {0xF8, U'\u00B0'}, {0xFB, U'\u221A'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cp437Glyph(c.byte), c.glyph) << "byte " << std::hex << static_cast<int>(c.byte);
}

TEST(Cp437, Utf8OfBytes) {
    EXPECT_EQ(Cp437ToUtf8(std::string("A\x01\xB3\xDB\x7F", 5)), "A\u263A\u2502\u2588\u2302");
    // The length is given because a C string would end at the zero byte. Byte 0 comes out as a
    // space and 1Bh as an arrow, not as an escape.
    EXPECT_EQ(Cp437ToUtf8(std::string("\0\x1B", 2)), " \u2190");
    EXPECT_EQ(Cp437ToUtf8(""), "");
}

TEST(Cp437, FromUnicodeInvertsTheTable) {
    for (int b = 1; b < 256; ++b)
        EXPECT_EQ(Cp437FromUnicode(Cp437Glyph(static_cast<std::uint8_t>(b))), b) << "byte " << b;
    // Two bytes show a space, and the way back settles on 20h, not 0.
    EXPECT_EQ(Cp437FromUnicode(U' '), 0x20);
    EXPECT_EQ(Cp437FromUnicode(U'\u00E9'), 0x82);   // é
    EXPECT_EQ(Cp437FromUnicode(U'\u20AC'), -1);     // € is not in code page 437
    // This code point needs more than 16 bits; it must be refused whole and not be cut down to
    // F600h.
    EXPECT_EQ(Cp437FromUnicode(U'\U0001F600'), -1);
}

// The run of printable ASCII ends at the first other byte wherever it lies
// in a block of eight (the edges 1Fh, 20h, 7Eh, 7Fh and a byte above 7Fh
// included), and the bytes appended come out as Cp437ToUtf8 gives them.
TEST(Cp437, PrintableAsciiRunEndsAtTheFirstOtherByte) {
    const std::string base = "abcdefghijklmnopqrstuvwxyz ~ABCDEFGH";   // 20h and 7Eh are printable
    for (char other : {'\x1F', '\x7F', '\x80', '\xFE', '\x00', '\r', '\n'}) {
        for (std::size_t at = 0; at < base.size(); ++at) {
            std::string text = base;
            text[at] = other;
            for (std::size_t from = 0; from <= at; from += 3) {
                EXPECT_EQ(PrintableAsciiEnd(text, from), at) << int(static_cast<unsigned char>(other)) << " at " << at;
            }
            EXPECT_FALSE(IsPrintableAscii(text));
            std::string appended = "x";
            AppendCp437AsUtf8(appended, text);
            std::string converted = Cp437ToUtf8(text);
            EXPECT_EQ(appended.substr(1), converted);
            EXPECT_EQ(appended[0], 'x');
            std::string expected;
            for (char c : text) AppendUtf8(expected, Cp437Glyph(static_cast<std::uint8_t>(c)));
            EXPECT_EQ(appended.substr(1), expected);
        }
    }
    EXPECT_EQ(PrintableAsciiEnd(base, 0), base.size());
    EXPECT_EQ(PrintableAsciiEnd(base, base.size()), base.size());
    EXPECT_TRUE(IsPrintableAscii(base));
    EXPECT_TRUE(IsPrintableAscii(""));
}
