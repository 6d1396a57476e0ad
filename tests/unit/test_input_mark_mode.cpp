// The screen mark mode, driven through ReadKeyCode on the headless screen:
// Alt-K starts it, the keys move and size the block, Enter or Esc end it,
// and the caller of ReadKeyCode gets the key after that.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "input/keys.h"
#include "input/mark_mode.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/headless_display.h"
#include "platform/keyboard.h"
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

// BIOS key words of the keys the mode knows.
constexpr std::uint16_t WordUp = 0x4800, WordDown = 0x5000, WordLeft = 0x4B00, WordRight = 0x4D00,
                        WordHome = 0x4700, WordEnd = 0x4F00, WordPgUp = 0x4900, WordPgDn = 0x5100,
                        WordTab = 0x0F09, WordShiftTab = 0x0F00, WordEnter = 0x1C0D, WordEsc = 0x011B,
                        WordAltK = 0x2500, WordBigZ = 0x2C5A, WordSmallZ = 0x2C7A, WordA = 0x1E61,
                        WordF1 = 0x3B00, WordQ = 0x1071;

struct Key {
    std::uint16_t word;
    bool shifted = false;
};
Key Shift(std::uint16_t word) { return {word, true}; }


// Every cell gets its own character and one of many attributes, none of
// them 71h or 17h, so a restored or a changed cell is told apart.
void PaintPattern() {
    for (int y = 1; y <= VideoRows(); ++y) {
        for (int x = 1; x <= VideoCols(); ++x) {
            // The characters stay within 33 to 122. The cell at 1,1 gets 33 + 10 = 43 and its
            // right neighbour 50, so text shifted by one cell would show.
            auto ch = static_cast<std::uint8_t>('!' + (x * 7 + y * 3) % 90);
            auto attr = static_cast<std::uint8_t>(0x20 + (x + 5 * y) % 0x40);
            if (attr == 0x71 || attr == 0x17) attr = 0x2E;
            VideoPoke(CellByte(x, y), ch);
            VideoPoke(CellByte(x, y) + 1, attr);
        }
    }
}

// The screen as the key reader saw it, once per read attempt.
std::vector<std::string> Snapshots;
// As PreKeyHook this runs before each key read: entry 0 is the screen before Alt-K, the next ones
// are the waits inside the mode, and the last is the screen before the caller's own key.
void TakeSnapshot() { Snapshots.push_back(ScreenBytes()); }

class MarkModeTest : public ::testing::Test {
protected:
    // Kept apart from SetUp so a table row or a test can pick its own screen size. Snapshots is a
    // global and would otherwise carry over entries from the test before.
    void Start(int cols, int rows) {
        StartWindowStack(cols, rows);
        InitKeyboardUnit();
        SetTestClock(0);
        Snapshots.clear();
    }
    void SetUp() override { Start(80, 25); }

    // Alt-K, the keys, Esc, then Q for the caller; returns what the caller
    // of ReadKeyCode got.
    KeyCode RunMode(const std::vector<Key>& keys, std::uint16_t endWord = WordEsc) {
        // The whole script is queued first, because one ReadKeyCode call runs the mode from Alt-K
        // to its end and only then returns. If the mode ended too early, the caller would get one
        // of the leftover keys and not 'q'.
        PushTestKey(WordAltK);
        for (const Key& k : keys) PushTestKey(k.word, k.shifted);
        PushTestKey(endWord);
        PushTestKey(WordQ);
        return ReadKeyCode();
    }
};

void ExpectBlock(int left, int top, int height, int width) {
    EXPECT_EQ(Marking().MarkBlock.Left, left) << "left";
    EXPECT_EQ(Marking().MarkBlock.Top, top) << "top";
    EXPECT_EQ(Marking().MarkBlock.Height, height) << "height";
    EXPECT_EQ(Marking().MarkBlock.Width, width) << "width";
}

