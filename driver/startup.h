// The start-up steps of every subsystem, run once before the main sequence,
// and the configuration step of the main sequence.
#pragma once

#include <string>

namespace orblex {

struct ConfigState;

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
// and the rest of the main sequence come after it.
void RunStartupSteps();

// Reads the configuration into `config` (ReadConfiguration) and makes its
// index directory when it is missing (MakeIndexDirectory); false with the
// problem line when either cannot be done.
bool PrepareConfiguration(ConfigState& config, std::string& problem);

// The start of a command that runs without the terminal (--compile,
// --lookup, --find): the case map and the timers, then
// PrepareConfiguration; false with its problem line on standard error.
bool PrepareCommand(ConfigState& config);

// Reads the configuration (PrepareConfiguration); when it cannot be used,
// writes its problem line and a line end on the console and ends the
// program with exit code 1; otherwise brings the index up to date
// (CompileNodelists(config, false)).
void ReadConfigurationAndCompile(ConfigState& config);

}  // namespace orblex
