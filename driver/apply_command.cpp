/*
 * Carries the apply command from start to finish: the diff is read, the list it applies to is
 * settled, the new list is made and one line tells the result. Each step feeds the next, and the
 * first that fails leaves through Fail, so the success line is reached only after
 * ApplyNodediffFile has reported no fault.
 */
#include "driver/apply_command.h"

#include <cstdio>

#include "driver/command_line.h"
#include "nodediff/apply.h"
#include "nodediff/diff_file.h"
#include "nodediff/find_base.h"
#include "nodelist/config.h"
#include "text/case_map.h"

namespace orblex {

namespace {
int Fail(const std::string& message) {
    std::fprintf(stderr, "orblex: %s\n", PrintableText(message).c_str());
    return 1;
}
}  // namespace

int RunApplyCommand(ConfigState& config, const std::string& diffPath, const std::string& basePath) {
    NodediffFile diff;
    std::string problem;
    if (!ReadNodediffFile(diffPath, diff, problem)) return Fail("cannot read " + diffPath + ": " + problem);
    std::string_view header = FirstLineOf(diff.Bytes);
    if (header.empty()) return Fail(diff.Shown + " does not begin with the first line of a nodelist");

    std::string base = basePath;
    // The configuration is read only when no base was named, so a run with BASE does not depend on
    // one.
    if (base.empty()) {
        // The configuration as the compile reads it.
        InitCaseMap();
        if (!ReadConfiguration(config, problem)) return Fail(problem);
        base = FindNodediffBase(config, header, PlatformFileIdentity(diffPath));
        if (base.empty())
            return Fail("none of the configured nodelists begins with the first line of " + diff.Shown + " (" +
                        ShownLine(header) + ")");
    }

    AppliedList made;
    if (ApplyNodediffFile(diff, base, made, problem) != ApplyFault::None) return Fail(problem);
    std::string line;
    if (made.AlreadyThere) {
        line = made.OutputPath + " already holds the list " + diff.Shown + " makes from " + base + "; nothing written";
    } else {
        line = "Wrote " + made.OutputPath + " from " + base + " and " + diff.Shown + ": " +
               std::to_string(made.Lines) + " lines, " +
               (made.CrcChecked ? "CRC " + std::to_string(made.Crc) + " as its first line gives"
                                : std::string("no CRC on its first line to check"));
    }
    // The line end is added after PrintableText, which would replace it with a glyph.
    line = PrintableText(line) + "\n";
    // Standard output is buffered, so a full disk may show only at the flush.
    if (std::fputs(line.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        std::perror("orblex: cannot write to standard output");
        return 1;
    }
    return 0;
}

}  // namespace orblex
