// The display backends: a headless session presents through the headless
// backend, the cell store gets its size from the session, and the ways out
// run the clean-up steps the session registered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/fatal.h"
#include "platform/headless_display.h"
#include "platform/terminal.h"
#include "platform/video_memory.h"
#include "tests/support/test_support.h"

using namespace orblex;

namespace {

// Returns the current display as its headless type, so a session must have been started first. The
// kind is compared because static_cast makes no check of its own.
HeadlessDisplay& Headless() {
    Display* d = ActiveDisplay();
    EXPECT_NE(d, nullptr);
    EXPECT_EQ(d->Kind(), DisplayKind::Headless);
    return *static_cast<HeadlessDisplay*>(d);
}

// The shown screen is stored row by row with two bytes a cell, the character and then the
// attribute. At 80 columns, column 3 of row 2 is at (2 * 80 + 3) * 2 = 326 and its attribute at
// 327.
std::uint8_t ShownChar(const HeadlessDisplay& d, int col, int row) {
    return d.Shown()[(static_cast<std::size_t>(row) * d.Columns() + col) * 2];
}
std::uint8_t ShownAttr(const HeadlessDisplay& d, int col, int row) {
    return d.Shown()[(static_cast<std::size_t>(row) * d.Columns() + col) * 2 + 1];
}

// The offset uses the width of the cell store, which can differ from that of the display. With a
// store of 90 columns, column 79 of row 24 is written at (24 * 90 + 79) * 2 = 4478, while
// ShownChar reads it at 3998 on an 80-column display.
void PokeCell(int col, int row, std::uint8_t ch, std::uint8_t attr) {
    std::size_t at = (static_cast<std::size_t>(row) * VideoCols() + col) * 2;
    VideoPoke(at, ch);
    VideoPoke(at + 1, attr);
}

TEST(HeadlessDisplay, IsTheBackendOfAHeadlessSessionAndNoneWithoutOne) {
    EXPECT_EQ(ActiveDisplay(), nullptr);
    StartHeadless(100, 30);
    EXPECT_TRUE(HeadlessActive());
    EXPECT_FALSE(TerminalActive());
    EXPECT_EQ(Headless().Columns(), 100);
    EXPECT_EQ(Headless().Rows(), 30);
    ResetTerminalState();
    EXPECT_EQ(ActiveDisplay(), nullptr);
    EXPECT_FALSE(HeadlessActive());
}

TEST(HeadlessDisplay, ShowsWhatWasPresentedAndOnlyAfterThePresentation) {
    StartHeadless(80, 25);
    PokeCell(3, 2, 'A', 0x1E);
    BiosSetCursorPos(10, 4);
    // Nothing reaches the display before a presentation.
    EXPECT_TRUE(Headless().Shown().empty());
    PresentScreen();
    HeadlessDisplay& d = Headless();
    ASSERT_EQ(d.Shown().size(), 80u * 25 * 2);
    EXPECT_EQ(ShownChar(d, 3, 2), 'A');
    EXPECT_EQ(ShownAttr(d, 3, 2), 0x1E);
    // A cell that was not written is presented as a space with attribute 07h.
    EXPECT_EQ(ShownChar(d, 0, 0), ' ');
    EXPECT_EQ(ShownAttr(d, 0, 0), 0x07);
    EXPECT_EQ(d.CursorCol(), 10);
    EXPECT_EQ(d.CursorRow(), 4);
    // A later change shows only once presented.
    PokeCell(3, 2, 'B', 0x1E);
    EXPECT_EQ(ShownChar(d, 3, 2), 'A');
    PresentScreen();
    EXPECT_EQ(ShownChar(d, 3, 2), 'B');
}

// Both counters are running totals. The first presentation adds 2000 cells and one update, the
// repeated one adds nothing, and the two changed corners add 2 cells and one update.
TEST(HeadlessDisplay, CountsChangedCellsAndSkipsAnUnchangedScreen) {
    StartHeadless(80, 25);
    PresentScreen();   // the first presentation draws every cell
    HeadlessDisplay& d = Headless();
    EXPECT_EQ(d.CellsChanged(), 80u * 25);
    EXPECT_EQ(d.Updates(), 1u);
    PresentScreen();
    EXPECT_EQ(d.CellsChanged(), 80u * 25);
    EXPECT_EQ(d.Updates(), 1u);
    PokeCell(0, 0, 'x', 0x07);
    PokeCell(79, 24, 'y', 0x70);
    PresentScreen();
    EXPECT_EQ(d.CellsChanged(), 80u * 25 + 2);
    EXPECT_EQ(d.Updates(), 2u);
    // A cursor move alone is an update without a changed cell.
    BiosSetCursorPos(5, 5);
    PresentScreen();
    EXPECT_EQ(d.CellsChanged(), 80u * 25 + 2);
    EXPECT_EQ(d.Updates(), 3u);
}

TEST(HeadlessDisplay, HidesTheCursorAsTheShapeSaysOrOffTheDisplay) {
    struct Case {
        std::uint8_t start, end, col, row;
        bool visible;
    };
    // Columns and rows count from 0, so column 80 and row 25 are the first ones outside, and 79
    // and 24 in the last case are still inside. That case also has the widest shape that shows, 0
    // to 1Fh.
    const std::vector<Case> cases = {
        {6, 7, 2, 3, true},   {7, 6, 2, 3, false},   // start after end: hidden
        {0x20, 0x21, 2, 3, false},                   // start from 20h on: hidden
        {6, 7, 80, 3, false}, {6, 7, 2, 25, false},  // outside the screen
        {0, 0x1F, 79, 24, true},
    };
    StartHeadless(80, 25);
    for (const Case& c : cases) {
        BiosSetCursorShape(c.start, c.end);
        BiosSetCursorPos(c.col, c.row);
        PresentScreen();
        // A hidden cursor is reported as -1 for column and row alike, even if just one of them
        // lies outside the screen.
        EXPECT_EQ(Headless().CursorCol(), c.visible ? c.col : -1) << int(c.start) << " " << int(c.col);
        EXPECT_EQ(Headless().CursorRow(), c.visible ? c.row : -1) << int(c.start) << " " << int(c.row);
    }
}

TEST(HeadlessDisplay, AScreenLargerThanTheDisplayIsCutToIt) {
    StartHeadless(80, 25);
    AllocateVideoMemory(90, 30);   // the cell store outgrown the display
    PokeCell(79, 24, 'e', 0x07);
    // Column 85 and row 27 exist in the store of 90 by 30 but not on the display, so this cell has
    // to be dropped. The one at 79, 24 must land in the display's last cell although the rows of
    // the store are longer.
    PokeCell(85, 27, 'o', 0x07);
    PresentScreen();
    HeadlessDisplay& d = Headless();
    ASSERT_EQ(d.Shown().size(), 80u * 25 * 2);
    EXPECT_EQ(ShownChar(d, 79, 24), 'e');
}

TEST(HeadlessDisplay, BellsGoToTheBackend) {
    StartHeadless(80, 25);
    PlatformBell();
    PlatformBell();
    EXPECT_EQ(Headless().Bells(), 2u);
    EXPECT_EQ(BellsRung(), 2u);
}

TEST(DisplaySize, TheCellStoreTakesTheSizePushedToIt) {
    // Standard 80 x 25 without a display; a pushed size is what the BIOS
    // services report, clamped to a byte.
    struct Case {
        int cols, rows;
        std::uint8_t biosCols, biosRowsMinusOne;
    };
    // Rows are reported less one and both values are held to 0 to 255: 300 rows give 299 and then
    // 255, and 0 rows give 0 instead of wrapping round to 255.
    const std::vector<Case> cases = {{100, 40, 100, 39}, {300, 300, 255, 255}, {0, 0, 0, 0}, {80, 24, 80, 23}};
    EXPECT_EQ(BiosColumns(), 80);
    EXPECT_EQ(BiosRowsMinusOne(), 24);
    for (const Case& c : cases) {
        SetDisplaySize(c.cols, c.rows);
        EXPECT_EQ(BiosColumns(), c.biosCols) << c.cols;
        EXPECT_EQ(BiosRowsMinusOne(), c.biosRowsMinusOne) << c.rows;
    }
    ClearDisplaySize();
    EXPECT_EQ(BiosColumns(), 80);
    EXPECT_EQ(BiosRowsMinusOne(), 24);
    // The session pushes its size and takes it back when reset.
    StartHeadless(120, 50);
    EXPECT_EQ(BiosColumns(), 120);
    ResetTerminalState();
    EXPECT_EQ(BiosColumns(), 80);
}

// The clean-up steps are plain functions without an object of their own, so they leave their trace
// in this shared vector. Each test that looks at it has to clear it first.
std::vector<std::string> Steps;
void FirstStep(bool normalEnd) { Steps.push_back(normalEnd ? "first normal" : "first fatal"); }
void SecondStep(bool normalEnd) { Steps.push_back(normalEnd ? "second normal" : "second fatal"); }

// Each way out throws a ProgramStop and FinishStop turns it into an exit code, so the steps are
// looked at twice: where the stop is caught and after FinishStop. For the first four ways the
// steps run in FinishStop, as a fatal end. ProgramExit runs them before it throws, as a normal
// end. The termination code is 128 + 15 = 143.
TEST(CleanupSteps, EveryWayOutThrowsItsStopAndMainEndsItAsBefore) {
    Steps.clear();
    AddCleanupStep(&FirstStep);
    AddCleanupStep(&SecondStep);
    AddCleanupStep(&FirstStep);   // already there: still once
    struct Way {
        const char* name;
        void (*leave)();
        int code;
        std::string standardError, standardOutput;
        std::vector<std::string> stepsWhenThrown, stepsWhenFinished;
    };
    const std::vector<std::string> fatal = {"first fatal", "second fatal"};
    const std::vector<std::string> normal = {"first normal", "second normal"};
    const std::vector<Way> ways = {
        {"fatal stop", [] { FatalStop(7, "stop"); }, 7, "stop\n", "", {}, fatal},
        {"runtime error", [] { RuntimeError(100, "00A1:0003"); }, 100, "Runtime error 100 at 00A1:0003.\n", "", {},
         fatal},
        {"break", [] { BreakStop(); }, 255, "", "^C\n", {}, fatal},
        {"termination", [] { TerminationStop(15); }, 143, "", "", {}, fatal},
        // The final screen is drawn where the program ends, before anything
        // unwinds; main only returns the code.
        {"program exit", [] { ProgramExit(3); }, 3, "", "", normal, normal},
    };
    for (const Way& w : ways) {
        Steps.clear();
        try {
            w.leave();
            ADD_FAILURE() << w.name << " returned";
        } catch (const ProgramStop& stop) {
            EXPECT_EQ(stop.code, w.code) << w.name;
            EXPECT_EQ(Steps, w.stepsWhenThrown) << w.name << ": nothing is given back where it is thrown";
            // The capture surrounds FinishStop alone, because the message is expected from there
            // and not from the place that threw.
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            EXPECT_EQ(FinishStop(stop), w.code) << w.name;
            EXPECT_EQ(testing::internal::GetCapturedStderr(), w.standardError) << w.name;
            EXPECT_EQ(testing::internal::GetCapturedStdout(), w.standardOutput) << w.name;
        }
        // For the program exit the list must still hold one pair of entries: FinishStop may not
        // run the steps a second time.
        EXPECT_EQ(Steps, w.stepsWhenFinished) << w.name;
    }
    // The registered steps outlast the test, so they are taken out again. The run that follows
    // leaves Steps empty, which shows that both are gone.
    RemoveCleanupStep(&FirstStep);
    RemoveCleanupStep(&SecondStep);
    Steps.clear();
    RunCleanupSteps(false);
    EXPECT_TRUE(Steps.empty());
}

TEST(CleanupSteps, TheBreakMessageGoesWhereItIsSent) {
    try {
        BreakStop();
    } catch (const ProgramStop& stop) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // The second argument is the file descriptor for the break message. With 2 the message
        // goes to standard error, while the call without it in the test above writes to standard
        // output.
        EXPECT_EQ(FinishStop(stop, 2), 255);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "^C\n");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
}

