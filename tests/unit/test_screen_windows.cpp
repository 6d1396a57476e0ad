// The window stack: saved rectangles, frames, titles, shadows, origins,
// restoring, the stack's limit and the memory test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fatal.h"
#include "platform/memory.h"
#include "platform/terminal.h"
#include "platform/video_memory.h"
#include "screen/console.h"
#include "screen/primitives.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "tests/support/screen_cells.h"
#include "tests/support/test_support.h"
#include "tests/support/window_stack.h"

using namespace orblex;

namespace {

// A screen full of distinct characters in one attribute, so that a saved
// and restored cell shows where it came from.
void FillPattern(std::uint8_t attribute) {
    for (int y = 1; y <= VideoRows(); ++y)
        for (int x = 1; x <= VideoCols(); ++x) {
            // A cell takes two bytes, the character and then its attribute. On 80 columns cell (3,
            // 2) is the 83rd, so its character lies at (1 * 80 + 3 - 1) * 2 = 164 and its
            // attribute at 165.
            std::size_t at = (static_cast<std::size_t>(y - 1) * VideoCols() + x - 1) * 2;
            // One column further is one letter further and one row down is seven: (1, 1) gives 8,
            // an I, (2, 1) a J and (1, 2) a P. A restore that lands one column or one row off
            // therefore changes the letters.
            VideoPoke(at, static_cast<std::uint8_t>('A' + (x + y * 7) % 26));
            VideoPoke(at + 1, attribute);
        }
}

// The stack, the console and the video memory are reached through global functions and outlive a
// test, so each test restarts them at 80 by 25. Start is separate from SetUp so that a test can
// begin again at another size.
class Windows : public ::testing::Test {
protected:
    void SetUp() override { Start(80, 25); }
    static void Start(int cols, int rows) { StartWindowStack(cols, rows); }
};

namespace {
// The hooks are free functions with no object behind them, so what they record lives here. The log
// keeps its entries between tests, hence the clear before each use.
std::vector<std::string> PointerCalls;
bool PointerWasShown = false;
// Returns the state from before the call, which is what the window keeps in SavedMouseShown. A
// second hide in a row returns false, as the first has already cleared the flag.
bool HideRecorded() {
    PointerCalls.push_back("hide");
    bool was = PointerWasShown;
    PointerWasShown = false;
    return was;
}
// Logs the flag it is handed and not just the call, so the expected list also shows which saved
// state each close passed back.
void RestoreRecorded(bool shown) {
    PointerCalls.push_back(shown ? "show" : "keep hidden");
    PointerWasShown = shown;
}
}  // namespace

TEST_F(Windows, ThePointerIsTakenOffAroundEverySaveAndRestore) {
    // Whoever registers the pointer hooks gets them called: hidden before
    // the cells are saved and before they are put back, then shown as it
    // was when the window opened.
    PointerCalls.clear();
    PointerWasShown = true;
    // With both boxes open the first has saved true and the second false. Closing runs in reverse,
    // so the inner close restores false, "keep hidden", and only the outer one shows the pointer
    // again.
    SetPointerHooks({&HideRecorded, &RestoreRecorded});
    OpenWindow(5, 5, 20, 10, 0x1B, 0x17, 1, 0, 0x1B, "");
    OpenWindow(8, 6, 30, 12, 0x1B, 0x17, 1, 0, 0x1B, "");
    // The stack counts from 1: slot 1 is the first window opened, and WindowDepth is also the
    // index of the top one.
    EXPECT_TRUE(OpenWindows().WindowStack[1].SavedMouseShown);
    EXPECT_FALSE(OpenWindows().WindowStack[2].SavedMouseShown);
    CloseWindow();
    CloseWindow();
    // The hooks stay registered until replaced. Empty ones are set so that the second half, and
    // later tests, run without the recorder.
    SetPointerHooks({});
    const std::vector<std::string> expected = {"hide", "hide", "hide", "keep hidden", "hide", "show"};
    EXPECT_EQ(PointerCalls, expected);
    EXPECT_TRUE(PointerWasShown);
    // Without hooks the windows leave the pointer alone.
    PointerCalls.clear();
    OpenWindow(5, 5, 20, 10, 0x1B, 0x17, 1, 0, 0x1B, "");
    CloseWindow();
    EXPECT_TRUE(PointerCalls.empty());
    EXPECT_FALSE(OpenWindows().WindowStack[1].SavedMouseShown);
}

// InitWindowStack fills FrameStyles according to the code page in force, so the page has to be set
// before each call. Pages 850 and 852 lack the corners that join a single to a double line, so
// there the mixed styles fall back on unmixed ones; page 0 is treated like 437.
TEST_F(Windows, CodePageChoosesTheFrameSet) {
    struct Case {
        std::uint16_t codePage;
        bool setB;
    };
    const std::vector<Case> cases = {{437, false}, {865, false}, {860, false}, {863, false},
                                     {0, false},   {850, true},  {852, true}};
    for (const Case& c : cases) {
        DosCompat().CodePage = c.codePage;
        InitWindowStack();
        // The order of the eight is top left, top right, bottom left, bottom right, horizontal,
        // vertical, then the junction right of a title and the one left of it. Style 1 can be
        // checked against the box drawn in the shadow test, which has 0xDA, 0xBF, 0xC0 and 0xD9 at
        // its corners.
        const std::uint8_t style3A[8] = {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3, 0xC6, 0xB5};
        const std::uint8_t style1[8] = {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3, 0xC3, 0xB4};
        const std::uint8_t style2[8] = {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA, 0xCC, 0xB9};
        const std::uint8_t style7B[8] = {0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0x20, 0xCC, 0xB9};
        const std::uint8_t style4A[8] = {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA, 0xC7, 0xB6};
        const std::uint8_t style7A[8] = {0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0x20, 0xC6, 0xB5};
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE("code page " + std::to_string(c.codePage) + " position " + std::to_string(i + 1));
            EXPECT_EQ(OpenWindows().FrameStyles[1][i], style1[i]);
            EXPECT_EQ(OpenWindows().FrameStyles[2][i], style2[i]);
            // In set B style 3 is the same as style 1 and style 4 the same as style 2, so no
            // separate tables are needed for them.
            EXPECT_EQ(OpenWindows().FrameStyles[3][i], c.setB ? style1[i] : style3A[i]);
            EXPECT_EQ(OpenWindows().FrameStyles[4][i], c.setB ? style2[i] : style4A[i]);
            // Style 7 has the same lines in both sets; only the last two entries, the title
            // junctions, differ.
            EXPECT_EQ(OpenWindows().FrameStyles[7][i], c.setB ? style7B[i] : style7A[i]);
        }
    }
    // The code page is global too. It goes back to 437 before the tables are rebuilt, since the
    // other tests expect set A.
    DosCompat().CodePage = 437;
    InitWindowStack();
}

