// The program's home directory and configuration.
#pragma once

#include <cstdint>
#include <string>

#include "text/bounded_text.h"

// The executable's directory with its trailing "/", at its whole length;
// ORBLEX_HOME names it instead when set.
extern std::string ProgramDir;
// ProgramDir + the executable's own file name + ".", so that
// ProgramBase + "cfg" names the configuration; see ConfigFileName.
extern std::string ProgramBase;

struct NodelistConfigRecord {
    std::uint8_t WindowColour = 23;
    std::uint8_t TitleColour = 27;
    std::uint8_t BarColour = 7;
    std::uint8_t NodelistCount = 0;
    std::string NodelistSpecs[9];   // 1 to 8 used; [0] stays empty; whole paths
};
extern NodelistConfigRecord NodelistConfig;

// ProgramDir + the executable's own name + ".cfg".
std::string ConfigFileName();
// Sets ProgramDir and ProgramBase from the executable's path (or ORBLEX_HOME).
void SetProgramDir();
// Clears NodelistConfig (colours 23, 27, 7; no nodelists), then reads the
// configuration lines of the file into it. False when the file cannot be
// opened; a read or close error is fatal.
bool ReadConfigurationFrom(const std::string& fileName);
// Sets ProgramDir, ProgramBase and NodelistConfig; ends the program with
// "Error opening <file>" and exit code 1 when the configuration cannot be
// opened; calls CompileNodelists(false) last.
void ReadConfiguration();
