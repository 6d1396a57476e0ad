/*
 * Checks the upper-case mapping for single characters and whole strings, and the helper that ends
 * a path with a separator. The mapping lives in one table shared through CaseMapping(), which a
 * test may overwrite, so the fixture runs InitCaseMap before each of its tests. The AddBackslash
 * tests use no fixture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "text/case_map.h"

using namespace orblex;

namespace {

class CaseMap : public ::testing::Test {
protected:
    void SetUp() override { InitCaseMap(); }
};

TEST_F(CaseMap, BuiltInTableIsInForce) {
    // (character, upper-case form) for every entry of 80h..A5h.
    const std::uint8_t expected[38][2] = {
        {0x80, 0x80}, {0x81, 0x9A}, {0x82, 0x45}, {0x83, 0x41}, {0x84, 0x8E}, {0x85, 0x41}, {0x86, 0x8F},
        {0x87, 0x80}, {0x88, 0x45}, {0x89, 0x45}, {0x8A, 0x45}, {0x8B, 0x49}, {0x8C, 0x49}, {0x8D, 0x49},
        {0x8E, 0x8E}, {0x8F, 0x8F}, {0x90, 0x90}, {0x91, 0x92}, {0x92, 0x92}, {0x93, 0x4F}, {0x94, 0x99},
        {0x95, 0x4F}, {0x96, 0x55}, {0x97, 0x55}, {0x98, 0x59}, {0x99, 0x99}, {0x9A, 0x9A}, {0x9B, 0x9D},
        {0x9C, 0x9C}, {0x9D, 0x9D}, {0x9E, 0x9E}, {0x9F, 0x9F}, {0xA0, 0x41}, {0xA1, 0x49}, {0xA2, 0x4F},
        {0xA3, 0x55}, {0xA4, 0xA5}, {0xA5, 0xA5},
    };
    // The table starts at character 80h, so the index is the character less 0x80: A5h lands at 37,
    // the last of the 38 entries. Table and function are compared separately, so a wrong entry and
    // a wrong lookup show up apart.
    for (const auto& e : expected) {
        EXPECT_EQ(CaseMapping().UpcaseTable[e[0] - 0x80], e[1]) << std::hex << int(e[0]);
        EXPECT_EQ(UpcaseChar(e[0]), e[1]) << std::hex << int(e[0]);
    }
}

TEST_F(CaseMap, InitRestoresTheBuiltInTable) {
    std::memset(CaseMapping().UpcaseTable, 0, sizeof CaseMapping().UpcaseTable);
    InitCaseMap();
    EXPECT_EQ(UpcaseChar(0x84), 0x8E);
    EXPECT_EQ(UpcaseChar(0x82), 'E');
    EXPECT_EQ(UpcaseChar(0x9B), 0x9D);
}

// Characters 80h to A5h fall through both branches, since the table test covers them.
TEST_F(CaseMap, CharactersOutsideTheTable) {
    for (int c = 0; c < 256; ++c) {
        std::uint8_t got = UpcaseChar(static_cast<std::uint8_t>(c));
        if (c >= 'a' && c <= 'z') {
            EXPECT_EQ(got, c - 32) << c;
        } else if (c < 0x80 || c > 0xA5) {
            EXPECT_EQ(got, c) << "unchanged: " << c;   // digits, punctuation, A6h..FFh
        }
    }
    EXPECT_EQ(UpcaseChar(0xA6), 0xA6);
}

TEST_F(CaseMap, UpcaseStringKeepsLength) {
    EXPECT_EQ(UpcaseString("nodelist").view(), "NODELIST");
    EXPECT_EQ(UpcaseString("Zone").view(), "ZONE");
    EXPECT_EQ(UpcaseString("").view(), "");
    EXPECT_EQ(UpcaseString("k\x94ln 1:2").view(), "K\x99LN 1:2");
    // The explicit length 3 keeps the NUL inside the string; without it the text would end after
    // "a".
    std::string withNul("a\0b", 3);
    EXPECT_EQ(UpcaseString(withNul).view(), std::string_view("A\0B", 3));
}

TEST(AddBackslash, SlashIsTheSeparator) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"/", "/"},
        {"fido", "fido/"},
        {"/home/fido", "/home/fido/"},
        {"/home/fido/", "/home/fido/"},
        {"C:", "C:/"},        // ":" is an ordinary character here
        {"C:\\FIDO", "C:\\FIDO/"},
        {"FIDO\\", "FIDO\\/"},  // and so is the backslash
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(AddBackslash(in).view(), out) << in;
}

// A path holds at most 255 characters: at 254 the separator still fits, at 255 it is left off and
// no character is lost.
TEST(AddBackslash, FullPathStaysUnchanged) {
    std::string full(255, 'a');
    EXPECT_EQ(AddBackslash(full).view(), full);
    std::string almost(254, 'a');
    EXPECT_EQ(AddBackslash(almost).view(), almost + "/");
}

}  // namespace