// The shadow lies outside the box, one column to the right and one row below, and has to be saved
// with it. Box (10, 5)-(30, 12) therefore saves (10, 5)-(31, 13): 22 columns by 9 rows by 2 bytes,
// 396 in all.
TEST_F(Windows, AShadowedBoxSavesTheShadowColumnAndRowAndGreysThem) {
    FillPattern(0x1F);
    std::string before = ScreenBytes();
    OpenWindow(10, 5, 30, 12, 0x1B, 0x17, 1, 1, 0x1B, "");
    ASSERT_EQ(OpenWindows().WindowDepth, 1);
    const SavedWindow& w = OpenWindows().WindowStack[1];
    EXPECT_EQ(w.Left, 10);
    EXPECT_EQ(w.Top, 5);
    EXPECT_EQ(w.Right, 31);
    EXPECT_EQ(w.Bottom, 13);
    EXPECT_EQ(w.Cells.size(), 22u * 9 * 2);
    // Frame on (10,5)-(30,12).
    EXPECT_EQ(CharAt(10, 5), 0xDA);
    EXPECT_EQ(CharAt(30, 5), 0xBF);
    EXPECT_EQ(CharAt(10, 12), 0xC0);
    EXPECT_EQ(CharAt(30, 12), 0xD9);
    EXPECT_EQ(CharAt(20, 5), 0xC4);
    EXPECT_EQ(CharAt(10, 8), 0xB3);
    EXPECT_EQ(CharAt(20, 8), ' ');
    EXPECT_EQ(AttrAt(10, 5), 0x1B);
    EXPECT_EQ(AttrAt(20, 8), 0x17);
    // Shadow: column 31 rows 6..12, row 13 columns 11..31, characters kept.
    for (int y = 6; y <= 12; ++y) EXPECT_EQ(AttrAt(31, y), 0x08) << y;
    for (int x = 11; x <= 31; ++x) EXPECT_EQ(AttrAt(x, 13), 0x08) << x;
    // The shadow starts one row below the top and one column right of the left side. These two
    // corners are inside the saved rectangle but keep their attribute.
    EXPECT_EQ(AttrAt(31, 5), 0x1F);
    EXPECT_EQ(AttrAt(10, 13), 0x1F);
    EXPECT_EQ(AttrAt(32, 8), 0x1F);
    // Only the attribute is changed under the shadow. Cell (31, 9) still has the character from
    // offset (8 * 80 + 30) * 2 = 1340 of the earlier screen.
    EXPECT_EQ(CharAt(31, 9), static_cast<std::uint8_t>(before[((9 - 1) * 80 + 31 - 1) * 2]));
    // The saved cells are the covered ones, row after row.
    EXPECT_EQ(w.Cells.data()[0], static_cast<std::uint8_t>(before[((5 - 1) * 80 + 10 - 1) * 2]));
    // The last two bytes are the final cell, so size - 2 = 394 is its character. It has to match
    // the bottom right corner of the shadow, (31, 13), not that of the box.
    std::size_t last = w.Cells.size() - 2;
    EXPECT_EQ(w.Cells.data()[last], static_cast<std::uint8_t>(before[((13 - 1) * 80 + 31 - 1) * 2]));

    CloseWindow();
    EXPECT_EQ(ScreenBytes(), before);
}

