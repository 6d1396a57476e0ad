// Screen primitives on the headless text screen, on both the direct path
// and the BIOS path.
#include <gtest/gtest.h>

#include <string>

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

// Draws single cells, runs, strings and rectangles on an 80 x 25 screen and reads back characters,
// attributes and the cursor. The Primitives tests run once on the direct path and once on the BIOS
// path, with the same expected cells for both; BiosPath and DirectPath then check where the two
// differ, in what happens to the cursor. The WindowCut tests open a window first, because text is
// then cut at that window's saved rectangle and not just at the screen's edge. Drawing coordinates
// count from 1, the BIOS cursor from 0.
void StartScreen(int cols, int rows) { StartWindowStack(cols, rows); }

// Each case runs on the direct path (true) and on the BIOS path (false).
class Primitives : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        StartScreen(80, 25);
        // Set after the screen has started, so that the parameter has the last word on the path.
        TextConsole().UseDirectVideo = GetParam();
    }
};

// The suffix tells in the test's name which of the two paths failed.
INSTANTIATE_TEST_SUITE_P(BothPaths, Primitives, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Direct" : "Bios"; });

TEST_P(Primitives, WriteAtIsCutAtTheRightEdgeOfTheScreen) {
    TextConsole().TextAttribute = 0x1E;
    WriteAt(78, 3, "0123456789");
    // Columns 78 to 80 take the first three characters and the other seven are dropped.
    EXPECT_EQ(RowText(3).substr(77), "012");
    EXPECT_EQ(AttrAt(78, 3), 0x1E);
    EXPECT_EQ(AttrAt(80, 3), 0x1E);
    EXPECT_EQ(AttrAt(77, 3), 0x07);
    // Nothing of the overflow lands on the next row.
    EXPECT_EQ(RowText(4), std::string(80, ' '));
    EXPECT_EQ(AttrAt(1, 4), 0x07);
}

TEST_P(Primitives, WriteAtWithAnEmptyStringOrOutsideTheScreenWritesNothing) {
    std::string before = ScreenBytes();
    std::uint8_t col = BiosCursorCol(), row = BiosCursorRow();
    WriteAt(5, 5, "");
    WriteAt(81, 5, "abc");
    WriteAt(1, 26, "abc");
    WriteAt(0, 3, "abc");
    WriteAt(3, 0, "abc");
    // On the BIOS path a write moves the cursor, so an unmoved cursor shows that these calls gave
    // up before touching a cell.
    EXPECT_EQ(BiosCursorCol(), col);
    EXPECT_EQ(BiosCursorRow(), row);
    // Cells right of the last column are outside too, not in the next row.
    WriteCellAttr(81, 3, 0x4F);
    WriteRun(81, 3, 'r', 5);
    // A rectangle that starts inside is cut and not refused: of columns 79 to 90, it colours 79
    // and 80.
    FillAttr(79, 3, 90, 3, 0x4F);
    // A read outside the screen gives 0, not the first cell of the next row.
    EXPECT_EQ(ReadCellChar(81, 3), 0);
    EXPECT_EQ(AttrAt(79, 3), 0x4F);
    EXPECT_EQ(AttrAt(80, 3), 0x4F);
    // The two coloured cells get their old attribute back, so the comparison of the whole screen
    // can show that the other calls wrote nothing.
    WriteCellAttr(79, 3, 0x07);
    WriteCellAttr(80, 3, 0x07);
    EXPECT_EQ(ScreenBytes(), before);
}

TEST_P(Primitives, WriteRunOfZeroWritesNothingAndALongRunGoesOnInTheNextRow) {
    std::string before = ScreenBytes();
    TextConsole().TextAttribute = 0x4F;
    WriteRun(10, 10, 'x', 0);
    EXPECT_EQ(ScreenBytes(), before);

    // Unlike WriteAt, a run is not cut at the right edge: 80 characters fill row 2 and the other
    // 20 go on in row 3.
    WriteRun(1, 2, '#', 100);
    EXPECT_EQ(RowText(2), std::string(80, '#'));
    EXPECT_EQ(RowText(3), std::string(20, '#') + std::string(60, ' '));
    EXPECT_EQ(AttrAt(20, 3), 0x4F);
    EXPECT_EQ(AttrAt(21, 3), 0x07);
}

TEST_P(Primitives, WriteRunPastTheLastCellIsDropped) {
    TextConsole().TextAttribute = 0x70;
    WriteRun(75, 25, '*', 200);
    // Row 25 has no next row, so 6 of the 200 characters fit, in columns 75 to 80.
    EXPECT_EQ(RowText(25), std::string(74, ' ') + std::string(6, '*'));
    EXPECT_EQ(RowText(24), std::string(80, ' '));
    // The screen's memory is exactly 4000 bytes, which leaves no spare room behind the last cell
    // for a longer run.
    EXPECT_EQ(VideoMemorySize(), 80u * 25 * 2);
}

TEST_P(Primitives, FillRectSwapsReversedCornersToTheSmallerOneAndSetsTheAttribute) {
    TextConsole().TextAttribute = 0x07;
    std::string before = ScreenBytes();
    // The reversed corners are not exchanged: 10, 5 to 3, 2 shrinks to the single cell 3, 2 and
    // does not fill the rectangle between them.
    FillRect(10, 5, 3, 2, 0x2A, 'Q');
    EXPECT_EQ(TextConsole().TextAttribute, 0x2A);
    EXPECT_EQ(CharAt(3, 2), 'Q');
    EXPECT_EQ(AttrAt(3, 2), 0x2A);
    std::string after = ScreenBytes();
    int changed = 0;
    for (std::size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i];
    EXPECT_EQ(changed, 2);   // one cell: its character and its attribute

    FillRect(2, 2, 4, 3, 0x31, '.');
    EXPECT_EQ(RowText(2).substr(0, 5), " ... ");
    EXPECT_EQ(RowText(3).substr(0, 5), " ... ");
    EXPECT_EQ(RowText(4).substr(0, 5), "     ");
}

TEST_P(Primitives, FillAttrKeepsCharactersAndDoesNothingForReversedCorners) {
    WriteAtAttr(1, 1, 0x07, "abcdef");
    WriteAtAttr(1, 2, 0x07, "ghijkl");
    std::string before = ScreenBytes();
    // First only the columns are reversed, then only the rows; either is enough for FillAttr to do
    // nothing, where FillRect would still fill a cell.
    FillAttr(4, 1, 2, 2, 0x5E);
    FillAttr(2, 2, 4, 1, 0x5E);
    EXPECT_EQ(ScreenBytes(), before);

    FillAttr(2, 1, 4, 2, 0x5E);
    EXPECT_EQ(RowText(1).substr(0, 6), "abcdef");
    EXPECT_EQ(RowText(2).substr(0, 6), "ghijkl");
    for (int y = 1; y <= 2; ++y) {
        EXPECT_EQ(AttrAt(1, y), 0x07);
        for (int x = 2; x <= 4; ++x) EXPECT_EQ(AttrAt(x, y), 0x5E) << x << "," << y;
        EXPECT_EQ(AttrAt(5, y), 0x07);
    }
}

TEST_P(Primitives, WindowRelativeCoordinatesAreShiftedButTheHardwareCursorIsNot) {
    WindowOrigin().WindowRelative = true;
    WindowOrigin().OriginX = 10;
    WindowOrigin().OriginY = 4;
    WriteCellAttr(1, 1, 0x4E);
    EXPECT_EQ(AttrAt(11, 5), 0x4E);
    EXPECT_EQ(AttrAt(1, 1), 0x07);
    EXPECT_EQ(ReadCellAttr(1, 1), 0x4E);
    // The offset includes the origin: 1, 1 becomes column 11, row 5, so (4 * 80 + 10) * 2 = 660.
    EXPECT_EQ(CellOffset(1, 1), ((5 - 1) * 80 + 11 - 1) * 2);
    // The hardware cursor takes screen coordinates even in window-relative mode, so 1, 1 stays the
    // top left cell of the screen.
    PlaceHardwareCursor(1, 1);
    EXPECT_EQ(BiosCursorCol(), 0);
    EXPECT_EQ(BiosCursorRow(), 0);
}

TEST_P(Primitives, TheOriginShiftWrapsInEightBits) {
    // Written before the origin is set, so the Z lands at screen column 4.
    WriteAtAttr(4, 3, 0x07, "Z");
    WindowOrigin().WindowRelative = true;
    WindowOrigin().OriginX = 250;
    WindowOrigin().OriginY = 0;
    EXPECT_EQ(ReadCellChar(10, 3), 'Z');   // 10 + 250 = 260, which is column 4
}

TEST_P(Primitives, ReadingAndWritingCellsKeepTheOtherByte) {
    WriteAtAttr(7, 7, 0x1F, "k");
    EXPECT_EQ(ReadCellChar(7, 7), 'k');
    EXPECT_EQ(ReadCellAttr(7, 7), 0x1F);
    WriteCellAttr(7, 7, 0x62);
    EXPECT_EQ(CharAt(7, 7), 'k');
    EXPECT_EQ(AttrAt(7, 7), 0x62);
}

TEST_P(Primitives, ClearScreenBlanksInTheTextAttributeAndHomesTheCursor) {
    WriteAtAttr(30, 12, 0x4F, "text");
    // The cursor is moved away first, so that finding it at 0, 0 afterwards means the clear took
    // it there.
    BiosSetCursorPos(40, 20);
    TextConsole().TextAttribute = 0x17;
    ClearScreen();
    for (int y = 1; y <= 25; ++y) {
        EXPECT_EQ(RowText(y), std::string(80, ' '));
        EXPECT_EQ(AttrAt(1, y), 0x17);
        EXPECT_EQ(AttrAt(80, y), 0x17);
    }
    EXPECT_EQ(BiosCursorCol(), 0);
    EXPECT_EQ(BiosCursorRow(), 0);
}

TEST(BiosPath, LeavesTheCursorOnTheLastCellTouched) {
    StartScreen(80, 25);
    TextConsole().UseDirectVideo = false;
    ReadCellChar(12, 9);
    EXPECT_EQ(BiosCursorCol(), 11);
    EXPECT_EQ(BiosCursorRow(), 8);
    WriteAt(3, 4, "abcd");
    EXPECT_EQ(BiosCursorCol(), 5);   // column 6, the "d"
    EXPECT_EQ(BiosCursorRow(), 3);
    WriteRun(20, 6, '-', 10);   // a run leaves the cursor where it starts
    EXPECT_EQ(BiosCursorCol(), 19);
    EXPECT_EQ(BiosCursorRow(), 5);
    WindowOrigin().WindowRelative = true;
    WindowOrigin().OriginX = 10;
    WindowOrigin().OriginY = 4;
    WriteCellAttr(2, 2, 0x30);
    // The cursor follows the shifted cell: column 2 + 10 = 12 and row 2 + 4 = 6, each one less
    // from 0.
    EXPECT_EQ(BiosCursorCol(), 11);
    EXPECT_EQ(BiosCursorRow(), 5);
    // The origin and the path are shared by all tests in the program, so both go back to their
    // usual values.
    WindowOrigin().WindowRelative = false;
    WindowOrigin().OriginX = WindowOrigin().OriginY = 0;
    TextConsole().UseDirectVideo = true;
}

TEST(DirectPath, LeavesTheCursorAlone) {
    StartScreen(80, 25);
    BiosSetCursorPos(5, 5);
    ReadCellChar(12, 9);
    WriteAt(3, 4, "abcd");
    WriteRun(20, 6, '-', 10);
    EXPECT_EQ(BiosCursorCol(), 5);
    EXPECT_EQ(BiosCursorRow(), 5);
}

TEST(CursorShape, HideNormalAndReadBack) {
    StartScreen(80, 25);
    std::uint8_t start = 0, end = 0;
    HideCursor();
    GetCursorShape(start, end);
    // A hidden cursor is a shape whose start line lies past its end line.
    EXPECT_EQ(start, 14);
    EXPECT_EQ(end, 0);

    SetCursorShape(0x20 | 6, 7);   // the cursor-off bit is not part of the line
    GetCursorShape(start, end);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(end, 7);

    NormalCursor();
    GetCursorShape(start, end);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 7);

    DosCompat().AdapterType = VideoAdapter::MDA;
    DosCompat().EightLineFont = false;
    NormalCursor();
    GetCursorShape(start, end);
    EXPECT_EQ(start, 11);
    EXPECT_EQ(end, 13);
    DosCompat().EightLineFont = true;
    NormalCursor();
    GetCursorShape(start, end);
    EXPECT_EQ(start, 5);
    DosCompat().AdapterType = VideoAdapter::VGA;
    DosCompat().EightLineFont = false;
}

