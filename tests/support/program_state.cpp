// The program's state at start, given back before every test.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "browser/browser.h"
#include "browser/loaders.h"
#include "compile_window/compile_window.h"
#include "input/keys.h"
#include "input/mark_mode.h"
#include "input/mouse.h"
#include "input/multitasker.h"
#include "input/timer.h"
#include "nodelist/config.h"
#include "platform/clock.h"
#include "platform/fatal.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/terminal.h"
#include "screen/console.h"
#include "screen/primitives.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "tests/support/test_support.h"
#include "text/case_map.h"
#include "text/text_file.h"

namespace {
// The working directory the test program started in.
const std::string& StartDirectory() {
    static const std::string dir = std::filesystem::current_path().string();
    return dir;
}
}  // namespace

void ResetProgramState() {
    // platform/
    ResetTerminalState();
    ResetKeyboardState();
    ResetClockState();
    // screen/
    ResetVideoState();
    ResetConsoleState();
    ResetPrimitivesState();
    ResetWindowState();
    // input/
    ResetKeysState();
    ResetMarkModeState();
    InstallMarkMode();   // as the start-up steps register it
    ResetMouse();
    ResetTimerState();
    DetectMultitasker();
    // text/
    InitCaseMap();
    TextScanMayUseAvx2 = true;
    // compile_window/, browser/, nodelist/
    CompileWindowShown = nullptr;
    ScanZone = 0;
    ScanNet = 0;
    EndNodelistSession();
    NodelistResolutions = 0;
    BrowserCompile = &CompileNodelists;   // as the program sets it before browsing
    ProgramDir.clear();
    ProgramBase.clear();
    NodelistConfig = NodelistConfigRecord{};
    // Last: the blocks released above (the saved cells of open windows)
    // give their bytes back to the budget.
    ResetMemoryBudget();

    std::error_code ignored;
    std::filesystem::current_path(StartDirectory(), ignored);
}