// A shadow right of column 80 has no room, so the rectangle asked for stays as it is and the box
// shrinks inside it to (10, 5)-(79, 11). The row is given up along with the column, although there
// are free rows below row 12.
TEST_F(Windows, ABoxAtTheRightEdgeGivesUpItsShadowColumnAndRow) {
    OpenWindow(10, 5, 80, 12, 0x1B, 0x17, 1, 1, 0x1B, "");
    const SavedWindow& w = OpenWindows().WindowStack[1];
    EXPECT_EQ(w.Right, 80);
    EXPECT_EQ(w.Bottom, 12);
    EXPECT_EQ(CharAt(79, 5), 0xBF);
    EXPECT_EQ(CharAt(79, 11), 0xD9);
    EXPECT_EQ(CharAt(80, 5), ' ');
    EXPECT_EQ(AttrAt(80, 6), 0x08);
    EXPECT_EQ(AttrAt(11, 12), 0x08);
    EXPECT_EQ(AttrAt(10, 12), 0x07);
}

// Type 1 sets 0x08 whatever lies beneath. The type 2 results equal the old attribute & 0x87, which
// drops the background colour and the bright bit: 0x9E gives 0x86 and 0x70 gives 0x00. Types 3 and
// 200 change nothing, yet still take up the extra column and row.
TEST_F(Windows, ShadowTypesChangeAttributesAsTheyShould) {
    struct Case {
        std::uint8_t shadow, under, expected;
    };
    const std::vector<Case> cases = {
        {1, 0x1F, 0x08}, {2, 0x1F, 0x07}, {2, 0x9E, 0x86}, {2, 0x70, 0x00}, {3, 0x1F, 0x1F}, {200, 0x9E, 0x9E},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("shadow " + std::to_string(c.shadow) + " over " + std::to_string(c.under));
        FillPattern(c.under);
        std::string before = ScreenBytes();
        OpenWindow(5, 3, 20, 9, 0x1B, 0x17, 2, c.shadow, 0x1B, "");
        EXPECT_EQ(OpenWindows().WindowStack[1].Right, 21);   // every non-zero type reserves the column and row
        EXPECT_EQ(OpenWindows().WindowStack[1].Bottom, 10);
        EXPECT_EQ(AttrAt(21, 5), c.expected);
        EXPECT_EQ(AttrAt(12, 10), c.expected);
        // The corner belongs to both the shadow's column and its row, and must come out like the
        // rest of it.
        EXPECT_EQ(AttrAt(21, 10), c.expected);
        EXPECT_EQ(CharAt(21, 5), static_cast<std::uint8_t>(before[((5 - 1) * 80 + 21 - 1) * 2]));
        EXPECT_EQ(AttrAt(21, 3), c.under);
        EXPECT_EQ(AttrAt(5, 10), c.under);
        CloseWindow();
        EXPECT_EQ(ScreenBytes(), before);
    }
}

