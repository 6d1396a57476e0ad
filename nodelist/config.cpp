#include "nodelist/config.h"

#include "platform/executable.h"
#include "text/case_map.h"
#include "text/strings.h"
#include "text/text_file.h"

namespace orblex {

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

void SetProgramDir() {
    std::string home = EnvironmentValue("ORBLEX_HOME");
    if (!home.empty()) {
        if (home.back() != '/') home += '/';
        Config().ProgramDir = home;
    } else {
        Config().ProgramDir = ExecutableDir();
    }
    Config().ProgramBase = Config().ProgramDir + ExecutableName() + ".";
}

std::string ConfigFileName() { return Config().ProgramBase + "cfg"; }

namespace {
// Applies one configuration line (as read, before tab expansion): the
// keyword NODELIST in any letter case as the first word, its value the
// second word, whole and in the letter case of the file. A NODELIST line
// without a value names nothing and takes no place.
void ApplyConfigurationLine(std::string_view raw) {
    std::string line = ExpandTabs(raw);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (line.empty() || line[0] == '%') return;
    if (UpcaseString(WordView(line, 1)).view() != "NODELIST") return;
    std::string_view value = WordView(line, 2);
    if (value.empty()) return;
    if (Config().NodelistConfig.NodelistCount >= 8) return;
    ++Config().NodelistConfig.NodelistCount;
    Config().NodelistConfig.NodelistSpecs[Config().NodelistConfig.NodelistCount] = std::string(value);
}

void ClearConfiguration() {
    Config().NodelistConfig = NodelistConfigRecord{};
    Config().NodelistConfig.WindowColour = 23;
    Config().NodelistConfig.TitleColour = 27;
    Config().NodelistConfig.BarColour = 7;
}
}  // namespace

bool ReadConfigurationFrom(const std::string& fileName, std::string& problem) {
    ClearConfiguration();
    problem.clear();
    TextFile file;
    AssignText(file, fileName);
    if (!ResetText(file)) {
        problem = "Error opening " + fileName;
        return false;
    }
    std::string line;
    std::uint32_t number = 0;
    while (!TextEof(file)) {
        ++number;
        if (!ReadLine(file, line, ConfigLineLimit)) {
            // Half a line would give a cut path: nothing of this file is used.
            ClearConfiguration();
            problem = "Line " + std::to_string(number) + " of " + fileName + " is longer than " +
                      std::to_string(ConfigLineLimit) + " characters";
            break;
        }
        ApplyConfigurationLine(line);
    }
    CloseText(file, "ReadConfiguration");
    return problem.empty();
}

bool ReadConfiguration(std::string& problem) {
    SetProgramDir();
    return ReadConfigurationFrom(ConfigFileName(), problem);
}

}  // namespace orblex
