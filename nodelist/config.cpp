/*
 * Decides where the configuration and the program's own files live, then reads the configuration
 * line by line into the list record. What the environment says is first gathered into one struct,
 * FindLocations chooses from that alone, and SetProgramDir stores the choice that the file name is
 * built from. Each accepted NODELIST line fills the same position, counted from 1, in the array of
 * paths and the array of network settings. A file that cannot be opened or has an overlong line
 * leaves an empty record and a failure; a bad word only leaves a note.
 */
#include "nodelist/config.h"

#include <pwd.h>
#include <unistd.h>

#include "platform/executable.h"
#include "platform/files.h"
#include "text/case_map.h"
#include "text/strings.h"
#include "text/text_file.h"

namespace orblex {

// The functions here work on the ConfigState they are given and do not reach for this one
// themselves.
ConfigState TheConfig;

namespace {
// The executable's own file name: what follows the last "/" of its path.
// Without a path (no /proc), the program's usual name.
std::string ExecutableName() {
    std::string path = ExecutablePath();
    std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.empty() ? std::string("orblex") : name;
}

// The directory part of the executable's path with its trailing "/".
std::string ExecutableDir() {
    std::string path = ExecutablePath();
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Every tab becomes exactly 8 blanks (there are no tab stops).
std::string ExpandTabs(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (char c : line) {
        if (c == '\t') {
            out.append(8, ' ');
        } else {
            out += c;
        }
    }
    return out;
}
}  // namespace

std::string UserHomeDirectory() {
    std::string home = EnvironmentValue("HOME");
    if (home.empty()) {
        // An account may have no entry, so the pointer is tested; the root directory is the last
        // resort, and the result is therefore not empty.
        const passwd* entry = getpwuid(getuid());
        if (entry != nullptr && entry->pw_dir != nullptr) home = entry->pw_dir;
    }
    return home.empty() ? std::string("/") : home;
}

namespace {
std::string WithSlash(std::string dir) {
    // An empty name becomes "/", while "/a" and "/a/" both become "/a/", so callers can append a
    // file name directly.
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

// An XDG base directory: the variable when it is an absolute path, else
// the home's subdirectory.
std::string XdgBase(const std::string& variable, const std::string& home, const char* fallback) {
    // A relative value is ignored as if unset. The fallbacks are passed with their trailing slash,
    // so both ways return a directory that can be appended to.
    if (!variable.empty() && variable[0] == '/') return WithSlash(variable);
    return WithSlash(home) + fallback;
}
}  // namespace

Locations FindLocations(const LocationEnvironment& env) {
    // Touches neither environment nor disk, so the same input gives the same answer. The order is
    // ORBLEX_HOME, then the executable's directory, then the XDG directories, and looked gathers
    // the places considered for the error message.
    Locations where;
    const std::string name = env.executableName.empty() ? std::string("orblex") : env.executableName;
    // The variable settles the matter without a look at the file: if the configuration is missing
    // there, the other places are not tried.
    if (!env.orblexHome.empty()) {
        where.kind = HomeKind::Variable;
        where.programDir = WithSlash(env.orblexHome);
        where.programBase = where.programDir + name + ".";
        where.looked.push_back(where.programBase + "cfg");
        return where;
    }
    const std::string besideExecutable = env.executableDir + name + ".cfg";
    where.looked.push_back(besideExecutable);
    // The place beside the executable is already in looked, so the message names it even when the
    // search goes on.
    if (env.executableDirHoldsConfig) {
        where.kind = HomeKind::ExecutableDir;
        where.programDir = env.executableDir;
        where.programBase = env.executableDir + name + ".";
        return where;
    }
    where.kind = HomeKind::Xdg;
    where.programBase = XdgBase(env.xdgConfigHome, env.home, ".config/") + "orblex/orblex.";
    where.programDir = XdgBase(env.xdgCacheHome, env.home, ".cache/") + "orblex/";
    where.looked.push_back(where.programBase + "cfg");
    // Only in this case do the two paths part. With home "/home/u" and no XDG variables, the
    // configuration is "/home/u/.config/orblex/orblex.cfg" and programDir is
    // "/home/u/.cache/orblex/". The file name is fixed here, whatever the executable is called.
    return where;
}

LocationEnvironment CurrentLocationEnvironment() {
    LocationEnvironment env;
    env.orblexHome = EnvironmentValue("ORBLEX_HOME");
    env.executableDir = ExecutableDir();
    env.executableName = ExecutableName();
    // With ORBLEX_HOME set the file is not looked for, as FindLocations would not use the answer.
    env.executableDirHoldsConfig =
        env.orblexHome.empty() && PlatformFileIdentity(env.executableDir + env.executableName + ".cfg").Exists;
    env.xdgConfigHome = EnvironmentValue("XDG_CONFIG_HOME");
    env.xdgCacheHome = EnvironmentValue("XDG_CACHE_HOME");
    env.home = UserHomeDirectory();
    return env;
}

std::string ExpandConfiguredPath(std::string_view path, std::string_view configDir, std::string_view home) {
    // Only "~/" stands for the home; "~name/x" is treated like any relative path.
    if (path.starts_with("~/")) {
        std::string out(home);
        while (!out.empty() && out.back() == '/') out.pop_back();
        // The slash after "~" is kept and those at the end of home were removed, so "/home/u/" and
        // "~/nl/NODELIST.*" join to "/home/u/nl/NODELIST.*", and a home of "/" also gives a single
        // slash.
        out += path.substr(1);
        return out;
    }
    if (path.empty() || path[0] == '/') return std::string(path);
    // Joined without a separator, so configDir must be empty or end in "/".
    std::string out(configDir);
    out += path;
    return out;
}

void SetProgramDir(ConfigState& config) {
    Locations where = FindLocations(CurrentLocationEnvironment());
    config.ProgramDir = where.programDir;
    config.ProgramBase = where.programBase;
    config.Home = where.kind;
    config.ConfigPlaces = where.looked;
}

// ProgramBase ends in a dot, so only the extension is added. SetProgramDir must have run before.
std::string ConfigFileName(const ConfigState& config) { return config.ProgramBase + "cfg"; }

namespace {
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }
char Small(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string SmallLetters(std::string_view word) {
    std::string out(word);
    for (char& c : out) c = Small(c);
    return out;
}

// A whole decimal number of 1 to 65535.
bool ZoneNumber(std::string_view digits, std::uint16_t& zone) {
    // Five digits at most keep the value below 100000, so the sum cannot overflow; the upper limit
    // is tested after the loop. The target is written only on success, also when the caller passes
    // a keep or history field.
    if (digits.empty() || digits.size() > 5) return false;
    std::uint32_t value = 0;
    for (char c : digits) {
        if (!IsDigitChar(c)) return false;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (value < 1 || value > 65535) return false;
    zone = static_cast<std::uint16_t>(value);
    return true;
}

bool IsDomainWord(std::string_view word) {
    // A leading letter is required, so a bare number among the words is refused instead of
    // becoming a domain.
    if (word.empty() || !IsLetter(word[0])) return false;
    for (char c : word) {
        if (!IsLetter(c) && !IsDigitChar(c) && c != '-' && c != '_') return false;
    }
    return true;
}

// One word after the path; false when it is none of them, or names
// what an earlier word of the line already named.
bool TakeNetworkWord(std::string_view word, NodelistNetwork& network, bool& domainSeen, bool& zoneSeen,
                     bool& charsetSeen, bool& keepSeen, bool& pruneSeen, bool& historySeen) {
    std::string small = SmallLetters(word);
    if (small.starts_with("history=")) {
        // The flag is tested before the number is parsed, so a repeated word fails without
        // overwriting the first value. The other words follow the same pattern.
        if (historySeen || !ZoneNumber(std::string_view(small).substr(8), network.HistoryIssues)) return false;
        historySeen = true;
        return true;
    }
    if (small.starts_with("keep=")) {
        if (keepSeen || !ZoneNumber(std::string_view(small).substr(5), network.Keep)) return false;
        keepSeen = true;
        return true;
    }
    if (small.starts_with("prune=")) {
        std::string_view how = std::string_view(small).substr(6);
        if (pruneSeen || (how != "made" && how != "all")) return false;
        // Set by both accepted values, so prune=made states the narrower rule explicitly.
        network.PruneAny = how == "all";
        pruneSeen = true;
        return true;
    }
    if (small.starts_with("zone=")) {
        if (zoneSeen || !ZoneNumber(std::string_view(small).substr(5), network.Zone)) return false;
        zoneSeen = true;
        return true;
    }
    if (small.starts_with("charset=")) {
        if (charsetSeen) return false;
        std::string_view name = std::string_view(small).substr(8);
        if (name == "cp437") {
            network.Charset = NodelistCharset::Cp437;
        } else if (name == "cp866") {
            network.Charset = NodelistCharset::Cp866;
        } else if (name == "latin1") {
            network.Charset = NodelistCharset::Latin1;
        } else {
            return false;
        }
        charsetSeen = true;
        return true;
    }
    // Whatever matched no prefix ends here. A misspelt "kep=3" is refused because "=" cannot stand
    // in a domain.
    if (domainSeen || !IsDomainWord(word)) return false;
    // Stored in small letters, and copied, since small ends with this call.
    network.Domain = small;
    domainSeen = true;
    return true;
}
}  // namespace

bool ParseNetworkWords(std::string_view words, NodelistNetwork& network, std::string& bad) {
    // Starts from the defaults, so nothing from an earlier use of the same record remains.
    network = NodelistNetwork{};
    bad.clear();
    bool domainSeen = false, zoneSeen = false, charsetSeen = false, keepSeen = false, pruneSeen = false,
         historySeen = false;
    std::size_t at = 0;
    while (at < words.size()) {
        if (words[at] == ' ' || words[at] == '\t') {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < words.size() && words[end] != ' ' && words[end] != '\t') ++end;
        std::string_view word = words.substr(at, end - at);
        at = end;
        // A word that is none of them is named; those after it are still
        // read for what they name.
        if (!TakeNetworkWord(word, network, domainSeen, zoneSeen, charsetSeen, keepSeen, pruneSeen, historySeen) &&
            bad.empty())
            bad = std::string(word);
    }
    return bad.empty();
}

namespace {
// Applies one configuration line (as read, before tab expansion): the
// keyword NODELIST in any letter case as the first word, its value the
// second word, whole and in the letter case of the file, and the words
// after it the network of the list (ParseNetworkWords). A NODELIST line
// without a value names nothing and takes no place. What cannot be taken
// as written goes to the notes, naming the line.
void ApplyConfigurationLine(NodelistConfigRecord& lists, std::string_view raw, std::string_view configDir,
                            std::string_view home, std::string_view where) {
    // With the tabs turned into blanks first, trimming the end needs to look for blanks only.
    std::string line = ExpandTabs(raw);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // Only a "%" in the first column makes a comment; after leading blanks the line is read as
    // usual.
    if (line.empty() || line[0] == '%') return;
    std::string keyword(UpcaseString(WordView(line, 1)).view());
    if (keyword == "INBOUND") {
        // The folder --update reads; the last such line counts.
        std::string_view folder = WordView(line, 2);
        if (!folder.empty()) lists.Inbound = ExpandConfiguredPath(folder, configDir, home);
        return;
    }
    if (keyword != "NODELIST") return;
    std::string_view value = WordView(line, 2);
    if (value.empty()) return;
    // Tested before the count is raised, so the index used below does not go past MaxNodelists.
    if (lists.NodelistCount >= MaxNodelists) {
        lists.Notes.push_back(std::string(where) + ": more than " + std::to_string(MaxNodelists) +
                              " NODELIST lines, this one is not used");
        return;
    }
    ++lists.NodelistCount;
    lists.NodelistSpecs[lists.NodelistCount] = ExpandConfiguredPath(value, configDir, home);
    // The words after the path: what follows the value where it stands in the line.
    std::string_view rest = std::string_view(line).substr(static_cast<std::size_t>(value.data() - line.data()) + value.size());
    // rest was found by the distance of value from the start of line, which works only while value
    // is a view into the unchanged line. In "NODELIST /n/NODELIST.* keep=3" value starts at 9 and
    // has 13 characters, so the words begin at 22.
    std::string bad;
    // A refused word does not undo the line: the list keeps its place and path, and the words that
    // were understood still apply.
    if (!ParseNetworkWords(rest, lists.Networks[lists.NodelistCount], bad)) {
        lists.Notes.push_back(std::string(where) + ": \"" + bad +
                              "\" is not a NODELIST word (a domain, zone=<n>, charset=cp437|cp866|latin1, keep=<n>, "
                              "prune=made|all, history=<n>)");
    }
}

// Serves both as the start of a read and as the result of a failed one, so the colours have their
// defaults even without a configuration.
void ClearConfiguration(NodelistConfigRecord& lists) {
    lists = NodelistConfigRecord{};
    lists.WindowColour = 23;
    lists.TitleColour = 27;
    lists.BarColour = 7;
}
}  // namespace

bool ReadConfigurationFrom(ConfigState& config, const std::string& fileName, std::string& problem) {
    // Comes before the file is opened, so a failure does not leave the lists of an earlier read.
    ClearConfiguration(config.NodelistConfig);
    problem.clear();
    TextFile file;
    AssignText(file, fileName);
    if (!ResetText(file)) {
        problem = "Error opening " + fileName;
        return false;
    }
    // For "/etc/orblex.cfg" this is "/etc/". Without a slash, rfind gives npos, which wraps to 0
    // when 1 is added, and the directory is empty.
    const std::string configDir = fileName.substr(0, fileName.rfind('/') + 1);
    const std::string home = UserHomeDirectory();
    std::string line;
    std::uint32_t number = 0;
    while (!TextEof(file)) {
        ++number;
        if (!ReadLine(file, line, ConfigLineLimit)) {
            // Half a line would give a cut path: nothing of this file is used.
            ClearConfiguration(config.NodelistConfig);
            problem = "Line " + std::to_string(number) + " of " + fileName + " is longer than " +
                      std::to_string(ConfigLineLimit) + " characters";
            // Leaves the loop instead of returning, so that the file is still closed; the filled
            // problem then makes the result false.
            break;
        }
        ApplyConfigurationLine(config.NodelistConfig, line, configDir, home,
                               "Line " + std::to_string(number) + " of " + fileName);
    }
    CloseText(file, "ReadConfiguration");
    return problem.empty();
}

bool ReadConfiguration(ConfigState& config, std::string& problem) {
    SetProgramDir(config);
    // Only the XDG case is tested here, because it is reached after the other places were passed
    // over and the message can list them all. A file missing under ORBLEX_HOME is reported by the
    // failed open instead.
    if (config.Home == HomeKind::Xdg && !PlatformFileIdentity(ConfigFileName(config)).Exists) {
        ClearConfiguration(config.NodelistConfig);
        problem = "No configuration: looked for ";
        const std::vector<std::string>& places = config.ConfigPlaces;
        for (std::size_t i = 0; i < places.size(); ++i) {
            // The last place is joined with "and", earlier ones with a comma: two places give "a
            // and b", three "a, b and c".
            if (i > 0) problem += i + 1 == places.size() ? " and " : ", ";
            problem += places[i];
        }
        problem += ". Run 'orblex --init' to write one.";
        return false;
    }
    return ReadConfigurationFrom(config, ConfigFileName(config), problem);
}

}  // namespace orblex
