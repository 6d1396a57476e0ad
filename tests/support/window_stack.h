// The screen of the window tests: a headless screen with the console, the
// screen unit, the window stack and the video mode started, as the
// program's start-up leaves them but without the keys and the mouse (the
// layers above the screen). For the tests of screen/ and of every layer
// above it that draws without the keys.
#pragma once

#include "platform/terminal.h"
#include "screen/console.h"
#include "screen/video.h"
#include "screen/windows.h"

inline void StartWindowStack(int cols, int rows) {
    orblex::StartHeadless(cols, rows);
    orblex::InitConsole();
    orblex::InitScreenUnit();
    orblex::InitWindowStack();
    orblex::InitVideo();
}
