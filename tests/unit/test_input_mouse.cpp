// The mouse interface: without a mouse the flags only; with a terminal
// that reports the mouse, showing it switches the reporting on.
#include <gtest/gtest.h>

#include "input/mouse.h"
#include "platform/terminal.h"
#include "screen/console.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "tests/support/window_stack.h"

using namespace orblex;

namespace {

TEST(Mouse, WithoutADriverThePointerIsNeverShown) {
    MouseDriver().MouseShown = true;
    MouseDriver().MousePresent = true;
    InitMouse();
    EXPECT_FALSE(MouseDriver().MousePresent);
    EXPECT_FALSE(MouseDriver().MouseShown);
    ShowMouse();
    EXPECT_FALSE(MouseDriver().MouseShown);
    SetMouseVisible(true);
    EXPECT_FALSE(MouseDriver().MouseShown);
    SetMouseWindow(1, 1, 80, 25);
    EXPECT_FALSE(MouseDriver().MousePresent);
}

TEST(Mouse, HideClearsTheShownFlag) {
    MouseDriver().MouseShown = true;
    HideMouse();
    EXPECT_FALSE(MouseDriver().MouseShown);
    MouseDriver().MouseShown = true;
    SetMouseVisible(false);
    EXPECT_FALSE(MouseDriver().MouseShown);
}

TEST(Mouse, WindowsSaveTheFlagAndLeaveThePointerHidden) {
    StartWindowStack(80, 25);
    InitMouse();
    MouseDriver().MouseShown = true;   // as if a driver had shown it
    OpenWindow(5, 5, 20, 10, 0x1B, 0x17, 1, 0, 0x1B, "");
    EXPECT_TRUE(OpenWindows().WindowStack[1].SavedMouseShown);
    EXPECT_FALSE(MouseDriver().MouseShown);
    CloseWindow();
    // Showing needs a driver; without one the pointer stays hidden.
    EXPECT_FALSE(MouseDriver().MouseShown);
}

TEST(Mouse, WithATerminalMouseShowingItSwitchesReportingOnAndWindowsHideIt) {
    StartWindowStack(80, 25);
    SetHeadlessMouse(true);
    InitMouse();
    ASSERT_TRUE(MouseDriver().MousePresent);
    EXPECT_FALSE(MouseDriver().MouseShown);
    EXPECT_FALSE(PlatformMouseReportingOn());
    ShowMouse();
    EXPECT_TRUE(MouseDriver().MouseShown);
    EXPECT_TRUE(PlatformMouseReportingOn());
    // A window hides it while it saves the screen and after, and closing
    // shows it again.
    OpenWindow(5, 5, 20, 10, 0x1B, 0x17, 1, 0, 0x1B, "");
    EXPECT_TRUE(OpenWindows().WindowStack[1].SavedMouseShown);
    EXPECT_FALSE(PlatformMouseReportingOn());
    OpenWindow(6, 6, 12, 8, 0x1B, 0x17, 1, 0, 0x1B, "");
    EXPECT_FALSE(OpenWindows().WindowStack[2].SavedMouseShown);
    CloseWindow();
    EXPECT_FALSE(PlatformMouseReportingOn());
    CloseWindow();
    EXPECT_TRUE(PlatformMouseReportingOn());
    SetMouseVisible(false);
    EXPECT_FALSE(PlatformMouseReportingOn());
    SetMouseVisible(true);
    // The reset at the end leaves the pointer hidden.
    ResetMouse();
    EXPECT_FALSE(MouseDriver().MouseShown);
    EXPECT_FALSE(PlatformMouseReportingOn());
}

}  // namespace
