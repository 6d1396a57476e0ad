// ResetProgramState, which every unit test starts from, and ResetAllState
// under it: whatever a test changes, the next one finds the program as it
// was before.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "browser/browser.h"
#include "catalog/levels.h"
#include "compile_window/compile_window.h"
#include "driver/reset_state.h"
#include "driver/startup.h"
#include "input/startup.h"
#include "input/keys.h"
#include "input/mark_mode.h"
#include "input/mouse.h"
#include "input/multitasker.h"
#include "input/timer.h"
#include "nodelist/config.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/terminal.h"
#include "platform/video_memory.h"
#include "screen/console.h"
#include "screen/primitives.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "tests/support/test_support.h"
#include "text/case_map.h"
#include "text/fused_scan.h"
#include "text/text_file.h"
#include "tests/support/start_screen.h"

using namespace orblex;

namespace {

// Takes a text snapshot of the program's global state through its accessors, spoils that state
// with a headless run and direct assignments, then resets and expects the same text again. The
// comparison depends on the state being freshly reset when the first snapshot is taken. Two
// further tests check the parts a snapshot cannot show: the registrations that ResetAllState must
// undo, and the idle budget that must start afresh after each reset. The empty function here gives
// the hooks an address that the snapshot can recognise.
void NoHook() {}

// Everything of the program's state that can be seen from outside, one
// "name value" line each, so that a difference names what was left.
std::string Describe() {
    std::ostringstream s;
    // The unary plus promotes bool and byte values to int, so an attribute of 0x4E prints as 78
    // and not as the letter N. A scoped enumeration does not take it, so a caller has to cast such
    // a value first.
    auto line = [&s](const char* name, auto value) { s << name << ' ' << +value << '\n'; };
    line("headless", HeadlessActive());
    line("terminal", TerminalActive());
    line("columns", TerminalColumns());
    line("rows", TerminalRows());
    line("bells", BellsRung());
    line("bytes sent", TerminalBytesSent());
    line("video memory", VideoMemorySize());
    line("cursor col", BiosCursorCol());
    line("cursor row", BiosCursorRow());
    line("cursor start", BiosCursorStart());
    line("cursor end", BiosCursorEnd());
    line("test clock", TestClockActive());
    line("idle step", TestClockIdleStep());
    line("clock reads", TimeOfDayReads());
    line("free memory", LargestFreeBlock());
    line("test keys", TestKeysPending());
    line("shift held", PlatformShiftHeld());
    line("text attribute", TextConsole().TextAttribute);
    line("window top left", TextConsole().WindowTopLeft);
    line("window bottom right", TextConsole().WindowBottomRight);
    line("direct video", TextConsole().UseDirectVideo);
    line("avoid snow", DosCompat().AvoidSnow);
    line("eight line font", DosCompat().EightLineFont);
    line("console columns", TextConsole().ConsoleColumns);
    line("console rows", TextConsole().ConsoleRows);
    line("window relative", WindowOrigin().WindowRelative);
    line("origin x", WindowOrigin().OriginX);
    line("origin y", WindowOrigin().OriginY);
    line("video segment", DosCompat().VideoSegment);
    line("video mode", Video().VideoMode);
    line("adapter", static_cast<int>(DosCompat().AdapterType));
    line("screen cols", Video().ScreenCols);
    line("screen rows", Video().ScreenRows);
    line("half screen cols", Video().HalfScreenCols);
    line("code page", DosCompat().CodePage);
    line("window depth", OpenWindows().WindowDepth);
    // All 64 lines carry the same name, so only their order tells which style differs.
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) line("frame style", OpenWindows().FrameStyles[i][j]);
    // Read whatever the window depth is, so a slot left filled after the depth went back to 0
    // still shows as a difference.
    line("window 1 left", OpenWindows().WindowStack[1].Left);
    // Hooks print as 0 for null, 1 for NoHook and 2 for any other function. Streamed directly, a
    // function pointer converts to bool, and a default hook and NoHook would both print 1.
    line("pre key hook", KeyHooks().PreKeyHook == nullptr ? 0 : KeyHooks().PreKeyHook == &NoHook ? 1 : 2);
    line("key idle hook", KeyHooks().KeyIdleHook == nullptr ? 0 : KeyHooks().KeyIdleHook == &NoHook ? 1 : 2);
    line("shift esc hook", KeyHooks().ShiftEscHook == nullptr ? 0 : KeyHooks().ShiftEscHook == &NoHook ? 1 : 2);
    line("mark mode", KeyHooks().MarkModeEnabled);
    line("mark left", Marking().MarkBlock.Left);
    line("mark top", Marking().MarkBlock.Top);
    line("mark height", Marking().MarkBlock.Height);
    line("mark width", Marking().MarkBlock.Width);
    line("highlight", Marking().HighlightAttr);
    line("mouse present", MouseDriver().MousePresent);
    line("mouse shown", MouseDriver().MouseShown);
    line("multitasker", DosCompat().MultitaskerKind);
    for (int i = 0; i < 9; ++i) {
        line("timer start", Timers().TimerStart[i]);
        line("timer read", Timers().TimerRead[i]);
    }
    for (std::uint8_t c : CaseMapping().UpcaseTable) line("upcase", c);
    line("avx2", TextScan().TextScanMayUseAvx2);
    line("widest pass", static_cast<int>(FusedScan().WidestForm));
    line("compile window hook", CompileWindowHooks().CompileWindowShown != nullptr);
    line("scan zone", Loader().ScanZone);
    line("scan net", Loader().ScanNet);
    // Strings bypass the lambda, because std::string has no unary plus.
    s << "program dir " << Config().ProgramDir << '\n' << "program base " << Config().ProgramBase << '\n';
    line("nodelists", Config().NodelistConfig.NodelistCount);
    line("window colour", Config().NodelistConfig.WindowColour);
    line("title colour", Config().NodelistConfig.TitleColour);
    line("bar colour", Config().NodelistConfig.BarColour);
    // Goes over every slot and not just up to NodelistCount, so a spec left behind a count of 0 is
    // still seen.
    for (const std::string& spec : Config().NodelistConfig.NodelistSpecs) s << "spec " << spec << '\n';
    s << "cwd " << std::filesystem::current_path().string() << '\n';
    return s.str();
}

