// The mouse interface without a driver: the flags only.
#include <gtest/gtest.h>

#include "input/mouse.h"
#include "platform/terminal.h"
#include "screen/console.h"
#include "screen/video.h"
#include "screen/windows.h"

namespace {

TEST(Mouse, WithoutADriverThePointerIsNeverShown) {
    MouseShown = true;
    MousePresent = true;
    InitMouse();
    EXPECT_FALSE(MousePresent);
    EXPECT_FALSE(MouseShown);
    ShowMouse();
    EXPECT_FALSE(MouseShown);
    SetMouseVisible(true);
    EXPECT_FALSE(MouseShown);
    SetMouseWindow(1, 1, 80, 25);
    EXPECT_FALSE(MousePresent);
}

TEST(Mouse, HideClearsTheShownFlag) {
    MouseShown = true;
    HideMouse();
    EXPECT_FALSE(MouseShown);
    MouseShown = true;
    SetMouseVisible(false);
    EXPECT_FALSE(MouseShown);
}

TEST(Mouse, WindowsSaveTheFlagAndLeaveThePointerHidden) {
    StartHeadless(80, 25);
    InitConsole();
    InitScreenUnit();
    InitWindowStack();
    InitVideo();
    InitMouse();
    MouseShown = true;   // as if a driver had shown it
    OpenWindow(5, 5, 20, 10, 0x1B, 0x17, 1, 0, 0x1B, "");
    EXPECT_TRUE(OpenWindows().WindowStack[1].SavedMouseShown);
    EXPECT_FALSE(MouseShown);
    CloseWindow();
    // Showing needs a driver; without one the pointer stays hidden.
    EXPECT_FALSE(MouseShown);
}

}  // namespace
