/*
 * Turns a parsed command line into one command's run and its exit code. RunScriptCommand picks the
 * branch and returns true once the command is dealt with, even when it failed, with the result in
 * `code`; false means the command is not one of these and `code` was not written. Lookup and find
 * pass through ReadTemplate first, so a bad template ends the command before the configuration is
 * touched. Texts produced here go out through WriteStandardOutput, whose failure becomes exit code
 * 1.
 */
#include "driver/script_commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "compiler/compiler.h"
#include "driver/apply_command.h"
#include "driver/history_commands.h"
#include "driver/query_commands.h"
#include "driver/setup_command.h"
#include "driver/update_command.h"
#include "driver/startup.h"
#include "nodelist/resolve.h"

namespace orblex {

int WriteStandardOutput(std::string_view text) {
    std::size_t written = std::fwrite(text.data(), 1, text.size(), stdout);
    // The flush matters: a short text may sit in the stdio buffer, so a full disk or closed pipe
    // can show only here, after fwrite has reported every byte taken.
    if (written == text.size() && std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    // Kept before fprintf, which may change errno itself.
    int error = errno;
    std::fprintf(stderr, "orblex: cannot write to standard output: %s\n", std::strerror(error));
    return 1;
}

namespace {
// The command-line compile: no terminal at all. The history of the issues
// follows the index (each issue left out named on standard error).
int RunCompileCommand(ConfigState& config) {
    if (!PrepareCommand(config)) return 1;
    std::vector<CheckedList> checked;
    int code = CompileNodelistsPlain(config, &checked);
    // Needs the list the compile has just filled, so it comes second; it runs whatever `code` is
    // and does not alter it.
    UpdateHistoryReporting(config, checked);
    return code;
}

// A set-up command's texts: the error line on standard error, the output
// on standard output.
int FinishSetup(const SetupResult& result) {
    if (!result.error.empty()) std::fprintf(stderr, "orblex: %s\n", PrintableText(result.error).c_str());
    // A failed write replaces the set-up's own code, so lost output is not reported as success.
    if (!result.output.empty() && WriteStandardOutput(result.output) != 0) return 1;
    return result.code;
}
}  // namespace

bool ReadTemplate(const CommandLine& line, EntryTemplate& format, int& code) {
    std::string problem;
    // Without a template `format` stays empty and the result is still true.
    if (line.format.empty() || ParseEntryTemplate(line.format, format, problem)) return true;
    std::fprintf(stderr, "orblex: %s (try 'orblex --help')\n", PrintableText(problem).c_str());
    code = 2;
    return false;
}

bool RunScriptCommand(ConfigState& config, const CommandLine& line, int& code) {
    switch (line.command) {
        case Command::Help: code = WriteStandardOutput(HelpText); return true;
        case Command::Compile: code = RunCompileCommand(config); return true;
        case Command::Apply:
            code = RunApplyCommand(config, line.argument, line.operands.empty() ? "" : line.operands[0]);
            return true;
        case Command::Lookup:
        case Command::Find: {
            EntryTemplate format;
            if (!ReadTemplate(line, format, code)) return true;
            // The form only points at `format`, which therefore has to outlive the call below.
            AnswerForm form{line.json, line.format.empty() ? nullptr : &format};
            code = line.command == Command::Lookup ? RunLookupCommand(config, line.operands, form)
                                                   : RunFindCommand(config, line.argument, form);
            return true;
        }
        case Command::Export: code = RunExportCommand(config, line.argument, line.filter); return true;
        case Command::Update: code = RunUpdateCommand(config, line.operands.empty() ? "" : line.operands[0]); return true;
        case Command::History: code = RunHistoryCommand(config, line.argument, line.json); return true;
        case Command::Changes: code = RunChangesCommand(config, line.operands, line.json); return true;
        case Command::Where: code = FinishSetup(WhereCommand()); return true;
        case Command::Init: code = FinishSetup(InitCommand()); return true;
        case Command::Version:
        case Command::Browse:
        case Command::Pick: break;
    }
    return false;
}

}  // namespace orblex
