// The window stack under strain: 64 nested windows of every shape (boxes
// reaching past the screen's edges, reversed corners, one-cell boxes,
// shadows at the edges, titles longer than the box, every frame style),
// then a 65th. Each close must bring back exactly the screen that its open
// covered, and all memory comes back; nothing is written outside the
// screen (the sanitizer build runs the same test).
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


struct Box {
    std::uint8_t x1, y1, x2, y2, style, shadow;
};

// Window i of the stack: regular boxes nested inward, mixed with hostile
// ones at the edges of the 80 x 25 screen and beyond.
Box BoxFor(int i) {
    switch (i % 8) {
        case 0: return {static_cast<std::uint8_t>(1 + i / 8), static_cast<std::uint8_t>(1 + i / 16), 80, 25, 1, 1};
        case 1: return {70, 20, 255, 255, 2, 1};        // far past the bottom right
        case 2: return {40, 12, 40, 12, 3, 2};          // one cell
        case 3: return {60, 20, 10, 5, 4, 1};           // corners reversed
        case 4: return {1, 1, 80, 25, 9, 0};            // style 9: drawn as style 0
        case 5: return {79, 24, 80, 25, 6, 1};          // shadow off the screen
        case 6: return {0, 0, 5, 3, 7, 2};              // column and row 0
        default: return {10, 3, 70, 22, static_cast<std::uint8_t>(i % 10), static_cast<std::uint8_t>(i % 4)};
    }
}

TEST(WindowStackFaults, SixtyFourNestedWindowsOfEveryShapeThenASixtyFifth) {
    StartWindowStack(80, 25);
    // A screen whose every cell differs, so a misplaced restore shows.
    for (std::size_t at = 0; at < VideoMemorySize(); at += 2) {
        VideoPoke(at, static_cast<std::uint8_t>(33 + (at / 2) % 90));
        VideoPoke(at + 1, static_cast<std::uint8_t>(1 + (at / 2) % 126));
    }
    const std::size_t freeBefore = TotalFreeMemory();
    std::vector<std::string> before;
    const std::string longTitle(255, 'T');
    for (int i = 1; i <= 64; ++i) {
        before.push_back(ScreenBytes());
        Box b = BoxFor(i);
        std::string title = longTitle;
        if (i % 3 != 0) title = ' ' + std::to_string(i) + ' ';
        OpenWindow(b.x1, b.y1, b.x2, b.y2, static_cast<std::uint8_t>(0x10 + i), static_cast<std::uint8_t>(0x20 + i),
                   b.style, b.shadow, 0x1F, title);
        ASSERT_EQ(OpenWindows().WindowDepth, i);
        // Text and console output inside the windows that have an interior
        // (in the others, window-relative cells are not the window's own):
        // the console's lines wrap and scroll within the interior.
        if (i % 8 == 0 || i % 8 == 4 || i % 8 == 7) {
            WriteAt(1, 1, "window " + std::to_string(i));
            ConsoleOutput("line\r\nline two that is far longer than the narrowest of these boxes\r\n\a\b");
        }
    }
    const std::string full = ScreenBytes();
    const std::size_t freeAtDepth64 = TotalFreeMemory();
    OpenWindow(5, 5, 50, 20, 0x4F, 0x4E, 2, 1, 0x4F, "sixty-fifth");
    EXPECT_EQ(OpenWindows().WindowDepth, 64);
    EXPECT_EQ(ScreenBytes(), full) << "the 65th window drew";
    EXPECT_EQ(TotalFreeMemory(), freeAtDepth64) << "the 65th window took memory";
    for (int i = 64; i >= 1; --i) {
        CloseWindow();
        ASSERT_EQ(OpenWindows().WindowDepth, i - 1);
        EXPECT_EQ(ScreenBytes(), before[static_cast<std::size_t>(i - 1)]) << "closing window " << i;
    }
    CloseWindow();   // none open: nothing happens
    EXPECT_EQ(OpenWindows().WindowDepth, 0);
    EXPECT_EQ(ScreenBytes(), before[0]);
    EXPECT_EQ(TotalFreeMemory(), freeBefore);
}

}  // namespace
