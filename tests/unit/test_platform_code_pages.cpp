// The code pages beside 437: each byte's character, and the byte of each
// character back.
#include <gtest/gtest.h>

#include "platform/code_pages.h"
#include "platform/cp437.h"

using namespace orblex;

namespace {

TEST(CodePages, EveryCharacterComesBackAsAByteThatShowsIt) {
    for (CodePage page : {CodePage::Cp437, CodePage::Cp866, CodePage::Latin1}) {
        for (int b = 1; b < 256; ++b) {
            char32_t c = CodePageGlyph(page, static_cast<std::uint8_t>(b));
            EXPECT_FALSE(c < 0x20 || (c >= 0x7F && c < 0xA0)) << "a control reaches the terminal: byte " << b;
            if (c == 0xFFFD) continue;
            int back = CodePageByte(page, c);
            ASSERT_GE(back, 0) << "page " << static_cast<int>(page) << " byte " << b;
            EXPECT_EQ(CodePageGlyph(page, static_cast<std::uint8_t>(back)), c) << "byte " << b;
            // The letters of the page itself come back as themselves.
            if (b >= 0x20) {
                EXPECT_EQ(back, b) << "page " << static_cast<int>(page) << " byte " << b;
            }
        }
    }
}

TEST(CodePages, TheLettersOfEachPage) {
    struct Case {
        CodePage page;
        std::uint8_t byte;
        char32_t glyph;
    } cases[] = {
        {CodePage::Latin1, 0xF1, U'ñ'},   // code page 437 shows this byte as "±"
        {CodePage::Latin1, 0xD1, U'Ñ'},
        {CodePage::Latin1, 0xE9, U'é'},
        {CodePage::Latin1, 0x41, U'A'},
        {CodePage::Latin1, 0x01, U'\u263A'},   // the controls keep their pictures
        {CodePage::Latin1, 0x80, U'€'},
        {CodePage::Cp866, 0x80, U'А'},
        {CodePage::Cp866, 0xAF, U'п'},
        {CodePage::Cp866, 0xE0, U'р'},
        {CodePage::Cp866, 0xF1, U'ё'},
        {CodePage::Cp866, 0xB3, U'\u2502'},   // the box lines of code page 437
        {CodePage::Cp866, 0xFC, U'№'},
        {CodePage::Cp437, 0x81, U'ü'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CodePageGlyph(c.page, c.byte), c.glyph) << "byte " << std::hex << static_cast<int>(c.byte);
    EXPECT_EQ(CodePageByte(CodePage::Cp437, U'Д'), -1);
    EXPECT_EQ(CodePageByte(CodePage::Latin1, U'Д'), -1);
    EXPECT_EQ(CodePageByte(CodePage::Cp866, U'ü'), -1);
    EXPECT_EQ(CodePageByte(CodePage::Cp866, U' '), 0x20);
}

}  // namespace
