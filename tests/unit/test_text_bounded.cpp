/*
 * Checks that bounded text keeps only the leading characters that fit, whether assigned, copied
 * from a longer type or appended.
 */
#include <gtest/gtest.h>

#include "text/bounded_text.h"

using namespace orblex;

TEST(BoundedText, AssignmentKeepsDeclaredLength) {
    BoundedText<5> t = "abcdefgh";
    EXPECT_EQ(t.view(), "abcde");
    BoundedText<3> u = t;
    EXPECT_EQ(u, std::string_view("abc"));
}

TEST(BoundedText, AppendDropsWhatDoesNotFit) {
    BoundedText<4> t = "ab";
    t += "cdef";
    EXPECT_EQ(t.view(), "abcd");
    t += 'x';
    EXPECT_EQ(t.size(), 4u);
}

TEST(BoundedText, HoldsEveryByteValue) {
    std::string all;
    for (int i = 0; i < 255; ++i) all.push_back(static_cast<char>(i + 1));
    Text t = all;
    ASSERT_EQ(t.size(), 255u);
    // Bytes must come back unsigned; a signed char would give -1 here.
    EXPECT_EQ(t.at(254), 255);
    EXPECT_EQ(t.at(0), 1);
}