// One row of the table: the block before the keys and the block they must leave. Columns and rows
// count from 1, so a block's last column is left + width - 1 and its last row top + height - 1.
struct KeyCase {
    const char* name;
    int cols, rows;
    MarkBlockRecord start;   // left, top, height, width
    std::vector<Key> keys;
    MarkBlockRecord expected;
};

// A block 20 wide can start no further right than 80 - 20 + 1 = 61, one 3 rows high no lower than
// 25 - 3 + 1 = 23. Up and Down wrap between row 1 and that lowest row, while Left and Right stop
// at the edge. The width ends at 132 or at the screen's width, whichever is less. Tab from column
// 50 goes straight to 61, although 60 would fit; on 160 columns a block of 132 steps 1, 11, 21 and
// then 29, as 31 would reach past the edge.
const KeyCase KeyCases[] = {
    {"UpMovesOneRow", 80, 25, {5, 10, 3, 20}, {{WordUp}}, {5, 9, 3, 20}},
    {"UpOnRow1WrapsA3RowBlockToRow23", 80, 25, {5, 1, 3, 20}, {{WordUp}}, {5, 23, 3, 20}},
    {"DownMovesOneRow", 80, 25, {5, 10, 3, 20}, {{WordDown}}, {5, 11, 3, 20}},
    {"DownWithLastRowOn25WrapsToRow1", 80, 25, {5, 23, 3, 20}, {{WordDown}}, {5, 1, 3, 20}},
    {"LeftMovesOneColumn", 80, 25, {5, 10, 3, 20}, {{WordLeft}}, {4, 10, 3, 20}},
    {"LeftOnColumn1StaysPut", 80, 25, {1, 10, 3, 20}, {{WordLeft}}, {1, 10, 3, 20}},
    {"RightMovesOneColumn", 80, 25, {5, 10, 3, 20}, {{WordRight}}, {6, 10, 3, 20}},
    {"RightAtTheRightEdgeStaysPut", 80, 25, {61, 10, 3, 20}, {{WordRight}}, {61, 10, 3, 20}},
    {"ShiftUpShrinksButNotBelowOneRow", 80, 25, {5, 10, 2, 20}, {Shift(WordUp), Shift(WordUp)}, {5, 10, 1, 20}},
    {"ShiftDownGrowsDownwards", 80, 25, {5, 10, 2, 20}, {Shift(WordDown)}, {5, 10, 3, 20}},
    {"ShiftDownOnA1RowBlockInRow25GrowsUpwards", 80, 25, {5, 25, 1, 20}, {Shift(WordDown)}, {5, 24, 2, 20}},
    {"ShiftDownOnA25RowBlockChangesNothing", 80, 25, {5, 1, 25, 20}, {Shift(WordDown)}, {5, 1, 25, 20}},
    {"ShiftLeftShrinksButNotBelowOneColumn", 80, 25, {5, 10, 1, 2}, {Shift(WordLeft), Shift(WordLeft)},
     {5, 10, 1, 1}},
    {"ShiftRightGrows", 80, 25, {5, 10, 1, 20}, {Shift(WordRight)}, {5, 10, 1, 21}},
    {"ShiftRightAtTheRightEdgePullsTheLeftColumnBack", 80, 25, {61, 10, 1, 20}, {Shift(WordRight)},
     {60, 10, 1, 21}},
    {"ShiftRightStopsAtTheScreenWidth", 80, 25, {1, 10, 1, 79}, {Shift(WordRight), Shift(WordRight)},
     {1, 10, 1, 80}},
    {"ShiftRightStopsAt132OnAWiderScreen", 160, 25, {20, 10, 1, 131},
     {Shift(WordRight), Shift(WordRight), Shift(WordRight)}, {20, 10, 1, 132}},
    {"ZTwiceOnAWiderScreenGives25RowsOf132Twice", 160, 25, {20, 10, 3, 20}, {{WordBigZ}, {WordBigZ}},
     {1, 1, 25, 132}},
    {"ZGives25RowsOfFullWidth", 80, 25, {10, 5, 3, 20}, {{WordBigZ}}, {1, 1, 25, 80}},
    {"ZAgainGivesOneRowOfFullWidth", 80, 25, {10, 5, 3, 20}, {{WordBigZ}, {WordSmallZ}}, {1, 1, 1, 80}},
    {"ZThreeTimesGives25RowsAgain", 80, 25, {10, 5, 3, 20}, {{WordBigZ}, {WordBigZ}, {WordSmallZ}},
     {1, 1, 25, 80}},
    {"HomeOnceGoesToColumn1", 80, 25, {30, 10, 3, 20}, {{WordHome}}, {1, 10, 3, 20}},
    {"HomeTwiceGoesToRow1", 80, 25, {30, 10, 3, 20}, {{WordHome}, {WordHome}}, {1, 1, 3, 20}},
    {"EndOnceGoesToTheRightEdge", 80, 25, {30, 10, 3, 20}, {{WordEnd}}, {61, 10, 3, 20}},
    {"EndTwiceGoesToTheBottom", 80, 25, {30, 10, 3, 20}, {{WordEnd}, {WordEnd}}, {61, 23, 3, 20}},
    {"PgUpMovesFiveRows", 80, 25, {5, 12, 3, 20}, {{WordPgUp}}, {5, 7, 3, 20}},
    {"PgUpNearTheTopGoesToRow1", 80, 25, {5, 5, 3, 20}, {{WordPgUp}}, {5, 1, 3, 20}},
    {"PgDnMovesFiveRows", 80, 25, {5, 10, 3, 20}, {{WordPgDn}}, {5, 15, 3, 20}},
    {"PgDnNearTheBottomGoesToTheLowestRow", 80, 25, {5, 18, 3, 20}, {{WordPgDn}}, {5, 23, 3, 20}},
    {"TabMovesTenColumns", 80, 25, {1, 10, 3, 20}, {{WordTab}}, {11, 10, 3, 20}},
    {"TabNearTheRightEdgeGoesToTheEdge", 80, 25, {50, 10, 3, 20}, {{WordTab}}, {61, 10, 3, 20}},
    {"TabWithAWideBlockGoesToTheEdge", 80, 25, {1, 10, 3, 72}, {{WordTab}}, {9, 10, 3, 72}},
    {"TabStepsThenStopsAtTheEdgeOfA160ColumnScreen", 160, 25, {1, 1, 1, 132},
     {{WordTab}, {WordTab}, {WordTab}}, {29, 1, 1, 132}},
    {"ShiftTabMovesTenColumnsBack", 80, 25, {25, 10, 3, 20}, {{WordShiftTab}}, {15, 10, 3, 20}},
    {"ShiftTabNearTheLeftEdgeGoesToColumn1", 80, 25, {10, 10, 3, 20}, {{WordShiftTab}}, {1, 10, 3, 20}},
    {"OtherKeysLeaveTheBlock", 80, 25, {5, 10, 3, 20}, {{WordA}, {WordF1}, {WordAltK}, Shift(WordA)},
     {5, 10, 3, 20}},
    // A 24-row terminal: the block is never taller than the screen.
    {"ZOnA24RowScreenGives24Rows", 80, 24, {10, 5, 3, 20}, {{WordBigZ}}, {1, 1, 24, 80}},
    {"ShiftDownStopsAtTheHeightOfA24RowScreen", 80, 24, {1, 1, 23, 20},
     {Shift(WordDown), Shift(WordDown)}, {1, 1, 24, 20}},
    {"UpWrapsToTheBottomOfA24RowScreen", 80, 24, {1, 1, 3, 20}, {{WordUp}}, {1, 22, 3, 20}},
};

