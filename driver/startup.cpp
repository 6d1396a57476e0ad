#include "driver/startup.h"

#include <cstdio>
#include <string>

#include "compile_window/compile_window.h"
#include "driver/command_line.h"
#include "platform/timer.h"
#include "nodelist/config.h"
#include "nodelist/index_files.h"
#include "platform/fatal.h"
#include "screen/console.h"
#include "text/case_map.h"

namespace orblex {

bool PrepareConfiguration(std::string& problem) {
    return ReadConfiguration(problem) && MakeIndexDirectory(problem);
}

bool PrepareCommand() {
    InitCaseMap();
    InitTimers();
    std::string problem;
    if (PrepareConfiguration(problem)) return true;
    std::fprintf(stderr, "%s\n", PrintableText(problem).c_str());
    return false;
}

void ReadConfigurationAndCompile() {
    std::string problem;
    if (!PrepareConfiguration(problem)) {
        ConsoleOutput(problem);
        ConsoleOutput("\r\n");
        ProgramExit(1);
    }
    CompileNodelists(false);
}

}  // namespace orblex
