#include "driver/startup.h"

#include <cstdio>
#include <string>

#include "driver/command_line.h"
#include "nodelist/config.h"
#include "nodelist/index_files.h"
#include "platform/timer.h"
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

}  // namespace orblex
