// The screen as the program starts it: a headless screen, every start-up
// step (RunStartupSteps: the case map, the console, the timers, the mouse,
// the keys, the mark mode, the screen unit, the window stack) and the video
// mode. For the tests of input/ and of the layers above it.
#pragma once

#include "input/startup.h"
#include "platform/terminal.h"
#include "screen/video.h"

inline void StartProgramScreen(int cols, int rows) {
    orblex::StartHeadless(cols, rows);
    orblex::RunStartupSteps();
    orblex::InitVideo();
}