// Counting back from the corner at x2, the right junction is at x2 - 1, the title ends at x2 - 2
// and the left junction is at x2 - L - 2. Two corners and two junctions leave width - 4
// characters: 16 of 20 columns, 1 of 5, none of 4.
TEST_F(Windows, TitlesEndTwoColumnsLeftOfTheCornerBetweenJunctionsAndAreCut) {
    struct Case {
        std::uint8_t x1, x2;
        std::string title;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {10, 40, " Box ", " Box "},
        {10, 29, std::string(30, 'T'), std::string(16, 'T')},   // 20 columns wide: 16 characters
        {10, 13, "Title", ""},                                  // 4 columns wide: nothing, junctions stay
        {10, 14, "Title", "T"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        FillPattern(0x07);
        OpenWindow(c.x1, 5, c.x2, 10, 0x1B, 0x17, 1, 0, 0x4E, c.title);
        int L = static_cast<int>(c.shown.size());
        // The title starts in column x2 - L - 1, and one more is taken off because substr counts
        // from 0. For " Box " with x2 = 40 that is column 34, index 33.
        EXPECT_EQ(RowText(5).substr(c.x2 - L - 1 - 1, L), c.shown);
        EXPECT_EQ(CharAt(c.x2 - L - 2, 5), 0xB4);   // left of the title
        EXPECT_EQ(CharAt(c.x2 - 1, 5), 0xC3);       // right of the title
        EXPECT_EQ(CharAt(c.x2, 5), 0xBF);
        EXPECT_EQ(AttrAt(c.x2 - L - 2, 5), 0x1B);
        EXPECT_EQ(AttrAt(c.x2 - 1, 5), 0x1B);
        // With an empty title column x2 - 2 holds the left junction, which has the frame's
        // attribute and not the title's.
        if (L) {
            EXPECT_EQ(AttrAt(c.x2 - 2, 5), 0x4E);
        }
        EXPECT_EQ(CharAt(c.x1, 5), 0xDA);
        CloseWindow();
    }
    // With style 1 the top line reads ─┤title├┐.
    OpenWindow(10, 5, 30, 10, 0x1B, 0x17, 1, 0, 0x1B, "ab");
    // Index 24 is column 25: one piece of line, the junction in 26, the title in 27 and 28, the
    // junction in 29 and the corner in 30. The literal is split because a and b are hex digits and
    // would be read as part of the escape.
    EXPECT_EQ(RowText(5).substr(24, 6), "\xC4\xB4" "ab\xC3\xBF");
}

// Styles 1 and 5 put the console window inside the frame on all sides, styles 0 and 9 use the
// whole box, and styles 6 and 7 leave out only the top and bottom rows, as their sides are blank.
// For style 6 that is columns 10 to 30 and rows 6 to 11.
TEST_F(Windows, TheOriginAndConsoleWindowFollowTheStyle) {
    struct Case {
        std::uint8_t style;
        int col, row;   // where window cell (1, 1) lies
        std::uint16_t topLeft, bottomRight;
    };
    // Box (10,5)-(30,12); corners as 0-based words, row high, column low.
    const std::vector<Case> cases = {
        {1, 11, 6, (5 << 8) | 10, (10 << 8) | 28}, {5, 11, 6, (5 << 8) | 10, (10 << 8) | 28},
        {0, 10, 5, (4 << 8) | 9, (11 << 8) | 29},  {9, 10, 5, (4 << 8) | 9, (11 << 8) | 29},
        {6, 10, 6, (5 << 8) | 9, (10 << 8) | 29},  {7, 10, 6, (5 << 8) | 9, (10 << 8) | 29},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style));
        OpenWindow(10, 5, 30, 12, 0x1B, 0x17, c.style, 0, 0x1B, "");
        EXPECT_EQ(TextConsole().WindowTopLeft, c.topLeft);
        EXPECT_EQ(TextConsole().WindowBottomRight, c.bottomRight);
        EXPECT_TRUE(WindowOrigin().WindowRelative);
        // The coordinates count from the window's origin while one is open, so the same (1, 1)
        // lands at (11, 6), (10, 5) or (10, 6) depending on the style.
        WriteAtAttr(1, 1, 0x5F, "@");
        EXPECT_EQ(CharAt(c.col, c.row), '@');
        // The BIOS position counts from 0, like the two bytes of the corner word, so they compare
        // directly. It is read after the write, which must not have moved the cursor.
        EXPECT_EQ(BiosCursorCol(), (c.topLeft & 0xFF));   // console cursor at (1, 1)
        EXPECT_EQ(BiosCursorRow(), (c.topLeft >> 8));
        CloseWindow();
    }
    // Style 9 draws the blank frame of style 0.
    OpenWindow(10, 5, 30, 12, 0x1B, 0x17, 9, 0, 0x1B, "");
    EXPECT_EQ(CharAt(10, 5), ' ');
    EXPECT_EQ(CharAt(30, 12), ' ');
    EXPECT_EQ(AttrAt(10, 5), 0x1B);
    // Styles 6 and 7 have blank sides.
    CloseWindow();
    OpenWindow(10, 5, 30, 12, 0x1B, 0x17, 6, 0, 0x1B, "");
    EXPECT_EQ(CharAt(10, 5), 0xC4);
    EXPECT_EQ(CharAt(10, 8), ' ');
    EXPECT_EQ(CharAt(30, 12), 0xC4);
}

