// ResetProgramState, which every unit test starts from: whatever a test
// changes, the next one finds the program as it was before.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "browser/loaders.h"
#include "compile_window/compile_window.h"
#include "driver/startup.h"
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
#include "text/text_file.h"

namespace {

void NoHook() {}

// Everything of the program's state that can be seen from outside, one
// "name value" line each, so that a difference names what was left.
std::string Describe() {
    std::ostringstream s;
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
    line("text attribute", TextAttribute);
    line("window top left", WindowTopLeft);
    line("window bottom right", WindowBottomRight);
    line("direct video", UseDirectVideo);
    line("avoid snow", AvoidSnow);
    line("eight line font", EightLineFont);
    line("console columns", ConsoleColumns);
    line("console rows", ConsoleRows);
    line("window relative", WindowRelative);
    line("origin x", OriginX);
    line("origin y", OriginY);
    line("video segment", VideoSegment);
    line("video mode", VideoMode);
    line("adapter", AdapterType);
    line("screen cols", ScreenCols);
    line("screen rows", ScreenRows);
    line("half screen cols", HalfScreenCols);
    line("code page", CodePage);
    line("window depth", WindowDepth);
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) line("frame style", FrameStyles[i][j]);
    line("window 1 left", WindowStack[1].Left);
    line("pre key hook", PreKeyHook == nullptr ? 0 : PreKeyHook == &NoHook ? 1 : 2);
    line("key idle hook", KeyIdleHook == nullptr ? 0 : KeyIdleHook == &NoHook ? 1 : 2);
    line("shift esc hook", ShiftEscHook == nullptr ? 0 : ShiftEscHook == &NoHook ? 1 : 2);
    line("mark mode", MarkModeEnabled);
    line("mark left", MarkBlock.Left);
    line("mark top", MarkBlock.Top);
    line("mark height", MarkBlock.Height);
    line("mark width", MarkBlock.Width);
    line("highlight", HighlightAttr);
    line("mouse present", MousePresent);
    line("mouse shown", MouseShown);
    line("multitasker", MultitaskerKind);
    for (int i = 0; i < 9; ++i) {
        line("timer start", TimerStart[i]);
        line("timer read", TimerRead[i]);
    }
    for (std::uint8_t c : UpcaseTable) line("upcase", c);
    line("avx2", TextScanMayUseAvx2);
    line("compile window hook", CompileWindowShown != nullptr);
    line("scan zone", ScanZone);
    line("scan net", ScanNet);
    s << "program dir " << ProgramDir << '\n' << "program base " << ProgramBase << '\n';
    line("nodelists", NodelistConfig.NodelistCount);
    line("window colour", NodelistConfig.WindowColour);
    line("title colour", NodelistConfig.TitleColour);
    line("bar colour", NodelistConfig.BarColour);
    for (const std::string& spec : NodelistConfig.NodelistSpecs) s << "spec " << spec << '\n';
    s << "cwd " << std::filesystem::current_path().string() << '\n';
    return s.str();
}

TEST(ProgramState, AResetUndoesWhatARunOfTheProgramChanged) {
    // The test main program has just reset the state.
    const std::string atStart = Describe();
    EXPECT_FALSE(HeadlessActive());
    EXPECT_FALSE(TestClockActive());
    EXPECT_EQ(VideoMemorySize(), 0u);
    EXPECT_EQ(WindowDepth, 0);

    // A program run that touches every part, then leaves things in the middle.
    StartHeadless(132, 43);
    RunStartupSteps();
    InitVideo();
    SetTestClock(12 * 360000);
    SetTestClockIdleStep(7);
    PlatformTimeOfDay();
    PlatformBell();
    PushTestKey(0x4800, true);
    PlatformReadKeyWord();
    PushTestKey(0x011B);
    OpenWindow(2, 2, 30, 10, 0x1B, 0x17, 1, 0, 0x1B, " left open ");
    SetMemoryBudget(1234);
    TextAttribute = 0x4E;
    UseDirectVideo = false;
    WindowRelative = true;
    OriginX = 3;
    OriginY = 4;
    PreKeyHook = &NoHook;
    KeyIdleHook = &NoHook;
    ShiftEscHook = &NoHook;
    MarkModeEnabled = false;
    MarkBlock.Width = 40;
    HighlightAttr = 0x0F;
    MouseShown = true;
    MultitaskerKind = 2;
    StartTimer(3);
    ReadTimer(5);
    UpcaseTable[1] = 'u';
    TextScanMayUseAvx2 = false;
    CompileWindowShown = &NoHook;
    ScanZone = 2;
    ScanNet = 5020;
    ProgramDir = "/srv/fido/";
    ProgramBase = "/srv/fido/orblex.";
    NodelistConfig.NodelistCount = 1;
    NodelistConfig.NodelistSpecs[1] = "NODELIST.*";
    NodelistConfig.WindowColour = 1;
    std::filesystem::current_path(MakeTempDir("program-state"));
    ASSERT_NE(Describe(), atStart);

    ResetProgramState();
    EXPECT_EQ(Describe(), atStart);
}

// The headless idle loop stops a test that waits for a key nobody pushed
// after a day of test clock; that budget belongs to one test, not to the
// whole program run.
TEST(ProgramState, EveryTestHasTheWholeIdleBudget) {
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
        ResetProgramState();
    }
}

}  // namespace
