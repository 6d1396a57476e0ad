// The exit screen on the headless screen at 80 and 132 columns: the logo
// copied into the top rows, the closing text at its fixed columns with its
// recoloured ranges, the rest blank, the cursor visible in (1, 23).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>

#include "driver/exit_screen.h"
#include "platform/memory.h"
#include "platform/terminal.h"
#include "platform/video_memory.h"
#include "screen/console.h"
#include "screen/primitives.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "tests/support/screen_cells.h"
#include "tests/support/window_stack.h"

using namespace orblex;

namespace {


void StartScreen(int cols, int rows) {
    StartWindowStack(cols, rows);
    // Whatever the browser left: every cell dirty, the cursor hidden.
    for (std::size_t i = 0; i < VideoMemorySize(); i += 2) {
        VideoPoke(i, 'x');
        VideoPoke(i + 1, 0x4E);
    }
    HideCursor();
    TextConsole().TextAttribute = 0x1F;
}

// One coloured stretch of the closing text: row, first and last column,
// attribute.
struct Span {
    int y, x1, x2;
    std::uint8_t attr;
};

// The closing text's colours, cell by cell from the first to the last
// column of each line.
const Span TextSpans[] = {
    {9, 13, 69, 0x03},
    {11, 5, 45, 0x07}, {11, 46, 54, 0x0E}, {11, 55, 74, 0x07},
    {13, 5, 13, 0x0E}, {13, 14, 29, 0x07}, {13, 30, 55, 0x0F}, {13, 56, 74, 0x07},
    {21, 7, 7, 0x0B}, {21, 8, 17, 0x07}, {21, 18, 26, 0x0E}, {21, 27, 68, 0x07}, {21, 69, 69, 0x0B},
};

// Which cells the exit screen draws into: the logo or a text line.
bool InText(int x, int y) {
    switch (y) {
    case 9: return x >= 13 && x <= 69;
    case 11:
    case 13: return x >= 5 && x <= 74;
    case 21: return x >= 7 && x <= 69;
    default: return y >= 15 && y <= 19 && x >= 5 && x <= 80;
    }
}

class ExitScreen : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        StartScreen(GetParam(), 25);
        ShowExitScreen();
    }
    int LogoLeft() const { return GetParam() == 80 ? 0 : 26; }
};

INSTANTIATE_TEST_SUITE_P(Widths, ExitScreen, ::testing::Values(80, 132),
                         [](const auto& info) { return std::to_string(info.param) + "Columns"; });

TEST_P(ExitScreen, TheLogoIsCopiedIntoRows1To8) {
    EXPECT_EQ(ExitLogoLeft(), LogoLeft());
    for (int k = 0; k < ExitLogoRows; ++k) {
        for (int i = 0; i < ExitLogoRowBytes; ++i) {
            ASSERT_EQ(VideoPeek(CellByte(LogoLeft() + 1, k + 1) + static_cast<std::size_t>(i)), ExitLogo[k][i])
                << "logo row " << k << " byte " << i;
        }
    }
}

TEST_P(ExitScreen, TheTextStaysAtItsColumnsWhateverTheWidth) {
    EXPECT_EQ(CellsText(13, 69, 9), "This nodelist browser is freeware: share it with friends.");
    EXPECT_EQ(CellsText(46, 54, 11), " Morvane ");
    EXPECT_EQ(CellsText(5, 13, 13), "Morvane's");
    EXPECT_EQ(CellsText(30, 55, 13), "data-communication program");
    EXPECT_EQ(CellsText(18, 26, 21), " Morvane ");
    // Each line ends where its length says.
    EXPECT_NE(CharAt(69, 9), ' ');
    EXPECT_NE(CharAt(74, 11), ' ');
    EXPECT_NE(CharAt(74, 13), ' ');
    EXPECT_NE(CharAt(5, 11), ' ');
    EXPECT_NE(CharAt(5, 13), ' ');
}

TEST_P(ExitScreen, TheTextLinesHaveTheirColours) {
    for (const Span& s : TextSpans) {
        for (int x = s.x1; x <= s.x2; ++x) {
            EXPECT_EQ(AttrAt(x, s.y), s.attr) << "column " << x << " row " << s.y;
        }
    }
    EXPECT_EQ(CharAt(7, 21), 0xFE);
    EXPECT_EQ(CharAt(69, 21), 0xFE);
}

TEST_P(ExitScreen, TheFeatureListHasTwoColumnsOfFiveWithLightCyanBullets) {
    for (int y = 15; y <= 19; ++y) {
        EXPECT_EQ(CharAt(5, y), 0xFE) << "row " << y;
        EXPECT_EQ(CharAt(41, y), 0xFE) << "row " << y;
        EXPECT_EQ(AttrAt(5, y), 0x0B) << "row " << y;
        EXPECT_EQ(AttrAt(41, y), 0x0B) << "row " << y;
        EXPECT_NE(CharAt(7, y), ' ') << "row " << y;
        EXPECT_NE(CharAt(43, y), ' ') << "row " << y;
        for (int x = 6; x <= 80; ++x) {
            if (x == 41) continue;
            const bool written = CharAt(x, y) != ' ' || x < 41;
            if (written) {
                EXPECT_EQ(AttrAt(x, y), 0x03) << "column " << x << " row " << y;
            }
        }
    }
}