TEST(CleanupSteps, ARuntimeErrorCarriesItsNumberAndPlace) {
    try {
        RuntimeError(103, "CloseIndexScan");
        ADD_FAILURE() << "returned";
    } catch (const RuntimeErrorStop& stop) {
        // The number is also the exit code, and the place is kept as a separate field. what()
        // holds the sentence without the line end that FinishStop prints after it.
        EXPECT_EQ(stop.code, 103);
        EXPECT_EQ(stop.place, "CloseIndexScan");
        EXPECT_STREQ(stop.what(), "Runtime error 103 at CloseIndexScan.");
    }
}

TEST(TerminalSessionObject, GivesTheScreenBackOnEveryWayOut) {
    Steps.clear();
    AddCleanupStep(&FirstStep);
    try {
        TerminalSession session(80, 25);
        EXPECT_TRUE(HeadlessActive());
        RuntimeError(100, "Test");
    } catch (const RuntimeErrorStop& stop) {
        EXPECT_EQ(stop.code, 100);
    }
    // FinishStop is not called here, so the step was run by the session's destructor while the
    // exception unwound. That counts as a fatal end.
    EXPECT_EQ(Steps, std::vector<std::string>{"first fatal"});
    EXPECT_FALSE(HeadlessActive());
    EXPECT_EQ(ActiveDisplay(), nullptr);
    // Ended by hand with the final screen: the destructor adds nothing.
    Steps.clear();
    {
        TerminalSession session(80, 25);
        // True asks for the normal end, which runs the step at once. The destructor runs at the
        // closing brace, and a second entry in Steps would show that it had ended the session
        // again.
        session.End(true);
        EXPECT_FALSE(HeadlessActive());
    }
    EXPECT_EQ(Steps, std::vector<std::string>{"first normal"});
    RemoveCleanupStep(&FirstStep);
}

