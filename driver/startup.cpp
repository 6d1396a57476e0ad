#include "driver/startup.h"

#include <cstdio>
#include <string>

#include "driver/command_line.h"
#include "nodelist/config.h"
#include "nodelist/index_files.h"
#include "platform/timer.h"
#include "text/case_map.h"

namespace orblex {

bool PrepareConfiguration(ConfigState& config, std::string& problem) {
    return ReadConfiguration(config, problem) && MakeIndexDirectory(config, problem);
}

bool PrepareCommand(ConfigState& config) {
    InitCaseMap();
    InitTimers();
    std::string problem;
    if (!PrepareConfiguration(config, problem)) {
        std::fprintf(stderr, "%s\n", PrintableText(problem).c_str());
        return false;
    }
    // A script is not run on a configuration read otherwise than written.
    for (const std::string& note : config.NodelistConfig.Notes)
        std::fprintf(stderr, "%s\n", PrintableText(note).c_str());
    return config.NodelistConfig.Notes.empty();
}

}  // namespace orblex
