// Shared set-up of the micro benchmarks: the real 1996 nodelist, a home
// folder configured with it and its compiled index, a headless screen.
#pragma once

#include <string>

// The 1996 nodelist of the shared folder, or empty when it is absent.
std::string Nodelist1996();
// The whole file, or empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// Makes ProgramDir a fresh folder under the build tree, configures the
// nodelist as nodelist 1 and compiles the index (the compile's lines go to
// standard output once). False when the compile failed.
bool PrepareHome(const std::string& nodelist);
// An 80 x 25 headless screen with the screen unit, window stack, timers
// and keyboard set up, on the test clock.
void StartHeadlessScreen();
