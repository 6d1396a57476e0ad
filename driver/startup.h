// The configuration step of the main sequence and the start of the
// commands that run without the terminal. The start-up steps of the
// subsystems are input/startup.h (RunStartupSteps).
#pragma once

#include <string>

namespace orblex {

// Reads the configuration (ReadConfiguration) and makes the index
// directory when it is missing (MakeIndexDirectory); false with the
// problem line when either cannot be done.
bool PrepareConfiguration(std::string& problem);

// The start of a command that runs without the terminal (--compile,
// --lookup, --find): the case map and the timers, then
// PrepareConfiguration; false with its problem line on standard error.
bool PrepareCommand();

// Reads the configuration (PrepareConfiguration); when it cannot be used,
// writes its problem line and a line end on the console and ends the
// program with exit code 1; otherwise brings the index up to date
// (CompileNodelists(false)).
void ReadConfigurationAndCompile();

}  // namespace orblex
