/*
 * Readies a command's shared state and turns what goes wrong into text: PrepareCommand prints the
 * problem that PrepareConfiguration hands back, while TakeVectorLevel returns its line for the
 * caller to write.
 */
#include "driver/startup.h"

#include <cstdio>
#include <optional>
#include <string>

#include "driver/command_line.h"
#include "nodelist/config.h"
#include "nodelist/index_files.h"
#include "platform/timer.h"
#include "text/case_map.h"
#include "text/vector_forms.h"

namespace orblex {

bool PrepareConfiguration(ConfigState& config, std::string& problem) {
    // The && fixes the order: the index directory is made only once the configuration has been
    // read, and a failed read ends the step.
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

std::string TakeVectorLevel(std::string_view value) {
    std::optional<VectorLevel> level = VectorLevelNamed(value);
    // Called for an unknown name too, with Widest in its place.
    LimitVectorForms(level.value_or(VectorLevel::Widest));
    if (level) return {};
    return "orblex: ORBLEX_VECTOR=" + PrintableText(value) + " is none of avx512, avx2, sse2, portable; the widest forms are used";
}

}  // namespace orblex
