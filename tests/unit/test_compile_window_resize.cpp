// The compile window when the terminal changes its size while it shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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

std::string Blank(int cols, int rows) {
    std::string s;
    for (int i = 0; i < cols * rows; ++i) s += " \x07";
    return s;
}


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
    CompileNodelists(Config(), true);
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

// The compile window across 80 x 25, 132 x 50 and 100 x 30, both ways:
// at each size the screen is the one a compile started at that size shows,
// and once it closes the screen is blank.
TEST(ScreenResize, TheCompileWindowIsWholeAtEachSizeAsAFreshCompileShowsIt) {
    TestHome home("compile-sizes-");
    WriteFileBytes(home.dir + "NL.001", "Zone,2,Zone_Two,Somewhere,Ann_Example,49-1-1,9600,CM\r\n\x1a");
    static const std::vector<std::pair<int, int>> sizes = {{132, 50}, {80, 25}, {100, 30}, {132, 50}, {100, 30}, {80, 25}};
    static std::vector<std::string> seen;
    static bool resizing;
    auto compileAt = [&](int cols, int rows) {
        SetTestClock(12 * 360000);
        Start(cols, rows);
        // A fresh start for each size: the home taken again.
        std::filesystem::current_path(home.dir);
        Config().ProgramDir = home.dir;
        Config().NodelistConfig = NodelistConfigRecord{};
        Config().NodelistConfig.NodelistCount = 1;
        Config().NodelistConfig.NodelistSpecs[1] = "NL.001";
        seen.clear();
        CompileWindowHooks().CompileWindowShown = [] {
            seen.push_back(ScreenBytes());
            for (std::size_t i = 0; resizing && i < sizes.size(); ++i) {
                ResizeHeadless(sizes[i].first, sizes[i].second);
                (void)KeyWaiting();
                seen.push_back(ScreenBytes());
            }
            PushTestKey(0x011B);   // ends the pause
        };
        CompileNodelists(Config(), true);
        ClearTestKeys();
        EXPECT_EQ(OpenWindows().WindowDepth, 0);
        std::string closed = ScreenBytes();
        ResetProgramState();
        return closed;
    };
    resizing = true;
    std::string closed = compileAt(80, 25);
    std::vector<std::string> resized = seen;
    ASSERT_EQ(resized.size(), sizes.size() + 1);
    EXPECT_TRUE(closed == Blank(80, 25));
    resizing = false;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE(std::to_string(sizes[i].first) + " x " + std::to_string(sizes[i].second));
        compileAt(sizes[i].first, sizes[i].second);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_TRUE(resized[i + 1] == seen[0]);
    }
}

}  // namespace
