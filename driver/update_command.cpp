/*
 * Applies the inbound folder's updates, compiles once if any issue was made, and prints the
 * gathered step lines last, while problems go to standard error as they are met.
 */
#include "driver/update_command.h"

#include <cstdio>

#include "compiler/compiler.h"
#include "driver/command_line.h"
#include "driver/history_commands.h"
#include "driver/startup.h"
#include "nodediff/update.h"
#include "nodelist/config.h"

namespace orblex {

namespace {
void Problem(const std::string& text) { std::fprintf(stderr, "orblex: %s\n", PrintableText(text).c_str()); }
}  // namespace

int RunUpdateCommand(ConfigState& config, const std::string& inbound) {
    if (!PrepareCommand(config)) return 1;
    std::string folder = inbound.empty() ? config.NodelistConfig.Inbound : inbound;
    if (folder.empty()) {
        Problem("no inbound folder: give one (orblex --update DIR) or name it in " + ConfigFileName(config) +
                " (INBOUND <folder>)");
        return 1;
    }
    UpdateReport report = UpdateNodelists(config, folder);
    std::string out;
    for (const std::string& step : report.Steps) out += PrintableText(step) + "\n";
    for (const std::string& skipped : report.Skipped) Problem(skipped);
    int compiled = 0;
    if (report.Made) {
        // One compile for all the new issues; its own lines are not this
        // command's, only what it ends with.
        std::FILE* quiet = std::fopen("/dev/null", "w");
        std::vector<CheckedList> checked;
        // When /dev/null cannot be opened the compile still runs, without the stream argument;
        // either call is given checked, which the history step takes next.
        compiled = quiet ? CompileNodelistsPlainTo(config, quiet, &checked) : CompileNodelistsPlain(config, &checked);
        if (quiet) std::fclose(quiet);
        // The history of the issues follows the index, as after --compile.
        UpdateHistoryReporting(config, checked);
        if (compiled == 0) {
            out += "Index compiled\n";
        } else {
            Problem("the index was not compiled in full: orblex --compile says why");
        }
    }
    if (report.NothingToDo) out += "Nothing to update: every newest issue is in place\n";
    // The flush brings out a write error that buffering would hide; the result is then 1 even when
    // lists were updated.
    if (std::fputs(out.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        std::perror("orblex: cannot write to standard output");
        return 1;
    }
    // compiled can be non-zero only when report.Made is set, so a failed compile gives 3. With
    // skips and nothing made, an empty Steps gives 1 and a single step line gives 3.
    if (!report.Skipped.empty() || compiled != 0) return report.Made ? 3 : (report.Steps.empty() ? 1 : 3);
    return 0;
}

}  // namespace orblex