TEST(CleanupSteps, ProgramExitPresentsTheHeadlessScreenFirst) {
    StartHeadless(80, 25);
    PokeCell(0, 0, 'Z', 0x07);
    // PresentScreen is not called in this test, so the 'Z' can reach the display through
    // ProgramExit alone. The display is still there after the throw, which lets the next line read
    // it.
    EXPECT_THROW(ProgramExit(0), ProgramExited);
    EXPECT_EQ(ShownChar(Headless(), 0, 0), 'Z');
}

}  // namespace

namespace {

TEST(HeadlessDisplay, ShowsACellsCharacterInItsCodePage) {
    StartHeadless(80, 25);
    PokeCell(3, 2, 0xF1, 0x07);
    PokeCell(4, 2, 0xF1, 0x07);
    PokeCell(5, 2, 0xF1, 0x07);
    // The page is set by cell number, row * 80 + column, and not by the byte offset VideoPoke
    // takes: this cell is 164, its character is at byte 328. Writing a character puts its cell
    // back to code page 437, so the page has to be set after PokeCell.
    VideoSetPage(2 * 80 + 4, CodePage::Latin1);
    VideoSetPage(2 * 80 + 5, CodePage::Cp866);
    PresentScreen();
    const HeadlessDisplay& d = Headless();
    EXPECT_EQ(d.ShownGlyph(3, 2), U'±');   // code page 437
    EXPECT_EQ(d.ShownGlyph(4, 2), U'ñ');
    EXPECT_EQ(d.ShownGlyph(5, 2), U'ё');
    // Only the page changes: the cell is shown anew.
    std::uint64_t before = d.CellsChanged();
    // Character and attribute stay the same here, so the comparison with the last presentation
    // must include the page, or the cell would keep its old glyph.
    VideoSetPage(2 * 80 + 3, CodePage::Latin1);
    PresentScreen();
    EXPECT_EQ(d.CellsChanged(), before + 1);
    EXPECT_EQ(d.ShownGlyph(3, 2), U'ñ');
    // The character written again without a page is code page 437.
    PokeCell(4, 2, 0xF1, 0x07);
    PresentScreen();
    EXPECT_EQ(d.ShownGlyph(4, 2), U'±');
    ResetTerminalState();
}

}  // namespace