TEST(ProgramState, AResetUndoesWhatARunOfTheProgramChanged) {
    // The test main program has just reset the state.
    const std::string atStart = Describe();
    // Two snapshots of an already spoiled state would be equal too, so these pin a few values to
    // those of a program not yet started.
    EXPECT_FALSE(HeadlessActive());
    EXPECT_FALSE(TestClockActive());
    EXPECT_EQ(VideoMemorySize(), 0u);
    EXPECT_EQ(OpenWindows().WindowDepth, 0);

    // A program run that touches every part, then leaves things in the middle.
    StartProgramScreen(132, 43);
    // Noon: an hour is 360,000 hundredths of a second, and 12 of them make 4,320,000.
    SetTestClock(12 * 360000);
    SetTestClockIdleStep(7);
    PlatformTimeOfDay();
    PlatformBell();
    // One key is read back and the next stays queued, so the reset meets both a consumed key and a
    // pending one.
    PushTestKey(0x4800, true);
    PlatformReadKeyWord();
    PushTestKey(0x011B);
    // Never closed, so the reset has to bring the window depth back to 0 by itself.
    OpenWindow(2, 2, 30, 10, 0x1B, 0x17, 1, 0, 0x1B, " left open ");
    SetMemoryBudget(1234);
    TextConsole().TextAttribute = 0x4E;
    TextConsole().UseDirectVideo = false;
    WindowOrigin().WindowRelative = true;
    WindowOrigin().OriginX = 3;
    WindowOrigin().OriginY = 4;
    KeyHooks().PreKeyHook = &NoHook;
    KeyHooks().KeyIdleHook = &NoHook;
    KeyHooks().ShiftEscHook = &NoHook;
    KeyHooks().MarkModeEnabled = false;
    Marking().MarkBlock.Width = 40;
    Marking().HighlightAttr = 0x0F;
    MouseDriver().MouseShown = true;
    DosCompat().MultitaskerKind = 2;
    StartTimer(3);
    ReadTimer(5);
    // A single changed entry is enough, as Describe prints the whole table.
    CaseMapping().UpcaseTable[1] = 'u';
    TextScan().TextScanMayUseAvx2 = false;
    FusedScan().WidestForm = ScanForm::Portable;
    CompileWindowHooks().CompileWindowShown = &NoHook;
    Loader().ScanZone = 2;
    Loader().ScanNet = 5020;
    BeginNodelistSession();
    Loader().NodelistResolutions = 9;
    Config().ProgramDir = "/srv/fido/";
    Config().ProgramBase = "/srv/fido/orblex.";
    Config().NodelistConfig.NodelistCount = 1;
    // Specs are counted from 1, so a count of 1 goes with slot 1.
    Config().NodelistConfig.NodelistSpecs[1] = "NODELIST.*";
    Config().NodelistConfig.WindowColour = 1;
    // The working directory belongs to the whole process; if the reset did not restore it, later
    // tests would resolve relative paths in this temporary folder.
    std::filesystem::current_path(MakeTempDir("program-state"));
    // Shows that the changes reach the snapshot at all. Without it, a reset that does nothing
    // could pass if Describe missed everything set above. It proves that at least one line
    // differs, not that each does.
    ASSERT_NE(Describe(), atStart);

    ResetProgramState();
    EXPECT_EQ(Describe(), atStart);
}

