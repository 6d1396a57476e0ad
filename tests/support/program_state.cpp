// The program's state at start, given back before every test: the state of
// each layer the test program links (ORBLEX_TEST_LINKS_<FOLDER>, set by the
// build for the folder of the tests and every folder its library links),
// lowest first, the memory budget last, as ResetAllState does for the
// whole program.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/memory.h"
#include "platform/reset_state.h"
#include "tests/support/test_support.h"
#ifdef ORBLEX_TEST_LINKS_TEXT
#include "text/reset_state.h"
#endif
#ifdef ORBLEX_TEST_LINKS_SCREEN
#include "screen/reset_state.h"
#endif
#ifdef ORBLEX_TEST_LINKS_INPUT
#include "input/mark_mode.h"
#include "input/reset_state.h"
#endif
#ifdef ORBLEX_TEST_LINKS_NODELIST
#include "nodelist/reset_state.h"
#endif
#ifdef ORBLEX_TEST_LINKS_CATALOG
#include "catalog/reset_state.h"
#endif
#ifdef ORBLEX_TEST_LINKS_BROWSER
#include "browser/browser.h"
#include "browser/reset_state.h"
#endif
#ifdef ORBLEX_TEST_LINKS_COMPILE_WINDOW
#include "compile_window/compile_window.h"
#include "compile_window/reset_state.h"
#endif

using namespace orblex;

namespace {
// The working directory the test program started in.
const std::string& StartDirectory() {
    static const std::string dir = std::filesystem::current_path().string();
    return dir;
}
}  // namespace

void ResetProgramState() {
    ResetPlatformState();
#ifdef ORBLEX_TEST_LINKS_TEXT
    ResetTextState();
#endif
#ifdef ORBLEX_TEST_LINKS_SCREEN
    ResetScreenState();
#endif
#ifdef ORBLEX_TEST_LINKS_INPUT
    ResetInputState();
#endif
#ifdef ORBLEX_TEST_LINKS_NODELIST
    ResetNodelistState();
#endif
#ifdef ORBLEX_TEST_LINKS_CATALOG
    ResetCatalogState();
#endif
#ifdef ORBLEX_TEST_LINKS_BROWSER
    ResetBrowserState();
#endif
#ifdef ORBLEX_TEST_LINKS_COMPILE_WINDOW
    ResetCompileWindowState();
#endif
    ResetMemoryBudget();

    // As the program's start-up and main sequence leave them before a test
    // begins: Alt-K starts the mark mode; where the test program links the
    // compile window too (the driver's tests), the browser compiles through
    // it. The browser's own tests set the hook they need.
#ifdef ORBLEX_TEST_LINKS_INPUT
    InstallMarkMode();
#endif
#if defined(ORBLEX_TEST_LINKS_BROWSER) && defined(ORBLEX_TEST_LINKS_COMPILE_WINDOW)
    Browsing().BrowserCompile = &CompileNodelists;
#endif

    std::error_code ignored;
    std::filesystem::current_path(StartDirectory(), ignored);
}