// Two nested windows, each opened over a different cursor, shape, attribute and console window.
// Each close must bring back the values in force when that window opened, not those of the start
// or of the other window.
TEST_F(Windows, ClosingRestoresScreenCursorAttributeConsoleWindowAndShape) {
    FillPattern(0x1F);
    SetTextWindow(3, 2, 60, 20);
    // The cursor is counted within the console window, so (7, 4) means the same cell again only if
    // that window is restored as well. Both are checked at the end.
    MoveCursor(7, 4);
    TextConsole().TextAttribute = 0x2C;
    HideCursor();
    std::string before = ScreenBytes();
    std::uint16_t topLeft = TextConsole().WindowTopLeft, bottomRight = TextConsole().WindowBottomRight;

    OpenWindow(10, 5, 40, 15, 0x1B, 0x17, 2, 2, 0x1B, " Outer ");
    EXPECT_EQ(OpenWindows().WindowStack[1].CursorX, 7);
    EXPECT_EQ(OpenWindows().WindowStack[1].CursorY, 4);
    // Start 14 with end 0 is how HideCursor's shape reads back, and it is saved like any other
    // shape.
    EXPECT_EQ(OpenWindows().WindowStack[1].CursorStart, 14);
    EXPECT_EQ(OpenWindows().WindowStack[1].CursorEnd, 0);
    std::uint8_t start = 0, end = 0;
    GetCursorShape(start, end);
    EXPECT_EQ(start, 14);   // the shape before the window is back once it is drawn
    EXPECT_EQ(end, 0);

    // The outer window is changed after it was drawn, in its text, cursor shape and cursor
    // position. Closing the inner one has to return this later state, not a freshly drawn outer
    // window.
    ConsoleOutput("inside");
    NormalCursor();
    std::string outerScreen = ScreenBytes();
    std::uint8_t outerOriginX = WindowOrigin().OriginX, outerOriginY = WindowOrigin().OriginY;
    std::uint16_t outerTopLeft = TextConsole().WindowTopLeft;
    MoveCursor(3, 2);

    OpenWindow(20, 8, 50, 18, 0x4F, 0x4E, 1, 1, 0x4F, " Inner ");
    ASSERT_EQ(OpenWindows().WindowDepth, 2);
    // The origin is what is added to a window coordinate: the box starts in column 20 with a
    // frame, so window column 1 is 20 + 1 = 21. With no window open it is 0 and coordinates are
    // those of the screen.
    EXPECT_EQ(WindowOrigin().OriginX, 20);
    CloseWindow();
    EXPECT_EQ(OpenWindows().WindowDepth, 1);
    EXPECT_EQ(ScreenBytes(), outerScreen);
    EXPECT_EQ(WindowOrigin().OriginX, outerOriginX);
    EXPECT_EQ(WindowOrigin().OriginY, outerOriginY);
    EXPECT_EQ(TextConsole().WindowTopLeft, outerTopLeft);
    EXPECT_EQ(ConsoleCursorColumn(), 3);
    EXPECT_EQ(ConsoleCursorRow(), 2);
    GetCursorShape(start, end);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 7);
    // This is the outer window's inner attribute, in force when the inner window opened; 0x2C
    // comes back only with the outer close.
    EXPECT_EQ(TextConsole().TextAttribute, 0x17);
    // Writes stay relative to the outer window. The flag goes off only when the last window
    // closes.
    EXPECT_TRUE(WindowOrigin().WindowRelative);

    CloseWindow();
    EXPECT_EQ(OpenWindows().WindowDepth, 0);
    EXPECT_EQ(ScreenBytes(), before);
    EXPECT_EQ(TextConsole().TextAttribute, 0x2C);
    EXPECT_EQ(TextConsole().WindowTopLeft, topLeft);
    EXPECT_EQ(TextConsole().WindowBottomRight, bottomRight);
    EXPECT_EQ(ConsoleCursorColumn(), 7);
    EXPECT_EQ(ConsoleCursorRow(), 4);
    EXPECT_FALSE(WindowOrigin().WindowRelative);
    EXPECT_EQ(WindowOrigin().OriginX, 0);
    EXPECT_EQ(WindowOrigin().OriginY, 0);
    GetCursorShape(start, end);
    EXPECT_EQ(start, 14);   // a hidden cursor stays hidden
    EXPECT_EQ(end, 0);

    CloseWindow();   // nothing open: nothing happens
    EXPECT_EQ(OpenWindows().WindowDepth, 0);
    EXPECT_EQ(ScreenBytes(), before);
}

