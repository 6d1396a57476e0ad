// The mark mode on the BIOS path: reading and writing cells there moves
// the BIOS cursor, which is also the console's cursor, yet the mode must
// behave as on the direct path: the cursor stands on the block's top-left
// cell while the mode waits, and comes back to where it was when it ends.
#include <gtest/gtest.h>

#include <cstdint>

#include "input/keys.h"
#include "input/mark_mode.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/terminal.h"
#include "platform/video_memory.h"
#include "screen/console.h"
#include "screen/primitives.h"
#include "screen/video.h"
#include "screen/windows.h"

namespace {

constexpr std::uint16_t WordAltK = 0x2500, WordEsc = 0x011B, WordDown = 0x5000, WordQ = 0x1071;

// Where the hardware cursor stood (0-based column and row) when the mode
// last asked for a key.
int CursorCol = -1, CursorRow = -1;
void NoteCursor() {
    if (!MarkModeEnabled) {
        CursorCol = BiosCursorCol();
        CursorRow = BiosCursorRow();
    }
}

class MarkModeBiosPath : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        StartHeadless(80, 25);
        InitConsole();
        InitScreenUnit();
        InitWindowStack();
        InitKeyboardUnit();
        InitVideo();
        SetTestClock(0);
        UseDirectVideo = GetParam();
        CursorCol = CursorRow = -1;
    }
};

INSTANTIATE_TEST_SUITE_P(BothPaths, MarkModeBiosPath, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Direct" : "Bios"; });

TEST_P(MarkModeBiosPath, TheCursorComesBackToWhereItWas) {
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
    EXPECT_EQ(ConsoleCursorColumn(), 7);
    EXPECT_EQ(ConsoleCursorRow(), 4);
}

TEST_P(MarkModeBiosPath, WhileTheModeWaitsTheCursorIsOnTheBlocksTopLeftCell) {
    MarkBlock = {30, 8, 3, 12};
    PreKeyHook = &NoteCursor;
    PushTestKey(WordAltK);
    PushTestKey(WordEsc);
    PushTestKey(WordQ);
    EXPECT_EQ(ReadKeyCode(), 'q');
    EXPECT_EQ(CursorCol, 29);
    EXPECT_EQ(CursorRow, 7);
}

}  // namespace