// The recoloured ranges stress whole words: no letter of a stressed word
// is left outside its range.
TEST_P(ExitScreen, TheHighlightedRangesCoverWholeWords) {
    const Span ranges[] = {{11, 46, 54, 0}, {13, 5, 13, 0}, {13, 30, 55, 0}, {21, 18, 26, 0}};
    auto letter = [](int x, int y) { return x >= 1 && std::isalnum(static_cast<unsigned char>(CharAt(x, y))) != 0; };
    for (const Span& r : ranges) {
        // A range's edge never falls inside a word.
        EXPECT_FALSE(letter(r.x1 - 1, r.y) && letter(r.x1, r.y)) << "row " << r.y << " column " << r.x1;
        EXPECT_FALSE(letter(r.x2, r.y) && letter(r.x2 + 1, r.y)) << "row " << r.y << " column " << r.x2;
        EXPECT_NE(CellsText(r.x1, r.x2, r.y).find_first_not_of(' '), std::string::npos);
    }
}

TEST_P(ExitScreen, EverythingElseIsBlankInLightGrey) {
    const int cols = GetParam();
    for (int y = 1; y <= 25; ++y) {
        for (int x = 1; x <= cols; ++x) {
            const bool logo = y <= ExitLogoRows && x > LogoLeft() && x <= LogoLeft() + ExitLogoCols;
            if (logo) continue;
            if (InText(x, y) && CharAt(x, y) != ' ') continue;
            ASSERT_EQ(CharAt(x, y), ' ') << "column " << x << " row " << y;
            if (!InText(x, y)) {
                ASSERT_EQ(AttrAt(x, y), 0x07) << "column " << x << " row " << y;
            }
        }
    }
    // At 80 columns the logo leaves column 80 of its rows blank; at 132 it
    // leaves columns 1 to 26 and 106 to 132.
    for (int y = 1; y <= ExitLogoRows; ++y) {
        if (cols == 80) {
            EXPECT_EQ(CharAt(80, y), ' ');
            EXPECT_EQ(AttrAt(80, y), 0x07);
        } else {
            EXPECT_EQ(CellsText(1, 26, y), std::string(26, ' '));
            EXPECT_EQ(CellsText(106, 132, y), std::string(27, ' '));
        }
    }
}

TEST_P(ExitScreen, LeavesAVisibleCursorInColumn1OfRow23) {
    EXPECT_EQ(ConsoleCursorColumn(), 1);
    EXPECT_EQ(ConsoleCursorRow(), 23);
    EXPECT_EQ(BiosCursorCol(), 0);
    EXPECT_EQ(BiosCursorRow(), 22);
    std::uint8_t start = 0, end = 0;
    GetCursorShape(start, end);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 7);
}

TEST(ExitLogo, UsesOnlyBlockCharactersAndFourAttributes) {
    bool used[4] = {};
    const std::uint8_t attrs[4] = {0x07, 0x08, 0x0F, 0x78};
    for (const ExitLogoRow& row : ExitLogo) {
        for (int c = 0; c < ExitLogoCols; ++c) {
            const std::uint8_t ch = row[2 * c], attr = row[2 * c + 1];
            EXPECT_TRUE(ch == 0x20 || ch == 0xB0 || ch == 0xB1 || ch == 0xB2 || ch == 0xDB || ch == 0xDC ||
                        ch == 0xDF)
                << "character " << int(ch);
            bool known = false;
            for (int i = 0; i < 4; ++i) {
                if (attr == attrs[i]) used[i] = known = true;
            }
            EXPECT_TRUE(known) << "attribute " << int(attr);
        }
    }
    for (bool u : used) EXPECT_TRUE(u);
}

struct LeftCase {
    int cols, half, left;
};

TEST(ExitLogo, LeftColumnIsCentredAndNeverOffTheRow) {
    const LeftCase cases[] = {
        {80, 40, 0}, {132, 66, 26}, {200, 100, 60}, {200, 127, 87},
        {80, 20, 0},   // a 40-column mode: from the first cell of the row
        {80, 60, 1},   // never beyond the right edge
    };
    StartScreen(80, 25);
    for (const LeftCase& c : cases) {
        Video().ScreenCols = static_cast<std::uint8_t>(c.cols);
        Video().HalfScreenCols = static_cast<std::uint8_t>(c.half);
        EXPECT_EQ(ExitLogoLeft(), c.left) << c.cols << " columns, half " << c.half;
    }
    Video().ScreenCols = 80;
    Video().HalfScreenCols = 40;
}

TEST(ExitLogo, AHalfWidthBelow40DrawsFromColumn1) {
    StartScreen(80, 25);
    Video().HalfScreenCols = 20;
    ShowExitScreen();
    for (int i = 0; i < ExitLogoRowBytes; ++i) {
        ASSERT_EQ(VideoPeek(CellByte(1, 2) + static_cast<std::size_t>(i)), ExitLogo[1][i]) << "byte " << i;
    }
    Video().HalfScreenCols = 40;
}

}  // namespace
