/*
 * Checks the line number found for a byte offset and the count of line feeds in a byte range, each
 * against a plain count on random text. Line numbers start at 1 and go up at a CR, an LF or a CR
 * LF pair, while CountLineFeeds looks at LF alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "text/line_numbers.h"

using namespace orblex;

namespace {

TEST(LineNumberAt, AgreesWithAPlainCountOnLongRandomLineEnds) {
    std::mt19937 random(2026);
    const char pieces[] = {'a', 'b', '\r', '\n', ','};
    for (int round = 0; round < 20; ++round) {
        // Some longer than 255 blocks of 16 bytes, where the counts are added up.
        std::string bytes(round % 4 == 0 ? 9000 + random() % 300 : 200 + random() % 300, 'a');
        for (char& c : bytes) c = pieces[random() % 5];
        for (std::size_t offset = 0; offset <= bytes.size(); offset += (bytes.size() > 1000 ? 997 : 7)) {
            std::uint32_t plain = 1;
            for (std::size_t i = 0; i < offset; ++i) {
                if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) ++plain;
            }
            ASSERT_EQ(LineNumberAt(bytes, offset), plain) << round << " " << offset;
        }
    }
}

TEST(LineNumberAt, CountsEveryKindOfLineEnd) {
    EXPECT_EQ(LineNumberAt("", 0), 1u);
    EXPECT_EQ(LineNumberAt("a\r\nb\r\nc", 6), 3u);
    EXPECT_EQ(LineNumberAt("a\nb\nc", 4), 3u);
    EXPECT_EQ(LineNumberAt("a\rb\rc", 4), 3u);
    EXPECT_EQ(LineNumberAt("a\r\n\r\nb", 5), 3u);
    EXPECT_EQ(LineNumberAt("a\n\rb", 3), 3u);   // LF then a CR alone: two ends
    // An offset past the end counts the whole text.
    EXPECT_EQ(LineNumberAt("a\nb", 99), 2u);
}

TEST(CountLineFeeds, CountsEveryLineFeedOfAnyLength) {
    std::mt19937 random(7);
    for (std::size_t size : {0u, 1u, 63u, 64u, 65u, 200u, 5000u}) {
        std::string bytes(size, 'a');
        for (char& c : bytes) c = random() % 4 == 0 ? '\n' : 'a';
        EXPECT_EQ(CountLineFeeds(bytes.data(), bytes.data() + bytes.size()),
                  static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')))
            << size;
    }
}

}  // namespace
