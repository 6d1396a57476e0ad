#include "driver/startup.h"

#include <cstdio>
#include <string>

#include "compile_window/compile_window.h"
#include "driver/command_line.h"
#include "input/keys.h"
#include "input/mark_mode.h"
#include "input/mouse.h"
#include "platform/timer.h"
#include "nodelist/config.h"
#include "nodelist/index_files.h"
#include "platform/fatal.h"
#include "screen/console.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "text/case_map.h"

namespace orblex {

void RunStartupSteps() {
    InitCaseMap();
    InitConsole();
    InitTimers();
    InitMouse();
    InitKeyboardUnit();
    InstallMarkMode();
    InitScreenUnit();
    InitWindowStack();
}

bool PrepareConfiguration(ConfigState& config, std::string& problem) {
    return ReadConfiguration(config, problem) && MakeIndexDirectory(config, problem);
}

bool PrepareCommand(ConfigState& config) {
    InitCaseMap();
    InitTimers();
    std::string problem;
    if (PrepareConfiguration(config, problem)) return true;
    std::fprintf(stderr, "%s\n", PrintableText(problem).c_str());
    return false;
}

void ReadConfigurationAndCompile(ConfigState& config) {
    std::string problem;
    if (!PrepareConfiguration(config, problem)) {
        ConsoleOutput(problem);
        ConsoleOutput("\r\n");
        ProgramExit(1);
    }
    CompileNodelists(config, false);
}

}  // namespace orblex