// Calls Start with the row's size in place of the base SetUp, so the mode sees that screen from
// the beginning.
class MarkModeKeys : public MarkModeTest, public ::testing::WithParamInterface<KeyCase> {
protected:
    void SetUp() override { Start(GetParam().cols, GetParam().rows); }
};

TEST_P(MarkModeKeys, MovesAndSizesTheBlock) {
    const KeyCase& c = GetParam();
    Marking().MarkBlock = c.start;
    EXPECT_EQ(RunMode(c.keys), 'q');
    ExpectBlock(c.expected.Left, c.expected.Top, c.expected.Height, c.expected.Width);
    // An empty queue together with 'q' shows that the mode took the row's keys and its Esc, and
    // nothing meant for the caller.
    EXPECT_EQ(TestKeysPending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, MarkModeKeys, ::testing::ValuesIn(KeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The block as painted while the mode waits for each key, and everything
// put back afterwards: characters never change.
TEST_F(MarkModeTest, PaintsTheBlockAndPutsEveryAttributeBack) {
    PaintPattern();
    const std::string before = ScreenBytes();
    Marking().MarkBlock = {70, 10, 2, 5};
    KeyHooks().PreKeyHook = &TakeSnapshot;
    EXPECT_EQ(RunMode({{WordRight}, Shift(WordDown)}), 'q');

    // Snapshots: before Alt-K, before each of the three keys inside the
    // mode, and before Q once the mode has ended.
    ASSERT_EQ(Snapshots.size(), 5u);
    EXPECT_EQ(Snapshots[0], before);
    // Entry i is the block on show while the mode waits for key i: as set, one column further
    // after Right, one row taller after Shift+Down. Its snapshot is i + 1, as snapshot 0 was taken
    // before Alt-K.
    const MarkBlockRecord blocks[3] = {{70, 10, 2, 5}, {71, 10, 2, 5}, {71, 10, 3, 5}};
    for (int i = 0; i < 3; ++i) {
        const std::string& shot = Snapshots[1 + i];
        const MarkBlockRecord& b = blocks[i];
        for (int y = 1; y <= 25; ++y) {
            for (int x = 1; x <= 80; ++x) {
                const std::size_t at = CellByte(x, y);
                ASSERT_EQ(shot[at], before[at]) << "character changed at " << x << "," << y;
                const bool inside = x >= b.Left && x < b.Left + b.Width && y >= b.Top && y < b.Top + b.Height;
                const auto attr = static_cast<std::uint8_t>(shot[at + 1]);
                if (inside)
                    ASSERT_EQ(attr, 0x71) << "key " << i << " cell " << x << "," << y;
                else
                    ASSERT_EQ(attr, static_cast<std::uint8_t>(before[at + 1]))
                        << "key " << i << " cell " << x << "," << y;
            }
        }
    }
    // This snapshot was taken before Q was read, so the mode has to restore the screen before the
    // caller's read goes on, not merely by the time it returns.
    EXPECT_EQ(Snapshots[4], before);
    EXPECT_EQ(ScreenBytes(), before);
}

TEST_F(MarkModeTest, RestoresCursorShapeCursorPositionAndWindowRelative) {
    HideCursor();
    MoveCursor(33, 17);
    WindowOrigin().WindowRelative = true;
    WindowOrigin().OriginX = 10;
    WindowOrigin().OriginY = 4;
    Marking().MarkBlock = {2, 3, 1, 20};
    bool sawNormalCursor = false;
    // The hook's lambda captures nothing, so it reaches the local flag through a static pointer.
    // The pointer is assigned in its own statement because a static's initialiser runs only once,
    // while the flag is a new variable on each run.
    static bool* seen;
    seen = &sawNormalCursor;
    KeyHooks().PreKeyHook = [] {
        // Inside the mode: normal cursor on the block's top-left cell.
        if (!KeyHooks().MarkModeEnabled) {
            *seen = BiosCursorStart() == 5 && BiosCursorEnd() == 7 && BiosCursorCol() == Marking().MarkBlock.Left - 1 &&
                    BiosCursorRow() == Marking().MarkBlock.Top - 1 && !WindowOrigin().WindowRelative;
        }
    };
    RunMode({}, WordEnter);
    EXPECT_TRUE(sawNormalCursor);
    std::uint8_t start = 0, end = 0;
    GetCursorShape(start, end);
    EXPECT_EQ(start, 14);
    EXPECT_EQ(end, 0);
    EXPECT_EQ(ConsoleCursorColumn(), 33);
    EXPECT_EQ(ConsoleCursorRow(), 17);
    EXPECT_TRUE(WindowOrigin().WindowRelative);
    EXPECT_EQ(WindowOrigin().OriginX, 10);
    EXPECT_EQ(WindowOrigin().OriginY, 4);
    EXPECT_TRUE(KeyHooks().MarkModeEnabled);
}

TEST_F(MarkModeTest, PutsTheCursorBackEvenOutsideTheConsoleWindow) {
    SetTextWindow(10, 5, 40, 15);
    MoveCursor(4, 3);
    RunMode({{WordDown}});
    // Window column 4 is screen column 10 + 4 - 1 = 13, which the BIOS counts from 0 as 12; row 5
    // + 3 - 1 = 7 becomes 6.
    EXPECT_EQ(BiosCursorCol(), 12);
    EXPECT_EQ(BiosCursorRow(), 6);
    // Left on the window's frame by drawing: outside the text window.
    PlaceHardwareCursor(9, 4);
    // Cell 9,4 lies one column left of the text window and one row above it, where window
    // coordinates counted from 1 do not reach. The mode has to bring back the hardware position
    // itself.
    RunMode({{WordDown}});
    EXPECT_EQ(BiosCursorCol(), 8);
    EXPECT_EQ(BiosCursorRow(), 3);
    ResetConsoleScreen();
}

struct AttrCase {
    const char* name;
    int x, y;              // a cell given attribute 71h before the mode starts (0: none)
    std::uint8_t highlight;
};

class MarkModeHighlight : public MarkModeTest, public ::testing::WithParamInterface<AttrCase> {};

// The highlight is 71h unless column 1 already shows that attribute; then it is 17h. The cases try
// both ends of the column, rows 1 and 25, and a 71h in column 2, which must not count.
TEST_P(MarkModeHighlight, ChoosesTheAttributeFromColumn1) {
    const AttrCase& c = GetParam();
    if (c.x) VideoPoke(CellByte(c.x, c.y) + 1, 0x71);
    Marking().MarkBlock = {30, 5, 2, 10};
    std::uint8_t painted = 0;
    static std::uint8_t* out;
    out = &painted;
    KeyHooks().PreKeyHook = [] {
        if (!KeyHooks().MarkModeEnabled) *out = AttrAt(31, 6);
    };
    RunMode({});
    EXPECT_EQ(painted, c.highlight);
    EXPECT_EQ(Marking().HighlightAttr, c.highlight);
    if (c.x) {
        EXPECT_EQ(AttrAt(c.x, c.y), 0x71);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MarkModeHighlight,
                         ::testing::Values(AttrCase{"NoCellIn71h", 0, 0, 0x71},
                                           AttrCase{"Column1OfRow1In71h", 1, 1, 0x17},
                                           AttrCase{"Column1OfTheLastRowIn71h", 1, 25, 0x17},
                                           AttrCase{"Column2In71hDoesNotCount", 2, 12, 0x71}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MarkModeTest, TheBlockIsRememberedBetweenUses) {
    Marking().MarkBlock = {30, 10, 2, 20};
    RunMode({{WordEnd}});
    ExpectBlock(61, 10, 2, 20);
    KeyHooks().PreKeyHook = &TakeSnapshot;
    // In this second run entry 0 is the screen before Alt-K and entry 1 the first wait. The cells
    // checked below are the block's first, 61,10, its last, 80,11, and the neighbour just left of
    // it.
    RunMode({});
    // The second use paints the block where the first left it.
    ASSERT_GE(Snapshots.size(), 2u);
    EXPECT_EQ(static_cast<std::uint8_t>(Snapshots[1][CellByte(61, 10) + 1]), 0x71);
    EXPECT_EQ(static_cast<std::uint8_t>(Snapshots[1][CellByte(80, 11) + 1]), 0x71);
    EXPECT_NE(static_cast<std::uint8_t>(Snapshots[1][CellByte(60, 10) + 1]), 0x71);
    ExpectBlock(61, 10, 2, 20);
}

TEST_F(MarkModeTest, TheBlockIsFittedToTheScreenWhenTheModeStarts) {
    // Left over from a wider, taller screen.
    Start(80, 25);
    // Columns 70 to 89 do not fit on 80, and the block goes back to column 1, not to 61. Rows 24
    // to 28 do not fit either, but there it only moves up to 25 - 5 + 1 = 21.
    Marking().MarkBlock = {70, 24, 5, 20};
    RunMode({});
    ExpectBlock(1, 21, 5, 20);
    Marking().MarkBlock = {50, 1, 1, 132};
    RunMode({});
    ExpectBlock(1, 1, 1, 80);
    Marking().MarkBlock = {61, 1, 1, 20};   // touching the right edge: stays
    RunMode({});
    ExpectBlock(61, 1, 1, 20);
}

TEST_F(MarkModeTest, AltKAndShiftEscInsideTheModeAreIgnored) {
    static int beeps;
    beeps = 0;
    KeyHooks().ShiftEscHook = [] { ++beeps; };
    Marking().MarkBlock = {5, 5, 1, 20};
    KeyHooks().PreKeyHook = &TakeSnapshot;
    // Inside the mode Alt-K comes back as an ordinary code and Shift+Esc as 0, and the mode passes
    // over both; the hook still counts one beep. A second, nested mode would take the Esc for
    // itself and leave the first one to swallow Q.
    EXPECT_EQ(RunMode({{WordAltK}, Shift(WordEsc), {WordDown}}), 'q');
    EXPECT_EQ(beeps, 1);
    // One mode only: before Alt-K, four keys inside, before Q.
    EXPECT_EQ(Snapshots.size(), 6u);
    ExpectBlock(5, 6, 1, 20);
    EXPECT_TRUE(KeyHooks().MarkModeEnabled);
}

TEST_F(MarkModeTest, EnterEndsTheModeLikeEsc) {
    Marking().MarkBlock = {5, 5, 1, 20};
    EXPECT_EQ(RunMode({{WordDown}}, WordEnter), 'q');
    ExpectBlock(5, 6, 1, 20);
}

// Writes text at (x, y) on the screen in attribute 07h.
void Put(int x, int y, std::string_view text) {
    // Puts each byte in its cell unconverted, so the tests write code page bytes. Nothing wraps or
    // clips here: the text must fit in its row, as three characters from column 78 just do.
    for (std::size_t i = 0; i < text.size(); ++i) {
        VideoPoke(CellByte(x + static_cast<int>(i), y), static_cast<std::uint8_t>(text[i]));
        VideoPoke(CellByte(x + static_cast<int>(i), y) + 1, 0x07);
    }
}

TEST_F(MarkModeTest, TheBlocksTextIsOneLinePerRowWithoutTrailingBlanksInUtf8) {
    Put(3, 2, "2:5020/443   ");
    Put(3, 3, "M\x81nchen \xC4\xC4");
    // The length is given because the text holds a zero byte, which would otherwise end it. Zero
    // and FFh count as blanks at the end of a row, so only "ab" is left.
    Put(3, 4, std::string("ab\0\xFF ", 5));
    Put(3, 5, "      ");
    // The all-blank last row still gives its line break. Without page data the bytes are read as
    // code page 437: 81h becomes ü and C4h a horizontal line.
    EXPECT_EQ(MarkBlockText(VideoMemory(), VideoCols(), VideoRows(), {3, 2, 4, 13}),
              "2:5020/443\nM\xC3\xBCnchen \xE2\x94\x80\xE2\x94\x80\nab\n\n");
    // A block reaching past the screen's edge keeps to the cells there are.
    Put(78, 25, "xyz");
    // Columns 81 to 88 and rows 26 and 27 do not exist; they add neither characters nor line
    // breaks.
    EXPECT_EQ(MarkBlockText(VideoMemory(), VideoCols(), VideoRows(), {79, 25, 3, 10}), "yz\n");
}

TEST_F(MarkModeTest, TheBlocksTextReadsEachCellInItsCodePage) {
    Put(3, 2, "\x8C\xAE\xE1\xAA\xA2\xA0 \xF1");
    // VideoSetPage takes a cell number, not a byte offset, hence the division by 2. The F1h in
    // column 10 is set to Latin-1 and gives ñ; code page 866 would give ё.
    for (int x = 3; x <= 8; ++x) VideoSetPage(CellByte(x, 2) / 2, CodePage::Cp866);
    VideoSetPage(CellByte(10, 2) / 2, CodePage::Latin1);
    EXPECT_EQ(MarkBlockText(VideoMemory(), VideoCols(), VideoRows(), {3, 2, 1, 8}, VideoPages()),
              "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 \xC3\xB1\n");   // Москва ñ
}

TEST_F(MarkModeTest, EnterCopiesTheBlockToTheClipboardAndEscDoesNot) {
    Put(5, 5, "Hello, block");
    Put(5, 6, "second row");
    Marking().MarkBlock = {5, 5, 2, 20};
    auto* display = static_cast<HeadlessDisplay*>(ActiveDisplay());
    // Esc comes first: the empty output shows that it sent nothing, so after Enter the output must
    // be exactly one clipboard sequence.
    EXPECT_EQ(RunMode({}, WordEsc), 'q');
    EXPECT_EQ(display->RawSent(), "");
    EXPECT_EQ(RunMode({}, WordEnter), 'q');
    EXPECT_EQ(display->RawSent(), Osc52Sequence("Hello, block\nsecond row\n"));
}

TEST_F(MarkModeTest, DoesNotStartWithLessThan5000BytesFree) {
    PaintPattern();
    const std::string before = ScreenBytes();
    // One byte under the mode's minimum. Alt-K is still taken from the queue, so Down reaches the
    // caller, and the two snapshots belong to the reads of Alt-K and Down.
    SetMemoryBudget(4999);
    Marking().MarkBlock = {5, 5, 1, 20};
    KeyHooks().PreKeyHook = &TakeSnapshot;
    PushTestKey(WordAltK);
    PushTestKey(WordDown);
    // Nothing is shown and the key after Alt-K goes to the caller.
    EXPECT_EQ(ReadKeyCode(), KeyDown);
    EXPECT_EQ(Snapshots.size(), 2u);
    EXPECT_EQ(ScreenBytes(), before);
    ExpectBlock(5, 5, 1, 20);
    EXPECT_EQ(LargestFreeBlock(), 4999u);
}

TEST_F(MarkModeTest, StartsWith5000BytesFreeAndGivesTheSpaceBack) {
    SetMemoryBudget(5000);
    Marking().MarkBlock = {5, 5, 1, 20};
    static std::size_t freeInside;
    freeInside = 0;
    KeyHooks().PreKeyHook = [] {
        if (!KeyHooks().MarkModeEnabled) freeInside = LargestFreeBlock();
    };
    EXPECT_EQ(RunMode({{WordDown}}), 'q');
    ExpectBlock(5, 6, 1, 20);
    // The mode holds MarkSaveBytes of the budget while it waits for keys and gives them back at
    // its end, as the next check shows.
    EXPECT_EQ(freeInside, 5000u - MarkSaveBytes);
    EXPECT_EQ(LargestFreeBlock(), 5000u);
}

TEST_F(MarkModeTest, WorksOnTheBiosPathToo) {
    TextConsole().UseDirectVideo = false;
    PaintPattern();
    const std::string before = ScreenBytes();
    Marking().MarkBlock = {70, 24, 2, 11};
    KeyHooks().PreKeyHook = &TakeSnapshot;
    RunMode({{WordLeft}});
    // Put back before the ASSERT, which leaves the test at once when it fails and would skip this
    // line.
    TextConsole().UseDirectVideo = true;
    ASSERT_EQ(Snapshots.size(), 4u);
    EXPECT_EQ(static_cast<std::uint8_t>(Snapshots[1][CellByte(80, 25) + 1]), 0x71);
    EXPECT_EQ(static_cast<std::uint8_t>(Snapshots[2][CellByte(69, 24) + 1]), 0x71);
    EXPECT_EQ(ScreenBytes(), before);
}

// ---------------------------------------------------------------------------
// Reading and writing cells on the BIOS path moves the BIOS cursor, which is
// also the console's cursor, yet the mode behaves as on the direct path:
// the cursor stands on the block's top-left cell while the mode waits, and
// comes back to where it was when it ends.

// Where the hardware cursor stood (0-based column and row) when the mode
// last asked for a key.
int WaitCursorCol = -1, WaitCursorRow = -1;
// The check of the flag keeps out the reads of Alt-K and Q, made outside the mode; of the waits
// inside, the last one stands.
void NoteWaitCursor() {
    if (!KeyHooks().MarkModeEnabled) {
        WaitCursorCol = BiosCursorCol();
        WaitCursorRow = BiosCursorRow();
    }
}

class MarkModeCursor : public MarkModeTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        MarkModeTest::SetUp();
        TextConsole().UseDirectVideo = GetParam();
        // No screen position is -1, so the test fails if the hook never ran inside the mode.
        WaitCursorCol = WaitCursorRow = -1;
    }
};

INSTANTIATE_TEST_SUITE_P(BothPaths, MarkModeCursor, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Direct" : "Bios"; });

TEST_P(MarkModeCursor, TheCursorComesBackToWhereItWas) {
    MoveCursor(33, 17);
    PushTestKey(WordAltK);
    PushTestKey(WordDown);
    PushTestKey(WordEsc);
    PushTestKey(WordQ);
    EXPECT_EQ(ReadKeyCode(), 'q');
    EXPECT_EQ(ConsoleCursorColumn(), 33);
    EXPECT_EQ(ConsoleCursorRow(), 17);

    // Inside a window's text window as well.
    SetTextWindow(10, 5, 60, 20);
    MoveCursor(7, 4);
    PushTestKey(WordAltK);
    PushTestKey(WordEsc);
    PushTestKey(WordQ);
    EXPECT_EQ(ReadKeyCode(), 'q');
    // The console counts within the text window: 7,4 here is screen column 16 and row 8.
    EXPECT_EQ(ConsoleCursorColumn(), 7);
    EXPECT_EQ(ConsoleCursorRow(), 4);
}

TEST_P(MarkModeCursor, WhileTheModeWaitsTheCursorIsOnTheBlocksTopLeftCell) {
    Marking().MarkBlock = {30, 8, 3, 12};
    KeyHooks().PreKeyHook = &NoteWaitCursor;
    PushTestKey(WordAltK);
    PushTestKey(WordEsc);
    PushTestKey(WordQ);
    EXPECT_EQ(ReadKeyCode(), 'q');
    // The block counts from 1 and the BIOS from 0, so 30,8 becomes 29,7.
    EXPECT_EQ(WaitCursorCol, 29);
    EXPECT_EQ(WaitCursorRow, 7);
}

}  // namespace
