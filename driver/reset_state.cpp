#include "driver/reset_state.h"

#include "browser/browser.h"
#include "catalog/levels.h"
#include "compile_window/compile_window.h"
#include "input/keys.h"
#include "input/mark_mode.h"
#include "input/mouse.h"
#include "platform/timer.h"
#include "nodelist/config.h"
#include "platform/clock.h"
#include "platform/fatal.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/terminal.h"
#include "screen/console.h"
#include "screen/dos_compat.h"
#include "screen/video.h"
#include "screen/window_origin.h"
#include "screen/windows.h"
#include "text/case_map.h"
#include "text/crc16.h"
#include "text/text_file.h"

namespace orblex {

void ResetAllState() {
    // platform/: the session and its cell store, the keys, the clock.
    ResetTerminalState();
    ResetKeyboardState();
    ResetClockState();
    // text/
    CaseMapping() = CaseMapState{};
    TextScan() = TextScanState{};
    Crc16Forms() = Crc16State{};
    // screen/: the open windows give their saved cells back here.
    Video() = VideoState{};
    DosCompat() = DosCompatState{};
    TextConsole() = ConsoleState{};
    WindowOrigin() = WindowOriginState{};
    OpenWindows() = WindowStackState{};
    // input/
    KeyHooks() = KeysState{};
    Marking() = MarkModeState{};
    MouseDriver() = MouseState{};
    Timers() = TimerState{};
    // nodelist/, browser/, compile_window/
    Config() = ConfigState{};
    Loader() = LoaderState{};
    Browsing() = BrowserState{};
    CompileWindowHooks() = CompileWindowState{};
    // Last: the blocks released above give their bytes back to the budget.
    ResetMemoryBudget();
}

}  // namespace orblex
