// The start-up steps of the layers up to the keys, run once before the
// program's main sequence.
#pragma once

namespace orblex {

// Runs each subsystem's start-up step once, in this fixed order:
//   InitCaseMap       the upper-case table, which name compares use from then on
//   InitConsole       the console window and attribute, over the screen that
//                     StartTerminal (or StartHeadless) has already set up
//   InitTimers        all timer slots start, so elapsed times measure from here
//   InitMouse         mouse detection and reset, over the console's size;
//                     registers the pointer with the window stack
//   InitKeyboardUnit  the key hooks at their defaults
//   InstallMarkMode   Alt-K starts the screen mark mode from then on
//   InitScreenUnit    the code page, the video segment, no window origin
//   InitWindowStack   the frame characters for that code page (so it must
//                     follow InitScreenUnit) and an empty window stack
// The screen (terminal or headless) must exist before this runs; InitVideo
// and the rest of the main sequence come after it. The layers above keep
// no start-up step of their own.
void RunStartupSteps();

}  // namespace orblex
