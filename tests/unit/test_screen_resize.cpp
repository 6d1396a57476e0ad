// The text screen and its window stack when the terminal changes its size.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/keyboard.h"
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

void Start(int cols, int rows) { StartWindowStack(cols, rows); }

std::string Blank(int cols, int rows) {
    std::string s;
    for (int i = 0; i < cols * rows; ++i) s += " \x07";
    return s;
}

TEST(ScreenResize, TheScreenTakesTheSizeInitVideoGivesIt) {
    Start(80, 25);
    struct Case {
        int cols, rows;
        int screenCols, screenRows, half;
    } cases[] = {
        {100, 30, 100, 30, 50}, {132, 43, 132, 43, 66}, {80, 24, 80, 24, 40},
        {250, 120, 200, 100, 125}, {80, 25, 80, 25, 40},
    };
    for (const Case& c : cases) {
        ResizeHeadless(c.cols, c.rows);
        EXPECT_TRUE(ResizeScreen());
        EXPECT_EQ(Video().ScreenCols, c.screenCols);
        EXPECT_EQ(Video().ScreenRows, c.screenRows);
        EXPECT_EQ(Video().HalfScreenCols, c.half);
        EXPECT_EQ(VideoCols(), c.screenCols);
        EXPECT_EQ(VideoRows(), c.screenRows);
        EXPECT_EQ(TextConsole().ConsoleColumns, c.screenCols);
        EXPECT_FALSE(ResizeScreen()) << "the same size again";
    }
}

TEST(ScreenResize, WindowsOpenAcrossResizesCloseWithinTheScreen) {
    // A whole-screen window, a box at the far right and bottom and a
    // centred one, through shrinking and growing: every window closes onto
    // the screen of its time, and the last leaves it blank.
    Start(200, 60);
    OpenWindow(1, 1, 200, 60, 0x1B, 0x17, 1, 0, 0x1B, " whole ");
    OpenWindow(150, 40, 199, 59, 0x1B, 0x17, 2, 1, 0x1B, " corner ");
    OpenWindow(90, 10, 110, 20, 0x1B, 0x17, 1, 1, 0x1B, " centre ");
    WriteAt(1, 1, "inside");
    ResizeHeadless(80, 24);
    EXPECT_FALSE(KeyWaiting());
    EXPECT_EQ(VideoCols(), 80);
    // The centred box moved with the centre (100 to 40).
    EXPECT_EQ(CellsText(30, 30, 10), "\xDA");
    EXPECT_EQ(CellsText(31, 36, 11), "inside");
    // Writes go on inside it.
    WriteAt(1, 2, "after");
    EXPECT_EQ(CellsText(31, 35, 12), "after");
    // The whole window covers the new screen.
    EXPECT_EQ(OpenWindows().WindowStack[1].Right, 80);
    EXPECT_EQ(OpenWindows().WindowStack[1].Bottom, 24);
    ResizeHeadless(132, 43);
    EXPECT_FALSE(KeyWaiting());
    EXPECT_EQ(CellsText(56, 56, 10), "\xDA");
    CloseWindow();
    CloseWindow();
    ResizeHeadless(100, 30);
    EXPECT_FALSE(KeyWaiting());
    CloseWindow();
    EXPECT_EQ(OpenWindows().WindowDepth, 0);
    EXPECT_TRUE(ScreenBytes() == Blank(100, 30));
    EXPECT_EQ(TextConsole().WindowBottomRight, ((30 - 1) << 8) | (100 - 1));
}

TEST(ScreenResize, AWindowOverTheWholeScreenIsDrawnAgainByItsOwner) {
    Start(80, 25);
    static int redraws = 0;
    static std::string seen;
    redraws = 0;
    OpenWindow(1, 1, 80, 25, 0x1B, 0x17, 1, 0, 0x1B, " title ");
    SetWindowRedraw(
        [](void*) {
            ++redraws;
            // Its own drawing state: window-relative, inside the frame.
            WriteAt(1, 1, "drawn");
            seen = std::to_string(TextConsole().WindowBottomRight >> 8) + "," +
                   std::to_string(TextConsole().WindowBottomRight & 0xFF);
        },
        nullptr);
    OpenWindow(30, 10, 50, 14, 0x1B, 0x17, 1, 1, 0x1B, "");
    ResizeHeadless(120, 30);
    EXPECT_FALSE(KeyWaiting());
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(seen, "28,118");
    EXPECT_EQ(CellsText(2, 6, 2), "drawn");
    EXPECT_EQ(CellsText(1, 1, 30), "\xC0");
    EXPECT_EQ(CellsText(120, 120, 1), "\xBF");
    EXPECT_EQ(CellsText(111, 120, 1), "\xB4 title \xC3\xBF");
    // The box moved with the centre, and closes onto the redrawn window.
    EXPECT_EQ(CellsText(50, 50, 10), "\xDA");
    CloseWindow();
    EXPECT_EQ(CellsText(50, 70, 10), std::string(21, ' '));
    CloseWindow();
}

}  // namespace
