// The program's state at start, given back before every test.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "browser/browser.h"
#include "compile_window/compile_window.h"
#include "driver/reset_state.h"
#include "input/mark_mode.h"
#include "tests/support/test_support.h"

using namespace orblex;

namespace {
// The working directory the test program started in.
const std::string& StartDirectory() {
    static const std::string dir = std::filesystem::current_path().string();
    return dir;
}
}  // namespace

void ResetProgramState() {
    ResetAllState();
    // As the program's start-up and main sequence leave them before a test
    // begins: Alt-K starts the mark mode, the browser compiles through the
    // compile window.
    InstallMarkMode();
    Browsing().BrowserCompile = &CompileNodelists;

    std::error_code ignored;
    std::filesystem::current_path(StartDirectory(), ignored);
}
