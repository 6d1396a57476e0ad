// The compile window when the terminal changes its size while it shows.
#include <gtest/gtest.h>

#include <string>

#include "compile_window/compile_window.h"
#include "nodelist/config.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "screen/console.h"
#include "screen/windows.h"
#include "tests/support/screen_cells.h"
#include "tests/support/start_screen.h"
#include "tests/support/test_home.h"
#include "tests/support/test_support.h"

using namespace orblex;

namespace {

void Start(int cols, int rows) { StartProgramScreen(cols, rows); }

// The compile window, centred at the start, is centred again when the
// terminal changes its size while it shows.
TEST(ScreenResize, TheCompileWindowStaysCentred) {
    TestHome home("compile-resize-");
    SetTestClock(12 * 360000);
    Start(80, 25);
    WriteFileBytes(home.dir + "NL.001", "Zone,2,Zone_Two,Somewhere,Ann_Example,49-1-1,9600,CM\r\n\x1a");
    Config().NodelistConfig = NodelistConfigRecord{};
    Config().NodelistConfig.NodelistCount = 1;
    Config().NodelistConfig.NodelistSpecs[1] = "NL.001";
    static std::string before, after;
    before.clear();
    after.clear();
    CompileWindowHooks().CompileWindowShown = [] {
        before = RowText(2);
        ResizeHeadless(132, 43);
        (void)KeyWaiting();
        after = RowText(2);
        PushTestKey(0x011B);   // ends the pause
    };
    CompileNodelists(true);
    ClearTestKeys();
    // Columns HalfScreenCols - 30 to + 30: 10 to 70, then 36 to 96.
    ASSERT_EQ(before.size(), 80u);
    ASSERT_EQ(after.size(), 132u);
    EXPECT_EQ(before.substr(9, 61), after.substr(35, 61));
    EXPECT_EQ(after.substr(35, 1), "\xDA");
    EXPECT_EQ(after.substr(95, 1), "\xBF");
    EXPECT_EQ(after.substr(0, 35), std::string(35, ' '));
    EXPECT_EQ(OpenWindows().WindowDepth, 0);
    EXPECT_EQ(RowText(2), std::string(132, ' '));
}

}  // namespace