class WindowCut : public ::testing::Test {
protected:
    void SetUp() override { StartScreen(80, 25); }
};

TEST_F(WindowCut, ASeparatorFromTheLeftFrameToTheRightFrameStaysWhole) {
    OpenWindow(10, 5, 30, 12, 0x1B, 0x17, 1, 0, 0x1B, "");
    std::string separator = "\xC3" + std::string(19, '\xC4') + "\xB4";   // 21 columns, 10 to 30
    // Window column 0 is the left frame and column 20 the right one, so all 21 characters fit when
    // the cut falls after the frame column and not before it.
    WriteAt(0, 3, separator);
    EXPECT_EQ(RowText(8).substr(9, 21), separator);   // window row 3 is screen row 8
    EXPECT_EQ(CharAt(31, 8), ' ');
    // A longer text stops at the right frame column.
    WriteAt(15, 4, "0123456789");
    // Window column 15 is screen column 25, so six characters fit up to column 30, the last of
    // them over the frame itself.
    EXPECT_EQ(RowText(9).substr(24, 7), "012345 ");
}

TEST_F(WindowCut, TheCutIncludesTheShadowColumnOfTheSavedRectangle) {
    OpenWindow(10, 5, 30, 12, 0x1B, 0x17, 1, 1, 0x1B, "");
    // The shadow widens the saved rectangle by one column, from 30 to 31. The newest window's
    // entry is found at the index WindowDepth.
    ASSERT_EQ(OpenWindows().WindowStack[OpenWindows().WindowDepth].Right, 31);
    WriteAt(20, 2, "ABCDEFGHIJ");   // screen column 30 onward
    EXPECT_EQ(CharAt(30, 7), 'A');
    EXPECT_EQ(CharAt(31, 7), 'B');
    // C would be the first character outside the saved rectangle, where closing the window could
    // not take it away again.
    EXPECT_EQ(CharAt(32, 7), ' ');
}

TEST_F(WindowCut, AWindowAtTheRightEdgeNeverWritesIntoTheNextRow) {
    OpenWindow(40, 5, 80, 12, 0x1B, 0x17, 1, 0, 0x1B, "");
    WriteAt(38, 1, "0123456789");   // screen column 78
    EXPECT_EQ(RowText(6).substr(77), "012");
    // In video memory this cell comes right after column 80 of row 6, so text running over the
    // edge would land here first.
    EXPECT_EQ(CharAt(1, 7), ' ');
}

}  // namespace