TEST_F(Windows, TheSixtyFifthWindowIsIgnored) {
    for (int i = 0; i < 64; ++i) OpenWindow(1, 1, 20, 5, 0x1B, 0x17, 1, 0, 0x1B, "");
    ASSERT_EQ(OpenWindows().WindowDepth, 64);
    std::string before = ScreenBytes();
    std::size_t freeBefore = TotalFreeMemory();
    // At depth 64 the call must return before it draws or reserves anything, which the screen and
    // the free memory show.
    OpenWindow(30, 10, 60, 20, 0x4F, 0x4E, 2, 1, 0x4F, "ignored");
    EXPECT_EQ(OpenWindows().WindowDepth, 64);
    EXPECT_EQ(ScreenBytes(), before);
    EXPECT_EQ(TotalFreeMemory(), freeBefore);
    // The ignored call left nothing to close, so this takes down window 64.
    CloseWindow();
    EXPECT_EQ(OpenWindows().WindowDepth, 63);
}

TEST_F(Windows, SavedCellsAreTakenFromTheMemoryBudgetAndGivenBack) {
    std::size_t freeBefore = TotalFreeMemory();
    OpenWindow(1, 1, 80, 25, 0x1B, 0x17, 1, 0, 0x1B, "");
    // 80 * 25 cells of two bytes are 4000. Without a shadow nothing is added to the rectangle.
    EXPECT_EQ(TotalFreeMemory(), freeBefore - 4000);
    CloseWindow();
    EXPECT_EQ(TotalFreeMemory(), freeBefore);
}

TEST_F(Windows, AFullScreenBoxOpensWith6048BytesFree) {
    // The cells take 4000 of these bytes, which leaves 2048 once the box is open.
    SetMemoryBudget(6048);
    OpenWindow(1, 1, 80, 25, 0x1B, 0x17, 1, 0, 0x1B, "");
    EXPECT_EQ(OpenWindows().WindowDepth, 1);
    EXPECT_EQ(CharAt(80, 25), 0xD9);
}

