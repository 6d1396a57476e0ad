/*
 * Checks the small string routines: numbers to and from text, deleting and replacing characters by
 * set, trimming, padding, and picking out the nth word or comma field. Most tests run a table of
 * inputs and expected results. The routines that return text hold at most 255 characters, so the
 * tests also cover what is cut and what is not.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/strings.h"

using namespace orblex;

namespace {

struct NumCase {
    const char* what;
    std::string text;
    std::int32_t expected;
};

// The result is 0 for text without leading digits, for a real zero and for a number too large, so
// a caller cannot tell these apart by the value.
TEST(StrToNum, ReadsOnlyLeadingDigits) {
    const NumCase cases[] = {
        {"largest value", "2147483647", 2147483647},
        {"one above the largest is 0", "2147483648", 0},
        {"far too large is 0", "99999999999999999999999", 0},
        {"leading zeros allowed", "000123", 123},
        {"many leading zeros", std::string(300, '0') + "42", 42},
        {"stops at a letter", "123abc", 123},
        {"stops at a comma", "2401,Name", 2401},
        {"no blank skipped", " 12", 0},
        {"no sign read", "-5", 0},
        {"plus sign not read", "+5", 0},
        {"empty text", "", 0},
        {"only letters", "abc", 0},
        {"zero", "0", 0},
        {"overflow then letters", "3000000000x", 0},
        {"digit run of 300 characters", std::string(300, '9'), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(StrToNum(c.text), c.expected) << c.what;
}

// The "3" after each byte must not join the number: a reader that skipped the byte would give 123
// instead of 12.
TEST(StrToNum, EveryByteAfterDigitsEndsTheRun) {
    for (int b = 0; b < 256; ++b) {
        if (b >= '0' && b <= '9') continue;
        std::string s = "12";
        s.push_back(static_cast<char>(b));
        s += "3";
        EXPECT_EQ(StrToNum(s), 12) << "byte " << b;
    }
}

TEST(IntToStr, DecimalWithoutBlanks) {
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "0"},        {7, "7"},           {-7, "-7"},
        {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"}, {1000, "1000"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(IntToStr(value).view(), text) << value;
    // Ten digits and the minus sign make 11, the longest text a 32-bit value can give.
    EXPECT_EQ(IntToStr(-2147483647 - 1).size(), 11u);
}

TEST(DeleteChars, RemovesMembersKeepingOrder) {
    // The complement turns the characters to keep into the set to delete, so the blank and "Hub"
    // go and the address stays.
    CharSet notAddress = ~MakeCharSet("0123456789:/.");
    EXPECT_EQ(DeleteChars("2:280/1.5 Hub", notAddress).view(), "2:280/1.5");
    EXPECT_EQ(DeleteChars("abcabc", MakeCharSet("b")).view(), "acac");
    EXPECT_EQ(DeleteChars("", MakeCharSet("b")).view(), "");
    EXPECT_EQ(DeleteChars("xyz", CharSet()).view(), "xyz");
}

TEST(ReplaceChars, KeepsLength) {
    EXPECT_EQ(ReplaceChars("Main_Street_BBS", MakeCharSet("_"), ' ').view(), "Main Street BBS");
    EXPECT_EQ(ReplaceChars("__", MakeCharSet("_"), ' ').view(), "  ");
    // The literal is split because "b" is a hex digit and would be read as part of the escape.
    std::string high = "a\xff" "b";
    EXPECT_EQ(ReplaceChars(high, MakeCharSet("\xff"), '-').view(), "a-b");
}

TEST(MakeCharSet, HoldsExactlyTheMembers) {
    // Bytes 0 and 80h check that a NUL does not end the member list and that a high character,
    // negative where char is signed, finds its place in the set.
    CharSet s = MakeCharSet(std::string("a\0\x80", 3));
    EXPECT_EQ(s.count(), 3u);
    EXPECT_TRUE(s.test('a'));
    EXPECT_TRUE(s.test(0));
    EXPECT_TRUE(s.test(0x80));
    EXPECT_FALSE(s.test('b'));
}

TEST(TrimRight, OnlyTrailingBlanks) {
    const std::pair<std::string, std::string> cases[] = {
        {"A  \t", "A  \t"},  // a tab at the end stops the trimming
        {"A  ", "A"},
        {"   ", ""},
        {"", ""},
        {"  A", "  A"},
        {"A B ", "A B"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(TrimRight(in).view(), out) << '"' << in << '"';
}

TEST(CharStr, CountCopiesUpTo255) {
    EXPECT_EQ(CharStr('-', 200).view(), std::string(200, '-'));
    EXPECT_EQ(CharStr('-', 255).view(), std::string(255, '-'));
    EXPECT_EQ(CharStr('x', 0).view(), "");
    EXPECT_EQ(CharStr('\xcd', 3).view(), "\xcd\xcd\xcd");
}

// The number is the width to reach, not the blanks to add: "ab" to 5 gets three, and text already
// as wide or wider comes back unchanged.
TEST(PadRight, NeverCuts) {
    EXPECT_EQ(PadRight("0123456789", 5).view(), "0123456789");
    EXPECT_EQ(PadRight("ab", 5).view(), "ab   ");
    EXPECT_EQ(PadRight("", 0).view(), "");
    EXPECT_EQ(PadRight("abc", 3).view(), "abc");
    EXPECT_EQ(PadRight("", 255).size(), 255u);
}

// Here the number is the count of blanks to add. From 250 characters only five of the ten still
// fit.
TEST(AddBlanks, CutAt255) {
    Text t = AddBlanks(std::string(250, 'x'), 10);
    EXPECT_EQ(t.size(), 255u);
    EXPECT_EQ(t.view(), std::string(250, 'x') + "     ");
    EXPECT_EQ(AddBlanks("ab", 2).view(), "ab  ");
    EXPECT_EQ(AddBlanks("ab", 0).view(), "ab");
}

// Blanks and tabs are both skipped before a word, but only a blank ends one. So in "a \t b" the
// tab is passed over, while in "A\tB C" it stays inside the first word. Words count from 1, and a
// missing word gives empty text.
TEST(WordAt, SplitsAtBlanksOnly) {
    struct Case {
        const char* what;
        std::string text;
        std::uint8_t n;
        std::string expected;
    };
    const Case cases[] = {
        {"second word after leading blanks", "  ABC DEF", 2, "DEF"},
        {"first word", "  ABC DEF", 1, "ABC"},
        {"fewer words than n", "  ABC DEF", 3, ""},
        {"n of 0", "  ABC DEF", 0, ""},
        {"a tab inside a word does not end it", "A\tB C", 1, "A\tB"},
        {"word after the tabbed word", "A\tB C", 2, "C"},
        {"leading tabs are skipped", "\t\tNODELIST x", 1, "NODELIST"},
        {"blanks and tabs between words", "a \t b", 2, "b"},
        {"empty text", "", 1, ""},
        {"only blanks", "    ", 1, ""},
        {"long word cut to 80", std::string(100, 'w'), 1, std::string(80, 'w')},
        {"trailing tab belongs to the word", "a\t", 1, "a\t"},
        {"n of 255 in a short text", "a b", 255, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(WordAt(c.text, c.n).view(), c.expected) << c.what;
}

// Every comma ends a field, so two in a row enclose an empty one, unlike the blanks between words.
// An empty field and a missing one both give empty text: "a," returns the same for fields 2 and 3.
TEST(CommaField, FieldsBetweenCommas) {
    struct Case {
        const char* what;
        std::string text;
        std::uint8_t n;
        std::string expected;
    };
    const Case cases[] = {
        {"second field", "Zone,2,Europe", 2, "2"},
        {"empty first field of a node line", ",123,Name", 1, ""},
        {"node number", ",123,Name", 2, "123"},
        {"empty middle field", "a,,b", 2, ""},
        {"field after an empty one", "a,,b", 3, "b"},
        {"too few fields", "a,b", 5, ""},
        {"no commas", "whole text", 1, "whole text"},
        {"no trimming", " x ,y", 1, " x "},
        {"n of 0", "a,b", 0, ""},
        {"empty text", "", 1, ""},
        {"trailing empty field", "a,", 2, ""},
        {"past the trailing field", "a,", 3, ""},
        {"last field", "a,b,c", 3, "c"},
    };
    for (const auto& c : cases) EXPECT_EQ(CommaField(c.text, c.n).view(), c.expected) << c.what;
}

TEST(StringRoutines, InputsLongerThan255AreCut) {
    std::string big(400, 'a');
    EXPECT_EQ(DeleteChars(big, MakeCharSet("b")).size(), 255u);
    EXPECT_EQ(ReplaceChars(big, MakeCharSet("a"), 'c').view(), std::string(255, 'c'));
    EXPECT_EQ(TrimRight(big).size(), 255u);
    EXPECT_EQ(CommaField(big + ",x", 1).size(), 255u);
    // The comma is at index 400, so the field is looked up in the full input; only the result is
    // held to 255.
    EXPECT_EQ(CommaField(big + ",x", 2).view(), "x");
}

}  // namespace
