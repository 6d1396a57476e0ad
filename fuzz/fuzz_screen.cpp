// The screen half of the fuzz start-up, apart so that the targets that
// need no screen link without it.
#include "fuzz/fuzz_support.h"
#include "input/keys.h"
#include "input/timer.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "screen/console.h"
#include "screen/video.h"
#include "screen/windows.h"

using namespace orblex;

void FuzzStartScreen() {
    FuzzStartUp();
    static bool ready = false;
    if (!ready) {
        ready = true;
        InitConsole();
        InitTimers();
        InitKeyboardUnit();
    }
    ClearTestKeys();
    SetTestClock(12 * 360000);
    SetTestClockIdleStep(1);
    // Close what an earlier input may have left open after a fatal stop.
    while (OpenWindows().WindowDepth > 0) CloseWindow();
    StartHeadless(80, 25);
    InitScreenUnit();
    InitVideo();
    InitWindowStack();
}
