/*
 * Brings up the lower layers by plain calls in one fixed sequence; no result is checked, so
 * nothing here stops a later step.
 */
#include "input/startup.h"

#include "input/keys.h"
#include "input/mark_mode.h"
#include "input/mouse.h"
#include "platform/timer.h"
#include "screen/console.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "text/case_map.h"

namespace orblex {

void RunStartupSteps() {
    InitCaseMap();
    InitConsole();
    InitTimers();
    InitMouse();
    InitKeyboardUnit();
    InstallMarkMode();
    InitScreenUnit();
    InitWindowStack();
}

}  // namespace orblex
