// The program's home directory and configuration.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

#include "text/bounded_text.h"

namespace orblex {


// The longest path the system opens (PATH_MAX counts the closing NUL). A
// configured nodelist path is kept whole up to this length and beyond it:
// a longer one reaches the system as written, which refuses to open it.
inline constexpr std::size_t NodelistPathLimit = PATH_MAX - 1;
// The longest configuration line, counted in the characters of the file
// before tab expansion and without its line end: a whole path of
// NodelistPathLimit characters fits after the keyword with blanks and tabs
// around it. A longer line is not read at all (see ReadConfigurationFrom).
inline constexpr std::size_t ConfigLineLimit = 2 * (NodelistPathLimit + 1);
static_assert(ConfigLineLimit >= NodelistPathLimit + 255);

struct NodelistConfigRecord {
    std::uint8_t WindowColour = 23;
    std::uint8_t TitleColour = 27;
    std::uint8_t BarColour = 7;
    std::uint8_t NodelistCount = 0;
    std::string NodelistSpecs[9];   // 1 to NodelistCount: whole, non-empty paths; the rest and [0] empty
};

// The member initialisers are the start state.
struct ConfigState {
    // The executable's directory with its trailing "/", at its whole length;
    // ORBLEX_HOME names it instead when set.
    std::string ProgramDir;
    // ProgramDir + the executable's own file name + ".", so that
    // ProgramBase + "cfg" names the configuration; see ConfigFileName.
    std::string ProgramBase;
    NodelistConfigRecord NodelistConfig;
};
extern ConfigState TheConfig;
inline ConfigState& Config() { return TheConfig; }

// ProgramDir + the executable's own name + ".cfg".
std::string ConfigFileName();
// Sets ProgramDir and ProgramBase from the executable's path (or ORBLEX_HOME).
void SetProgramDir();
// Clears NodelistConfig (colours 23, 27, 7; no nodelists), then reads the
// configuration lines of the file into it. False when the configuration
// cannot be used, with `problem` set to the one line that says why:
//   "Error opening <file>"                     the file cannot be opened
//   "Line <n> of <file> is longer than <ConfigLineLimit> characters"
// for the first such line (NodelistConfig is then left clear: no path is
// ever cut). A read or close error is fatal.
bool ReadConfigurationFrom(const std::string& fileName, std::string& problem);
// Sets ProgramDir and ProgramBase, then reads the program's configuration
// (ConfigFileName) as ReadConfigurationFrom does. Only reads: reporting a
// problem and compiling are the caller's steps.
bool ReadConfiguration(std::string& problem);

}  // namespace orblex
