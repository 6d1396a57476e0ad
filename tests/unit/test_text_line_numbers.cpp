#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "text/line_numbers.h"
#include "text/reset_state.h"
#include "text/text_file.h"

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

// Any stretch of the bytes counted alone, and the stretches joined, give
// the count from the start: what lets a count go on from a known line.
TEST(LineEndsBetween, StretchesAddUpToTheCountFromTheStart) {
    std::mt19937 random(25);
    const char pieces[] = {'a', '\r', '\n', '\r', ','};
    for (int round = 0; round < 40; ++round) {
        std::string bytes(round % 5 == 0 ? 20000 + random() % 300 : random() % 400, 'a');
        for (char& c : bytes) c = pieces[random() % 5];
        std::size_t size = bytes.size();
        for (int cut = 0; cut < 20; ++cut) {
            std::size_t a = size == 0 ? 0 : random() % (size + 1);
            std::size_t b = size == 0 ? 0 : random() % (size + 1);
            if (a > b) std::swap(a, b);
            std::size_t plain = 0;
            for (std::size_t i = a; i < b; ++i)
                plain += bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= size || bytes[i + 1] != '\n'));
            ASSERT_EQ(LineEndsBetween(bytes, a, b), plain) << round << " " << a << " " << b;
            ASSERT_EQ(LineEndsBetween(bytes, 0, a) + LineEndsBetween(bytes, a, b), LineEndsBetween(bytes, 0, b));
        }
        EXPECT_EQ(LineEndsBetween(bytes, size, size + 5), 0u);
        EXPECT_EQ(LineEndsBetween(bytes, 0, size + 5), LineEndsBetween(bytes, 0, size));
    }
}

// A CR that ends a stretch is a line end of its own only when no line
// feed follows it, also beyond the stretch.
TEST(LineEndsBetween, LooksPastTheEndForTheLineFeedOfACr) {
    EXPECT_EQ(LineEndsBetween("a\r\nb", 0, 2), 0u);
    EXPECT_EQ(LineEndsBetween("a\r\nb", 0, 3), 1u);
    EXPECT_EQ(LineEndsBetween("a\rb", 0, 2), 1u);
    EXPECT_EQ(LineEndsBetween("a\r", 0, 2), 1u);
    EXPECT_EQ(LineEndsBetween("a\r\nb", 2, 4), 1u);
}

// A counter that goes forward counts only the bytes between; one asked
// for an earlier line starts again and still gives the right number.
TEST(LineNumberFrom, GoesForwardAndBackAsLineNumberAtCounts) {
    std::string bytes;
    for (int i = 0; i < 3000; ++i) bytes += i % 7 == 0 ? "Boss,1:2/3\r\n" : i % 11 == 0 ? "x\r" : ",1,a\n";
    std::mt19937 random(3);
    LineCounter counter;
    for (int k = 0; k < 200; ++k) {
        std::size_t offset = k % 10 == 9 ? random() % bytes.size() : std::min(bytes.size(), counter.Offset + random() % 900);
        ASSERT_EQ(LineNumberFrom(bytes, counter, offset), LineNumberAt(bytes, offset)) << k;
        ASSERT_EQ(counter.Offset, offset);
    }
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

// The run of CR LF lines as a line-by-line reading finds it.
std::size_t CrLfSpanByLines(const std::string& bytes, std::uint32_t most, std::uint32_t& taken) {
    std::size_t at = 0;
    taken = 0;
    while (taken < most) {
        std::size_t lf = bytes.find('\n', at);
        if (lf == std::string::npos || lf == at || bytes[lf - 1] != '\r') break;
        at = lf + 1;
        ++taken;
    }
    return at;
}

// In whole blocks and in the bytes after them, with and without AVX2: a
// line feed alone anywhere (first byte, a block's first byte after a CR
// that ends the block before, the last byte), lone CRs inside lines, lines
// longer than a block, and every limit on the number of lines.
TEST(CrLfLinesSpan, StopsWhereALineReadingStops) {
    std::mt19937 random(2027);
    std::vector<std::string> texts = {"", "\n", "\r\n", "a\r\n\r\nb", std::string(63, 'x') + "\r\n" + std::string(70, 'y') + "\n",
                                      std::string(63, 'x') + "\r" + "\n,1\r\n,2\r\n", "\r\r\n\n"};
    const char pieces[] = {'a', ',', '\r', '\n'};
    for (int round = 0; round < 60; ++round) {
        std::string text;
        std::size_t lines = 1 + random() % 60;
        for (std::size_t i = 0; i < lines; ++i) {
            std::size_t length = random() % 4 == 0 ? 60 + random() % 140 : random() % 30;
            for (std::size_t k = 0; k < length; ++k) text += random() % 50 == 0 ? pieces[2] : pieces[random() % 2];
            text += random() % 40 == 0 ? "\n" : "\r\n";
        }
        if (round % 3 == 0) text += pieces[random() % 4];
        texts.push_back(text);
    }
    for (bool avx2 : {true, false}) {
        TextScan().TextScanMayUseAvx2 = avx2;
        for (const std::string& text : texts) {
            for (std::uint32_t most : {0u, 1u, 2u, 5u, 17u, 1000u, ~0u}) {
                std::uint32_t expectedTaken = 0, taken = 99;
                std::size_t expected = CrLfSpanByLines(text, most, expectedTaken);
                ASSERT_EQ(CrLfLinesSpan(text, most, taken), expected) << avx2 << " most " << most << " in " << text.size();
                ASSERT_EQ(taken, expectedTaken);
            }
        }
    }
    ResetTextState();
}

}  // namespace