TEST_F(Windows, TooLittleMemoryEndsTheProgramWithTheMessage) {
    OpenWindow(5, 5, 60, 10, 0x1B, 0x17, 1, 0, 0x1B, "");   // 56 * 6 * 2 = 672 bytes
    SetMemoryBudget(6047);
    TextConsole().TextAttribute = 0x07;
    // Here the program's end arrives as a ProgramExited exception, so the test can go on. A code
    // still at -1 would mean that OpenWindow returned normally.
    int code = -1;
    try {
        OpenWindow(1, 1, 80, 25, 0x1B, 0x17, 1, 0, 0x1B, "");
    } catch (const ProgramExited& e) {
        code = e.code;
    }
    EXPECT_EQ(code, 255);
    // Blank screen in the attribute of the moment, the message at the
    // cursor's home in the console window then in force (the first
    // window's interior).
    EXPECT_EQ(RowText(6).substr(5, 32), "Not enough memory for window : 2");
    // Row 5 held the first window's top line, so a blank row here shows that the whole screen was
    // cleared and not just the console window.
    EXPECT_EQ(RowText(5), std::string(80, ' '));
    EXPECT_EQ(RowText(7).substr(5, 20), std::string(20, ' '));
    EXPECT_EQ(RowText(6).substr(0, 5), "     ");
    // Nothing of the failed window was kept.
    InitWindowStack();
}

TEST_F(Windows, TheMessageOfTheFirstWindowStartsAtTheTopLeft) {
    FillPattern(0x1F);
    TextConsole().TextAttribute = 0x1F;
    // The box needs 21 * 8 * 2 = 336 bytes for its cells alone, so 100 cannot be enough.
    SetMemoryBudget(100);
    int code = -1;
    try {
        OpenWindow(10, 5, 30, 12, 0x1B, 0x17, 1, 0, 0x1B, "");
    } catch (const ProgramExited& e) {
        code = e.code;
    }
    EXPECT_EQ(code, 255);
    EXPECT_EQ(RowText(1).substr(0, 31), "Not enough memory for window : ");
    EXPECT_EQ(RowText(1).substr(31, 2), "1 ");
    EXPECT_EQ(AttrAt(1, 1), 0x1F);
    EXPECT_EQ(RowText(2), std::string(80, ' '));
    EXPECT_EQ(BiosCursorRow(), 1);   // after the line end
    EXPECT_EQ(BiosCursorCol(), 0);
    InitWindowStack();
}

TEST_F(Windows, WideBoxesKeepTheirRightSideButNeverLeaveTheScreen) {
    Start(160, 50);
    OpenWindow(5, 2, 154, 20, 0x1B, 0x17, 2, 0, 0x1B, " Wide ");
    EXPECT_EQ(CharAt(5, 2), 0xC9);
    EXPECT_EQ(CharAt(154, 2), 0xBB);
    EXPECT_EQ(CharAt(154, 10), 0xBA);
    EXPECT_EQ(CharAt(154, 20), 0xBC);
    EXPECT_EQ(CharAt(155, 10), ' ');
    // The title's six characters end at 154 - 2 = 152 and so begin in column 147, index 146.
    EXPECT_EQ(RowText(2).substr(146, 6), " Wide ");
    CloseWindow();

    Start(200, 30);
    OpenWindow(1, 1, 200, 30, 0x1B, 0x17, 1, 0, 0x1B, "");
    EXPECT_EQ(CharAt(200, 1), 0xBF);
    EXPECT_EQ(CharAt(200, 30), 0xD9);
    EXPECT_EQ(VideoMemorySize(), 200u * 30 * 2);
    CloseWindow();
    // A box reaching past the right edge is cut there, not wrapped.
    OpenWindow(190, 3, 220, 8, 0x1B, 0x17, 1, 0, 0x1B, "");
    EXPECT_EQ(CharAt(190, 3), 0xDA);
    // The box is not narrowed to fit: column 200 shows a piece of the top line, and the corner in
    // column 220 is simply not drawn. Column 201 of row 3 would be the cell at (1, 4) in memory,
    // hence the check there.
    EXPECT_EQ(CharAt(200, 3), 0xC4);
    EXPECT_EQ(CharAt(1, 4), ' ');
    EXPECT_EQ(AttrAt(1, 4), 0x07);
    CloseWindow();
}

