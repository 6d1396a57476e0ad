// ORBLEX: compiles the configured nodelists into a small index and opens
// the full-screen browser on it.
//
//   orblex             the interactive program
//   orblex --compile   compile without the terminal, for update scripts
//   orblex --lookup ADDRESS..., orblex --find TEXT [--json]   answers for scripts
//   orblex --help, orblex --version

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "browser/browser.h"
#include "compile_window/compile_window.h"
#include "compiler/compiler.h"
#include "driver/command_line.h"
#include "driver/exit_screen.h"
#include "driver/query_commands.h"
#include "driver/startup.h"
#include "input/multitasker.h"
#include "input/timer.h"
#include "nodelist/config.h"
#include "platform/cp437.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/terminal.h"
#include "screen/primitives.h"
#include "screen/video.h"
#include "text/case_map.h"

namespace orblex {

namespace {
constexpr std::string_view Version = "1.0.0";

// Writes the text to standard output and flushes it: 0, or 1 with a
// message on standard error when it cannot be written (a full disk, a
// reader that went away while SIGPIPE is ignored).
int WriteStandardOutput(std::string_view text) {
    std::size_t written = std::fwrite(text.data(), 1, text.size(), stdout);
    if (written == text.size() && std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    int error = errno;
    std::fprintf(stderr, "orblex: cannot write to standard output: %s\n", std::strerror(error));
    return 1;
}

// The command-line compile: no terminal at all.
int RunCompileCommand() {
    InitCaseMap();
    InitTimers();
    std::string problem;
    if (!ReadConfiguration(problem)) {
        std::fprintf(stderr, "%s\n", PrintableText(problem).c_str());
        return 1;
    }
    return CompileNodelistsPlain();
}

// The interactive program. The session object gives the terminal back on
// every way out; a stop thrown below goes on to main.
int RunProgram() {
    TerminalSession session;
    RunStartupSteps();

    // The main sequence.
    InitVideo();
    HideCursor();
    DetectMultitasker();
    ReadConfigurationAndCompile();
    // The browser compiles again (a damaged index) through its hook.
    Browsing().BrowserCompile = &CompileNodelists;
    BoundedText<50> pickedName;
    BoundedText<30> pickedAddress;
    BrowseNodelist(0, 0, pickedName, pickedAddress);
    ShowExitScreen();
    session.End(true);
    return 0;
}

int RunCommand(int argc, char** argv) {
    CommandLine line = ParseCommandLine(argc, argv);
    if (!line.problem.empty()) {
        std::fprintf(stderr, "orblex: %s\n", line.problem.c_str());
        return 2;
    }
    switch (line.command) {
        case Command::Help: return WriteStandardOutput(HelpText);
        case Command::Version: return WriteStandardOutput("orblex " + std::string(Version) + "\n");
        case Command::Compile: return RunCompileCommand();
        case Command::Lookup: return RunLookupCommand(line.operands, line.json);
        case Command::Find: return RunFindCommand(line.findText, line.json);
        case Command::Browse: break;
    }
    return RunProgram();
}
}  // namespace

}  // namespace orblex

using namespace orblex;

// The only place that ends the program (besides the signal handlers): a
// stop thrown anywhere below ends here with its message and exit code.
int main(int argc, char** argv) {
    OpenMissingStandardStreams();
    try {
        return RunCommand(argc, argv);
    } catch (const ProgramStop& stop) {
        return FinishStop(stop);
    }
}
