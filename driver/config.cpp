#include "driver/config.h"

#include "compiler/compiler.h"
#include "platform/executable.h"
#include "platform/fatal.h"
#include "screen/console.h"
#include "text/case_map.h"
#include "text/strings.h"
#include "text/text_file.h"

std::string ProgramDir;
std::string ProgramBase;
NodelistConfigRecord NodelistConfig;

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

// Every tab becomes exactly 8 blanks (there are no tab stops); the line
// keeps at most 255 characters.
Text ExpandTabs(std::string_view line) {
    Text out;
    for (char c : line) {
        if (c == '\t') {
            out += "        ";
        } else {
            out += c;
        }
        if (out.size() == Text::Capacity) break;
    }
    return out;
}
}  // namespace

void SetProgramDir() {
    std::string home = EnvironmentValue("ORBLEX_HOME");
    if (!home.empty()) {
        if (home.back() != '/') home += '/';
        ProgramDir = home;
    } else {
        ProgramDir = ExecutableDir();
    }
    ProgramBase = ProgramDir + ExecutableName() + ".";
}

std::string ConfigFileName() { return ProgramBase + "cfg"; }

namespace {
// Applies one configuration line (as read, before tab expansion): the
// keyword NODELIST in any letter case as the first word, its value the
// second word in the letter case of the file.
void ApplyConfigurationLine(std::string_view raw) {
    Text line = TrimRight(ExpandTabs(raw));
    if (line.empty() || line[0] == '%') return;
    Text upper = UpcaseString(line);
    if (WordAt(upper, 1).view() != "NODELIST") return;
    if (NodelistConfig.NodelistCount >= 8) return;
    ++NodelistConfig.NodelistCount;
    NodelistConfig.NodelistSpecs[NodelistConfig.NodelistCount] = WordAt(line, 2).str().substr(0, 79);
}

void ClearConfiguration() {
    NodelistConfig = NodelistConfigRecord{};
    NodelistConfig.WindowColour = 23;
    NodelistConfig.TitleColour = 27;
    NodelistConfig.BarColour = 7;
}
}  // namespace

bool ReadConfigurationFrom(const std::string& fileName) {
    ClearConfiguration();
    TextFile file;
    AssignText(file, fileName);
    if (!ResetText(file)) return false;
    Text line;
    while (!TextEof(file)) {
        ReadLine(file, line);
        ApplyConfigurationLine(line);
    }
    CloseText(file, "ReadConfiguration");
    return true;
}

void ReadConfiguration() {
    SetProgramDir();
    std::string name = ConfigFileName();
    if (!ReadConfigurationFrom(name)) {
        ConsoleOutput("Error opening " + name);
        ConsoleOutput("\r\n");
        ProgramExit(1);
    }
    CompileNodelists(false);
}
