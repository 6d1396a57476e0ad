// Where the program's files are, and its configuration.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// The character set a nodelist's lines are written in when a line is not
// valid UTF-8 with bytes above 127 (such a line is read as UTF-8).
enum class NodelistCharset : std::uint8_t { Cp437, Cp866, Latin1 };

// The network a NODELIST line belongs to, from the words after its path:
// the FTN domain ("fidonet"; empty when none is named), the zone of a list
// that has no Zone line (0: none given), and its character set.
struct NodelistNetwork {
    std::string Domain;
    std::uint16_t Zone = 0;
    NodelistCharset Charset = NodelistCharset::Cp437;
    // How many issues of the list --update keeps (keep=<n>; 0: every one),
    // and whether it may remove issues it did not make itself (prune=all;
    // prune=made, the default, removes only its own).
    std::uint16_t Keep = 0;
    bool PruneAny = false;
    // How many of the issues the list's wildcard matches are read into the
    // history (history=<n>: the newest n; 0: every one).
    std::uint16_t HistoryIssues = 0;
};

// The most NODELIST lines used: as many as the file byte of an index
// record can number (1 to 255). A line beyond them is reported (see
// ReadConfigurationFrom), never dropped without a word.
inline constexpr std::uint8_t MaxNodelists = 255;

struct NodelistConfigRecord {
    std::uint8_t WindowColour = 23;
    std::uint8_t TitleColour = 27;
    std::uint8_t BarColour = 7;
    std::uint8_t NodelistCount = 0;
    // 1 to NodelistCount: whole, non-empty paths; the rest and [0] empty.
    std::string NodelistSpecs[MaxNodelists + 1];
    NodelistNetwork Networks[MaxNodelists + 1];   // beside NodelistSpecs, the same positions
    // What the reader could not take as written, one line each, naming the
    // configuration line: a word after a path that is no domain, zone= or
    // charset=, and a NODELIST line beyond MaxNodelists. The rest of the
    // configuration is usable; the commands refuse it, the interactive
    // program shows each note before it goes on.
    std::vector<std::string> Notes;
    // The folder --update reads the week's diffs and lists from when it is
    // given none (INBOUND <path>, placed as a NODELIST path is); empty
    // when the configuration names none.
    std::string Inbound;
};

// The zone a configured nodelist's entries stand in until its first Zone
// line: the line's zone= (0 when it gives none, or for a position that is
// not configured).
inline std::uint16_t ConfiguredZone(const NodelistConfigRecord& lists, std::uint8_t position) {
    return position >= 1 && position <= lists.NodelistCount ? lists.Networks[position].Zone : std::uint16_t{0};
}

// Reads the words after the path of a NODELIST line into the network:
// a domain (letters, digits, "-" and "_", starting with a letter; kept in
// small letters), zone=<1..65535>, charset=cp437|cp866|latin1 (any letter
// case), keep=<1..65535>, prune=made|all, history=<1..65535>. False, with `bad` the first word that is none
// of them (or a second of one kind), and the network as far as it was read.
bool ParseNetworkWords(std::string_view words, NodelistNetwork& network, std::string& bad);

// Where the configuration and the index files are, in the order they are
// looked for: the directory ORBLEX_HOME names; the executable's directory
// when it holds the configuration (a copy unpacked in a folder of its own);
// otherwise the places of the XDG base directories.
enum class HomeKind : std::uint8_t { Variable, ExecutableDir, Xdg };

// What the choice depends on, read from the environment and the file
// system by CurrentLocationEnvironment (and written by hand in tests).
struct LocationEnvironment {
    std::string orblexHome;        // ORBLEX_HOME, or empty
    std::string executableDir;     // with its trailing "/", or empty
    std::string executableName;    // "orblex" for the usual name
    bool executableDirHoldsConfig = false;   // executableDir + executableName + ".cfg" exists
    std::string xdgConfigHome;     // XDG_CONFIG_HOME, or empty
    std::string xdgCacheHome;      // XDG_CACHE_HOME, or empty
    std::string home;              // the user's home directory
};

