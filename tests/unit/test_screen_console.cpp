// Video start-up geometry and the console: text window, cursor, output
// with wrapping and scrolling, and the speaker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Writes through the console calls and reads back cells, attributes, cursor and window corners.
// The tests set a text window and often an attribute in the shared TextConsole() state, send text,
// then compare the screen. Two ways of counting meet here: SetTextWindow, MoveCursor and CharAt
// count from 1, while the BIOS cursor and the packed window corners count from 0, with the row in
// the high byte and the column in the low byte. A substr on a row therefore starts at the column
// minus 1.
void StartScreen(int cols, int rows) { StartWindowStack(cols, rows); }

TEST(VideoStart, ScreenUnitStartsWithTheMixedCornerFramesAndNoOrigin) {
    // The origin starts out dirty so that the zeros below prove a reset and not merely untouched
    // fields.
    WindowOrigin().WindowRelative = true;
    WindowOrigin().OriginX = 5;
    WindowOrigin().OriginY = 6;
    // In code page 850 the byte 0xD5 is a letter, not a mixed corner, so the frame check below
    // also shows that this value did not decide the frames.
    DosCompat().CodePage = 850;
    InitScreenUnit();
    // Its code page is one with the mixed single and double corners.
    InitWindowStack();
    EXPECT_EQ(OpenWindows().FrameStyles[3][0], 0xD5);
    EXPECT_EQ(Video().VideoMode, 3);
    EXPECT_FALSE(WindowOrigin().WindowRelative);
    EXPECT_EQ(WindowOrigin().OriginX, 0);
    EXPECT_EQ(WindowOrigin().OriginY, 0);
}

TEST(VideoStart, TheTerminalSizeGivesTheScreenSize) {
    struct Case {
        int termCols, termRows;
        // half comes from the reported columns, held to 255 but not yet to the 80 to 200 limit:
        // 250 gives 125 although the screen is 200 wide, and 300 gives 255 / 2 = 127.
        int cols, rows, half;
    };
    const std::vector<Case> cases = {
        {80, 25, 80, 25, 40},     // the PC screen
        {80, 24, 80, 24, 40},     // the classic terminal height is kept
        {132, 43, 132, 43, 66},   //
        {80, 50, 80, 50, 40},     //
        {40, 25, 80, 25, 20},     // half the reported columns, before the limit
        {81, 23, 81, 25, 40},     // below 24 rows the limit applies
        {250, 120, 200, 100, 125},
        {300, 256, 200, 25, 127},   // 255 + 1 kept to a byte is 0, raised to 25
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.termCols) + "x" + std::to_string(c.termRows));
        StartScreen(c.termCols, c.termRows);
        EXPECT_EQ(Video().ScreenCols, c.cols);
        EXPECT_EQ(Video().ScreenRows, c.rows);
        EXPECT_EQ(Video().HalfScreenCols, c.half);
        EXPECT_EQ(VideoCols(), c.cols);
        EXPECT_EQ(VideoRows(), c.rows);
        EXPECT_EQ(TextConsole().ConsoleColumns, c.cols);
        EXPECT_EQ(TextConsole().ConsoleRows, c.rows);
        EXPECT_EQ(TextConsole().WindowTopLeft, 0);
        // Both corners are inclusive and count from 0, so 80 x 25 gives (24 << 8) | 79 = 0x184F.
        EXPECT_EQ(TextConsole().WindowBottomRight, ((c.rows - 1) << 8) | (c.cols - 1));
        EXPECT_EQ(DosCompat().EightLineFont, c.rows > 25);
    }
}

class Console : public ::testing::Test {
protected:
    void SetUp() override { StartScreen(80, 25); }
};

TEST_F(Console, OutputWrapsAtTheRightEdgeOfTheTextWindow) {
    SetTextWindow(10, 5, 14, 7);   // 5 columns, 3 rows
    TextConsole().TextAttribute = 0x1E;
    // Five letters fill the first row and three go to the second, which leaves the cursor at
    // window column 4, row 2.
    ConsoleOutput("abcdefgh");
    EXPECT_EQ(RowText(5).substr(9, 5), "abcde");
    EXPECT_EQ(RowText(6).substr(9, 5), "fgh  ");
    EXPECT_EQ(AttrAt(12, 6), 0x1E);
    // Column 15 is the first one right of the window; a blank there shows that the wrap came at
    // the window's edge.
    EXPECT_EQ(CharAt(15, 5), ' ');
    EXPECT_EQ(ConsoleCursorColumn(), 4);
    EXPECT_EQ(ConsoleCursorRow(), 2);
}