// The product's own reset, without what the test main program adds: every
// registration of the start-up steps and of the main sequence is undone.
TEST(ProgramState, ResetAllStateUndoesTheStartUpRegistrations) {
    // Compared at the end, so whatever the start-up, the session and the open window took must
    // have been given back.
    const std::size_t freeAtStart = LargestFreeBlock();
    StartHeadless(80, 25);
    RunStartupSteps();
    Browsing().BrowserCompile = &CompileNodelists;
    BeginNodelistSession();
    OpenWindow(2, 2, 30, 10, 0x1B, 0x17, 1, 0, 0x1B, " left open ");
    // Both registrations must exist before the reset, or the null checks after it would pass
    // without anything having been undone.
    ASSERT_NE(OpenWindows().Pointer.hide, nullptr);
    ASSERT_EQ(KeyHooks().RunMarkMode, &MarkMode);

    ResetAllState();
    EXPECT_EQ(OpenWindows().Pointer.hide, nullptr);
    EXPECT_EQ(OpenWindows().Pointer.restore, nullptr);
    EXPECT_EQ(KeyHooks().RunMarkMode, nullptr);
    EXPECT_EQ(Browsing().BrowserCompile, nullptr);
    // Describe has no line for the session, so it is read directly here.
    EXPECT_FALSE(Loader().Session.Active);
    EXPECT_EQ(OpenWindows().WindowDepth, 0);
    EXPECT_EQ(WindowOrigin().TopWindowRight, -1);
    EXPECT_FALSE(HeadlessActive());
    EXPECT_EQ(VideoMemorySize(), 0u);
    EXPECT_EQ(LargestFreeBlock(), freeAtStart);
    // Brings back the rest of the test state for the next test, which ResetAllState alone does not
    // cover.
    ResetProgramState();
}

// The headless idle loop stops a test that waits for a key nobody pushed
// after a day of test clock; that budget belongs to one test, not to the
// whole program run.
TEST(ProgramState, EveryTestHasTheWholeIdleBudget) {
    // One pass uses 8000 * 1000 = 8,000,000 hundredths, which fits in a day of 8,640,000; two
    // passes use 16,000,000. If the reset kept the time already spent, the second pass would run
    // out after about 640 idle calls.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        StartHeadless(80, 25);
        SetTestClock(0);
        SetTestClockIdleStep(1000);
        // Most of a day (8,640,000 hundredths) of idle time.
        try {
            for (int i = 0; i < 8000; ++i) PlatformIdle();
        } catch (const ProgramExited& e) {
            FAIL() << "the idle loop stopped with exit code " << e.code;
        }
        // The step under test: it must clear the idle time used so far before the next pass
        // starts.
        ResetProgramState();
    }
}

}  // namespace
