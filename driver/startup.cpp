#include "driver/startup.h"

#include "input/keys.h"
#include "input/mark_mode.h"
#include "input/mouse.h"
#include "input/timer.h"
#include "screen/console.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "text/case_map.h"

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