TEST_F(Console, LineFeedAtTheBottomScrollsOnlyTheTextWindow) {
    // Each row is filled with its own letter, 'a' + y % 26, so row 5 holds f and row 6 holds g. No
    // two of the 25 rows match, and a scroll that reached outside the window would show.
    for (int y = 1; y <= 25; ++y) WriteAtAttr(1, static_cast<std::uint8_t>(y), 0x07, std::string(80, 'a' + y % 26));
    std::string row4 = RowText(4), row8 = RowText(8);
    SetTextWindow(10, 5, 14, 7);
    TextConsole().TextAttribute = 0x30;
    ClearTextWindow();
    ConsoleOutputLine("one");
    ConsoleOutputLine("two");
    // This line fills the bottom row, so its line feed scrolls "one" out and leaves an empty third
    // row for "four".
    ConsoleOutputLine("thre");
    ConsoleOutput("four");
    EXPECT_EQ(RowText(5).substr(9, 5), "two  ");
    EXPECT_EQ(RowText(6).substr(9, 5), "thre ");
    EXPECT_EQ(RowText(7).substr(9, 5), "four ");
    EXPECT_EQ(ConsoleCursorRow(), 3);
    EXPECT_EQ(ConsoleCursorColumn(), 5);
    // Past the right edge of the bottom row the window scrolls; writing its
    // last cell wraps and scrolls at once.
    ConsoleOutput("56789X");
    // The 5 fills the last cell and scrolls, leaving "thre", "four5" and a blank row. Then 6789X
    // fills that row and scrolls again, so "thre" goes out and the bottom row is blank once more.
    EXPECT_EQ(RowText(5).substr(9, 5), "four5");
    EXPECT_EQ(RowText(6).substr(9, 5), "6789X");
    EXPECT_EQ(RowText(7).substr(9, 5), "     ");
    EXPECT_EQ(AttrAt(14, 7), 0x30);   // the new row is blank in the text attribute
    // Around the window nothing moved.
    EXPECT_EQ(RowText(4), row4);
    EXPECT_EQ(RowText(8), row8);
    EXPECT_EQ(RowText(5).substr(0, 9), std::string(9, 'f'));
    EXPECT_EQ(CharAt(15, 6), 'g');
    EXPECT_EQ(ConsoleCursorRow(), 3);
    EXPECT_EQ(ConsoleCursorColumn(), 1);
}

TEST_F(Console, CarriageReturnLineFeedAndBackspace) {
    SetTextWindow(21, 3, 40, 10);
    ConsoleOutput("abc\ndef");   // a line feed alone keeps the column
    EXPECT_EQ(RowText(3).substr(20, 3), "abc");
    EXPECT_EQ(RowText(4).substr(20, 6), "   def");
    ConsoleOutput("\rX");
    EXPECT_EQ(CharAt(21, 4), 'X');
    // After the X the cursor is at column 2: the first backspace reaches column 1, the other two
    // have no effect, and Y replaces X.
    ConsoleOutput("\b\b\bY");   // no further left than the window's edge
    EXPECT_EQ(CharAt(21, 4), 'Y');
    EXPECT_EQ(CharAt(20, 4), ' ');
    ConsoleOutput("\a");   // a bell writes nothing
    // The cursor stood on this cell when the bell arrived, so a bell drawn as a character would
    // show here.
    EXPECT_EQ(CharAt(22, 4), ' ');
    EXPECT_EQ(ConsoleCursorColumn(), 2);
}

TEST_F(Console, NumbersAndLinesInsideAWindow) {
    OpenWindow(10, 5, 30, 12, 0x1B, 0x17, 1, 0, 0x1B, "");
    ConsoleOutputNumber(-1234);
    ConsoleOutputLine(" done");
    ConsoleOutputNumber(0);
    // The frame takes column 10 and row 5, so the interior starts at column 11, row 6. The number
    // adds no line break of its own, which is why " done" follows it and 0 comes one row lower.
    EXPECT_EQ(RowText(6).substr(10, 10), "-1234 done");
    EXPECT_EQ(CharAt(11, 7), '0');
    EXPECT_EQ(AttrAt(11, 7), 0x17);
    CloseWindow();
}