struct Locations {
    HomeKind kind = HomeKind::ExecutableDir;
    std::string programDir;    // the index directory, with its trailing "/"
    std::string programBase;   // the configuration's name without its "cfg"
    // Every configuration file looked for, in order; the last one is used.
    std::vector<std::string> looked;
};

// The order above. An XDG variable that is empty or not an absolute path
// is taken as unset (the XDG rule): the configuration is then in
// home/.config/orblex/orblex.cfg and the index files in home/.cache/orblex/.
Locations FindLocations(const LocationEnvironment& env);
LocationEnvironment CurrentLocationEnvironment();
// HOME, or the home directory of the user's password entry when HOME is
// unset or empty; without either "/".
std::string UserHomeDirectory();

// A NODELIST path as written in the configuration file, made into the path
// to open: a leading "~/" is the user's home, a relative path is taken from
// the configuration file's directory (configDir, with its trailing "/"; an
// empty one leaves the path as it is), an absolute path stays as it is.
std::string ExpandConfiguredPath(std::string_view path, std::string_view configDir, std::string_view home);

// The program's configuration: where its files are and what the
// configuration file says. The driver reads it (ReadConfiguration) and
// hands it to the compiler, the catalog and the browser as a parameter;
// nothing below the driver reads the global one for the nodelists or the
// index folder. The member initialisers are the start state.
struct ConfigState {
    // The directory of the index files (orblex.idx, orblex.inc, orblex.lck)
    // with its trailing "/", at its whole length: the directory ORBLEX_HOME
    // names, the executable's directory, or the XDG cache directory.
    std::string ProgramDir;
    // The configuration's name without its "cfg": ProgramDir + the
    // executable's own file name + "." in the first two cases, the XDG
    // configuration directory + "orblex." in the third; see ConfigFileName.
    std::string ProgramBase;
    HomeKind Home = HomeKind::ExecutableDir;
    // The configuration files looked for (Locations::looked).
    std::vector<std::string> ConfigPlaces;
    NodelistConfigRecord NodelistConfig;
};
// The program's one configuration, which the driver reads into and passes
// down. The screens still take their colours from it.
extern ConfigState TheConfig;
inline ConfigState& Config() { return TheConfig; }

// ProgramBase + "cfg".
std::string ConfigFileName(const ConfigState& config);
// Sets ProgramDir, ProgramBase, Home and ConfigPlaces from FindLocations
// on the current environment.
void SetProgramDir(ConfigState& config);
// Clears NodelistConfig (colours 23, 27, 7; no nodelists), then reads the
// configuration lines of the file into it. False when the configuration
// cannot be used, with `problem` set to the one line that says why:
//   "Error opening <file>"                     the file cannot be opened
//   "No configuration: looked for <a> and <b>. Run 'orblex --init' to write one."
//                                              (ReadConfiguration only) no
//                                              file at any XDG-case place
//   "Line <n> of <file> is longer than <ConfigLineLimit> characters"
// for the first such line (NodelistConfig is then left clear: no path is
// ever cut). A read or close error is fatal. Each NODELIST path is kept as
// ExpandConfiguredPath makes it, from the file's own directory, and the
// words after it in Networks[] (ParseNetworkWords). A usable configuration
// may still hold Notes:
//   "Line <n> of <file>: "<word>" is not a NODELIST word (a domain, zone=<n>, charset=cp437|cp866|latin1,
//                                              keep=<n>, prune=made|all, history=<n>)"
//                                              the line is used without it
//   "Line <n> of <file>: more than 255 NODELIST lines, this one is not used"
bool ReadConfigurationFrom(ConfigState& config, const std::string& fileName, std::string& problem);
// Sets the locations (SetProgramDir), then reads the program's
// configuration (ConfigFileName) as ReadConfigurationFrom does; in the XDG
// case a missing file gives the "No configuration" line that names every
// place looked at. Only reads: reporting a problem and compiling are the
// caller's steps.
bool ReadConfiguration(ConfigState& config, std::string& problem);

}  // namespace orblex
