// The characters of a line as the list wrote them: UTF-8 or the list's
// code page, the line in one byte a character for the screen, and letter
// case folded in each set.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"
#include "text/case_map.h"
#include "text/charset.h"

using namespace orblex;

namespace {

// Valid UTF-8 wins whatever page the list has; otherwise the list's page decides. Each line is
// therefore judged twice, once for a list in code page 437 and once for Latin-1, and only the rows
// with valid UTF-8 give the same answer both times.
TEST(Charset, ALineIsUtf8OnlyWhenValidWithBytesAbove127) {
    struct Case {
        const char* what;
        std::string line;
        TextEncoding cp437List, latin1List;
    } cases[] = {
        {"plain ASCII is in the list's page", ",1,Plain,Town,Sysop", TextEncoding::Cp437, TextEncoding::Latin1},
        {"München in UTF-8", ",1,M\xC3\xBCnchen", TextEncoding::Utf8, TextEncoding::Utf8},
        {"a lone Latin-1 byte", ",1,Espa\xF1" "a", TextEncoding::Cp437, TextEncoding::Latin1},
        {"code page 866 letters", ",1,\x8C\xAE\xE1\xAA\xA2\xA0", TextEncoding::Cp437, TextEncoding::Latin1},
        {"an overlong form is no UTF-8", ",1,\xC0\x80", TextEncoding::Cp437, TextEncoding::Latin1},
        {"a surrogate is no UTF-8", ",1,\xED\xA0\x80", TextEncoding::Cp437, TextEncoding::Latin1},
        {"a sequence cut short", ",1,M\xC3", TextEncoding::Cp437, TextEncoding::Latin1},
        {"four bytes", ",1,\xF0\x9F\x98\x80", TextEncoding::Utf8, TextEncoding::Utf8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LineEncoding(c.line, CodePage::Cp437), c.cp437List) << c.what;
        EXPECT_EQ(LineEncoding(c.line, CodePage::Latin1), c.latin1List) << c.what;
    }
}

TEST(Charset, AnAsciiLineIsNeitherJudgedNorCopied) {
    const std::string line = ",1,Plain_BBS,Augsburg,Plain_Sysop,49-821-333333,9600,CM,XA,IBN";
    EXPECT_FALSE(HasHighBytes(line));
    // The result refers to the caller's bytes when nothing is converted, so the line has to
    // outlive it. The page asked for is passed through, as ASCII reads the same in it.
    ScreenLine s = ScreenFormOfLine(line, CodePage::Cp866);
    EXPECT_FALSE(s.IsConverted);
    EXPECT_EQ(s.Bytes().data(), line.data());   // the line itself, not a copy
    EXPECT_EQ(s.Page, CodePage::Cp866);
    // A byte above 127 is seen wherever it stands in the words.
    for (std::size_t at = 0; at < line.size(); ++at) {
        // A fresh copy each time, so only one byte is high. The line has 62 bytes, which is seven
        // groups of eight and six left over, so the end of a scan that reads eight at a time is
        // covered too.
        std::string marked = line;
        marked[at] = '\xF1';
        EXPECT_TRUE(HasHighBytes(marked)) << "at " << at;
    }
}

// One page has to hold the whole line, as a ScreenLine has a single Page. ü is in both code page
// 437 and Latin-1 and takes 437; ø and õ are not in 437, which moves the whole line to Latin-1. If
// no page fits, the line stays in 437 with a question mark for the missing character.
TEST(Charset, AUtf8LineTakesTheFirstCodePageThatHasItsCharacters) {
    struct Case {
        const char* what;
        std::string utf8;
        CodePage page;
        std::string bytes;
    } cases[] = {
        {"München in code page 437", "M\xC3\xBCnchen", CodePage::Cp437, "M\x81nchen"},
        {"Москва in code page 866", "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", CodePage::Cp866,
         "\x8C\xAE\xE1\xAA\xA2\xA0"},
        {"ø and õ only in ISO 8859-1", "S\xC3\xB8ren_S\xC3\xB5" "e", CodePage::Latin1, "S\xF8ren_S\xF5" "e"},
        {"a character none has", "\xC4\x82x", CodePage::Cp437, "?x"},
    };
    for (const Case& c : cases) {
        ScreenLine s = ScreenFormOfLine(c.utf8, CodePage::Cp437);
        EXPECT_TRUE(s.IsConverted) << c.what;
        EXPECT_EQ(s.Page, c.page) << c.what;
        EXPECT_EQ(std::string(s.Bytes()), c.bytes) << c.what;
    }
    // A line that is no UTF-8 stays in the list's page, byte for byte.
    ScreenLine latin = ScreenFormOfLine("Espa\xF1" "a", CodePage::Latin1);
    // 0xF1 would begin a four-byte sequence, but an ASCII letter follows, so the line is not UTF-8
    // and is left alone.
    EXPECT_FALSE(latin.IsConverted);
    EXPECT_EQ(latin.Page, CodePage::Latin1);
}

TEST(Charset, TextIsPrintedAsTheListWroteIt) {
    EXPECT_EQ(TextToUtf8("Espa\xF1" "a", TextEncoding::Latin1), "Espa\xC3\xB1" "a");   // España, not Espa±a
    EXPECT_EQ(TextToUtf8("Espa\xF1" "a", TextEncoding::Cp437), "Espa\xC2\xB1" "a");
    EXPECT_EQ(TextToUtf8("\x8C\xAE\xE1\xAA\xA2\xA0", TextEncoding::Cp866),
              "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0");
    EXPECT_EQ(TextToUtf8("M\xC3\xBCnchen", TextEncoding::Utf8), "M\xC3\xBCnchen");
    // Decoding gives one element a character: seven here, from eight bytes.
    EXPECT_EQ(DecodeText("M\xC3\xBCnchen", TextEncoding::Utf8), U"München");
    // The character is kept and its byte changes: ñ is 0xF1 in Latin-1 and 0xA4 in code page 437.
    // Cyrillic letters have no place in 437 and become question marks, while ASCII passes through.
    EXPECT_EQ(ToCp437Bytes("Espa\xF1" "a", CodePage::Latin1), "Espa\xA4" "a");
    EXPECT_EQ(ToCp437Bytes("\x8C\xAE ok", CodePage::Cp866), "?? ok");
    EXPECT_EQ(ToCp437Bytes("M\x81nchen", CodePage::Cp437), "M\x81nchen");
    // 0xC3 announces one more byte and 0xE2 two more, so both endings are incomplete and are
    // dropped whole, with the complete ü before them kept.
    EXPECT_EQ(std::string(WithoutCutCharacter("M\xC3\xBCn\xC3")), "M\xC3\xBCn");
    EXPECT_EQ(std::string(WithoutCutCharacter("M\xC3\xBCn\xE2\x82")), "M\xC3\xBCn");
    // No complete UTF-8 character comes before this byte, so it may just as well be a letter of a
    // one-byte page and is kept. The same holds for the 0xF1 below.
    EXPECT_EQ(std::string(WithoutCutCharacter("M\xC3")), "M\xC3");
    EXPECT_EQ(std::string(WithoutCutCharacter("M\xC3\xBC")), "M\xC3\xBC");
    EXPECT_EQ(std::string(WithoutCutCharacter("Espa\xF1")), "Espa\xF1");
}

TEST(Charset, LetterCaseIsFoldedInEachSet) {
    InitCaseMap();
    // The set matters as much as the character: é folds to E in code page 437 but to É in Latin-1
    // and UTF-8. ÿ stays as it is in Latin-1, which has no capital for it, and ÷ stays although it
    // stands among the small letters.
    struct Case {
        char32_t c;
        TextEncoding in;
        char32_t folded;
    } cases[] = {
        {U'a', TextEncoding::Cp866, U'A'},   {U'_', TextEncoding::Utf8, U' '},
        {U'é', TextEncoding::Cp437, U'E'},   // the upper-case map of code page 437
        {U'ü', TextEncoding::Cp437, U'Ü'},   {U'ñ', TextEncoding::Cp437, U'Ñ'},
        {U'ñ', TextEncoding::Latin1, U'Ñ'},  {U'é', TextEncoding::Latin1, U'É'},
        {U'÷', TextEncoding::Latin1, U'÷'},  {U'ÿ', TextEncoding::Latin1, U'ÿ'},
        {U'д', TextEncoding::Cp866, U'Д'},   {U'я', TextEncoding::Cp866, U'Я'},
        {U'ё', TextEncoding::Cp866, U'Ё'},   {U'ў', TextEncoding::Cp866, U'Ў'},
        {U'é', TextEncoding::Utf8, U'É'},    {U'ß', TextEncoding::Utf8, U'ß'},
        {U'ă', TextEncoding::Utf8, U'Ă'},    {U'ł', TextEncoding::Utf8, U'Ł'},
        {U'ž', TextEncoding::Utf8, U'Ž'},    {U'ω', TextEncoding::Utf8, U'Ω'},
        {U'ς', TextEncoding::Utf8, U'Σ'},    {U'д', TextEncoding::Utf8, U'Д'},
        {U'Д', TextEncoding::Utf8, U'Д'},    {U'ı', TextEncoding::Utf8, U'ı'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FoldChar(c.c, c.in), c.folded) << "U+" << std::hex << static_cast<unsigned>(c.c);
    // The search finds a UTF-8 line's places by their bytes: a character
    // and its fold have as many.
    for (char32_t c = 1; c < 0x500; ++c) {
        // AppendUtf8 adds to what is there, so both strings start empty for each character.
        std::string a, b;
        AppendUtf8(a, c);
        AppendUtf8(b, FoldChar(c, TextEncoding::Utf8));
        EXPECT_EQ(a.size(), b.size()) << "U+" << std::hex << static_cast<unsigned>(c);
    }
}

}  // namespace