TEST_F(Console, SetTextWindowChecksItsCorners) {
    struct Case {
        std::uint8_t x1, y1, x2, y2;
    };
    // In order: right edge before left, bottom above top, past column 80, past row 25, column 0,
    // row 0.
    const std::vector<Case> refused = {{5, 5, 4, 10}, {5, 10, 10, 9}, {1, 1, 81, 25}, {1, 1, 80, 26}, {0, 1, 10, 10},
                                       {1, 0, 10, 10}};
    // A valid window comes first, because a refused call must leave both of its corners as they
    // were.
    SetTextWindow(2, 3, 20, 10);
    std::uint16_t topLeft = TextConsole().WindowTopLeft, bottomRight = TextConsole().WindowBottomRight;
    for (const Case& c : refused) {
        SetTextWindow(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(TextConsole().WindowTopLeft, topLeft);
        EXPECT_EQ(TextConsole().WindowBottomRight, bottomRight);
    }
    SetTextWindow(1, 1, 80, 25);
    EXPECT_EQ(TextConsole().WindowBottomRight, (24 << 8) | 79);
    SetTextWindow(7, 7, 7, 7);   // one cell is a window
    EXPECT_EQ(TextConsole().WindowTopLeft, (6 << 8) | 6);
    // Setting a window also moves the cursor to its top left cell, here column 7, which is 6 from
    // 0.
    EXPECT_EQ(BiosCursorCol(), 6);
}

TEST_F(Console, MoveCursorIsWindowRelativeAndIgnoredOutside) {
    SetTextWindow(11, 6, 30, 15);
    MoveCursor(3, 4);
    // Window column 3 is screen column 11 + 3 - 1 = 13, or 12 from 0; row 4 is 6 + 4 - 1 = 9, or 8
    // from 0.
    EXPECT_EQ(BiosCursorCol(), 12);
    EXPECT_EQ(BiosCursorRow(), 8);
    EXPECT_EQ(ConsoleCursorColumn(), 3);
    EXPECT_EQ(ConsoleCursorRow(), 4);
    // The window has 20 columns and 10 rows, so every pair is just one step outside; 20, 10
    // further down is the last cell that is accepted.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {21, 1}, {1, 11}}) {
        MoveCursor(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y));
        EXPECT_EQ(ConsoleCursorColumn(), 3);
        EXPECT_EQ(ConsoleCursorRow(), 4);
    }
    MoveCursor(20, 10);
    EXPECT_EQ(BiosCursorCol(), 29);
    EXPECT_EQ(BiosCursorRow(), 14);
}

TEST_F(Console, ClearTextWindowBlanksOnlyTheWindow) {
    for (int y = 1; y <= 25; ++y) WriteAtAttr(1, static_cast<std::uint8_t>(y), 0x07, std::string(80, '#'));
    SetTextWindow(5, 5, 9, 6);
    MoveCursor(3, 2);
    TextConsole().TextAttribute = 0x47;
    ClearTextWindow();
    // The seven characters are columns 4 to 10, one more on either side than the window's 5 to 9.
    EXPECT_EQ(RowText(5).substr(3, 7), "#     #");
    EXPECT_EQ(RowText(6).substr(3, 7), "#     #");
    EXPECT_EQ(RowText(4), std::string(80, '#'));
    EXPECT_EQ(RowText(7), std::string(80, '#'));
    EXPECT_EQ(AttrAt(5, 5), 0x47);
    EXPECT_EQ(AttrAt(4, 5), 0x07);
    EXPECT_EQ(ConsoleCursorColumn(), 1);
    EXPECT_EQ(ConsoleCursorRow(), 1);
}

TEST_F(Console, OutputOnTheBiosPathGivesTheSameScreen) {
    SetTextWindow(10, 5, 14, 7);
    TextConsole().TextAttribute = 0x2F;
    // The text wraps, scrolls and breaks a line in a 5 x 3 window: it ends as "klmno", "pq" and
    // "xyz", the first ten letters having scrolled out.
    ConsoleOutput("abcdefghijklmnopq\r\nxyz");
    std::string direct = ScreenBytes();
    std::uint8_t col = BiosCursorCol(), row = BiosCursorRow();

    StartScreen(80, 25);
    TextConsole().UseDirectVideo = false;
    SetTextWindow(10, 5, 14, 7);
    TextConsole().TextAttribute = 0x2F;
    ConsoleOutput("abcdefghijklmnopq\r\nxyz");
    EXPECT_EQ(ScreenBytes(), direct);
    EXPECT_EQ(BiosCursorCol(), col);
    EXPECT_EQ(BiosCursorRow(), row);
    // The flag is shared state, so it is put back for the tests that follow.
    TextConsole().UseDirectVideo = true;
}

TEST_F(Console, KeyboardIsEnhanced) { EXPECT_TRUE(EnhancedKeyboard()); }

TEST_F(Console, TheSpeakerAndTheBellCharacterRingTheTerminalBell) {
    struct Case {
        std::uint16_t hz;
        std::uint32_t bells;
    };
    // 19 and 18 stand on either side of the limit: 19 Hz still rings, 18 Hz does not.
    const std::vector<Case> cases = {{1000, 1}, {19, 1}, {18, 0}, {0, 0}};
    for (const Case& c : cases) {
        // The count keeps growing across cases, so only the difference is compared.
        std::uint32_t before = BellsRung();
        SpeakerOn(c.hz);
        SpeakerOff();
        EXPECT_EQ(BellsRung() - before, c.bells) << c.hz;
    }
    std::uint32_t before = BellsRung();
    ConsoleOutput("\a\a");
    EXPECT_EQ(BellsRung() - before, 2u);
}

}  // namespace
