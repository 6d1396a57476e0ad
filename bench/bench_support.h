// Shared set-up of the micro benchmarks: the real 1996 nodelist, a home
// folder configured with it and its compiled index, a headless screen.
#pragma once

#include <string>
#include <vector>

// The 1996 nodelist of the shared folder, or empty when it is absent.
std::string Nodelist1996();
// The whole file, or empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// Makes ProgramDir a fresh folder under the build tree, configures the
// nodelist as nodelist 1 and compiles the index (the compile's lines go to
// standard output once). False when the compile failed.
bool PrepareHome(const std::string& nodelist);
// Makes the folder afresh (under the build tree), configures the
// nodelists in order and compiles the index there. False when the compile
// failed.
bool PrepareHomeIn(const std::string& home, const std::vector<std::string>& nodelists);
// Points ProgramDir and the configuration at a home prepared before, so
// that benchmarks of several homes can take turns in one program.
void UseHome(const std::string& home, const std::vector<std::string>& nodelists);
// An 80 x 25 headless screen with the screen unit, window stack, timers
// and keyboard set up, on the test clock.
void StartHeadlessScreen();
