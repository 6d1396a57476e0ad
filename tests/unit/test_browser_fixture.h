// Shared set-up of the browser tests: a headless screen after the start-up
// steps on a test clock, and readers of the screen cells, over the
// screen-free set-up of the catalog's tests (test_catalog_fixture.h: the
// home, the index built by hand, the entry list).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalog/index_scan.h"
#include "catalog/levels.h"
#include "input/keys.h"
#include "input/timer.h"
#include "nodelist/config.h"
#include "nodelist/index_files.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/terminal.h"
#include "platform/video_memory.h"
#include "screen/console.h"
#include "screen/primitives.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "tests/support/screen_cells.h"
#include "tests/support/start_screen.h"
#include "tests/support/test_support.h"
#include "tests/unit/test_catalog_fixture.h"
#include "text/case_map.h"

using namespace orblex;

namespace browser_test {

using namespace catalog_test;

// The test main program has given the start state back before each test.
inline void StartScreen(int cols, int rows) {
    StartProgramScreen(cols, rows);
    SetTestClock(12 * 360000);
}

inline void StopScreen() { ResetProgramState(); }

// The browser's full-screen window as it opens it, in the colours of the
// start configuration (title 27, window 23), with the title given.
inline void OpenBrowserWindow(const char* title = "") {
    OpenWindow(1, 1, Video().ScreenCols, Video().ScreenRows, 27, 23, 1, 0, 23, title);
}

}  // namespace browser_test