TEST_F(Windows, BoxesOffTheScreenOrReversedAreDrawnOnlyOnTheScreenAndRestored) {
    struct Case {
        std::uint8_t x1, y1, x2, y2, style, shadow;
    };
    const std::vector<Case> cases = {
        {70, 20, 250, 250, 1, 1}, {30, 10, 20, 5, 2, 2}, {0, 0, 10, 10, 1, 1},
        {1, 1, 255, 255, 9, 2},   {80, 25, 80, 25, 1, 1}, {79, 24, 80, 25, 3, 1},
    };
    FillPattern(0x1F);
    // Taken once for all the cases, since each close must leave the screen as the next case needs
    // it. A cell left changed would show up in the later cases as well.
    std::string before = ScreenBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.y1) + "-" + std::to_string(c.x2) + "," +
                     std::to_string(c.y2));
        OpenWindow(c.x1, c.y1, c.x2, c.y2, 0x1B, 0x17, c.style, c.shadow, 0x1B, "A title");
        // Starts above and left of the window's first cell with more text than a row holds.
        // Whatever it reaches must be among the cells the window saved, or the comparison after
        // closing fails.
        WriteAt(0, 0, std::string(255, 'x'));
        EXPECT_EQ(VideoMemorySize(), 80u * 25 * 2);
        CloseWindow();
        EXPECT_EQ(OpenWindows().WindowDepth, 0);
        std::string after = ScreenBytes();
        std::size_t differ = 0;
        while (differ < after.size() && after[differ] == before[differ]) ++differ;
        // Turns the byte index back into a cell, with 2 bytes a cell and 160 a row: 1340 gives
        // column 670 % 80 + 1 = 31 and row 8 + 1 = 9. An index equal to the size means no byte
        // differed.
        EXPECT_EQ(differ, after.size()) << "first changed cell: column " << differ / 2 % 80 + 1 << " row "
                                        << differ / 160 + 1;
    }
}

TEST_F(Windows, DrawFrameWritesEveryLineOfTheBox) {
    DrawFrame(3, 3, 8, 6, 0x31, 5);
    EXPECT_EQ(RowText(3).substr(2, 6), "*----*");
    EXPECT_EQ(RowText(4).substr(2, 6), "|    |");
    EXPECT_EQ(RowText(5).substr(2, 6), "|    |");
    EXPECT_EQ(RowText(6).substr(2, 6), "*----*");
    EXPECT_EQ(AttrAt(5, 5), 0x31);
    // DrawFrame leaves its attribute behind as the console's current one, so a caller that needs
    // the old one must keep it.
    EXPECT_EQ(TextConsole().TextAttribute, 0x31);
    // Two columns by two rows are all corners: no horizontal pieces, no sides and nothing to fill.
    DrawFrame(3, 10, 4, 11, 0x31, 1);   // no room inside
    EXPECT_EQ(RowText(10).substr(2, 2), "\xDA\xBF");
    EXPECT_EQ(RowText(11).substr(2, 2), "\xC0\xD9");
}

}  // namespace

namespace {

// A nodelist's text of code page 866 written in its page; a window over
// it and closed again gives back the bytes and their page, so the rows
// under a box still show Cyrillic when it closes.
TEST_F(Windows, AWindowGivesBackTheCodePageOfTheCellsItCovered) {
    WriteAtInPage(6, 7, "\x8C\xAE\xE1\xAA\xA2\xA0 ok", CodePage::Cp866);
    // Pages are kept per cell, not per byte: (6, 7) is cell 6 * 80 + 5 = 485, and its character is
    // at byte 970. That is why VideoPeek gets cell * 2 and VideoPage gets cell.
    const std::size_t cell = static_cast<std::size_t>(7 - 1) * VideoCols() + (6 - 1);
    EXPECT_EQ(VideoPage(cell), CodePage::Cp866);
    EXPECT_EQ(VideoPage(cell + 5), CodePage::Cp866);
    EXPECT_EQ(VideoPage(cell + 7), CodePage::Cp437);   // ASCII needs no page
    OpenWindow(5, 5, 20, 10, 0x1B, 0x17, 1, 0, 0x1B, "");
    // The box's own cells are code page 437 again.
    EXPECT_EQ(VideoPage(cell), CodePage::Cp437);
    CloseWindow();
    // The byte alone would not be enough, as 0x8C is a different character in each of the two
    // pages. It has to return together with its page.
    EXPECT_EQ(VideoPeek(cell * 2), 0x8C);
    EXPECT_EQ(VideoPage(cell), CodePage::Cp866);
    EXPECT_EQ(VideoPage(cell + 5), CodePage::Cp866);
    // A plain write over it is code page 437.
    WriteAt(6, 7, "\x8C");
    EXPECT_EQ(VideoPage(cell), CodePage::Cp437);
}

}  // namespace
