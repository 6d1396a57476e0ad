// ORBLEX: compiles the configured nodelists into a small index and opens
// the full-screen browser on it.
//
//   orblex             the interactive program
//   orblex --compile   compile without the terminal, for update scripts
//   orblex --apply DIFF [BASE]   make the next nodelist from a NODEDIFF
//   orblex ADDRESS, orblex --pick [ADDRESS]   the browser at an address; for a script
//   orblex --lookup ADDRESS..., orblex --find TEXT [--json]   answers for scripts
//   orblex --where     where the configuration and the index files are
//   orblex --init      write a first configuration
//   orblex --help, orblex --version

#include <cstdio>
#include <string>
#include <string_view>

#include "browser/browser.h"
#include "compile_window/compile_window.h"
#include "driver/command_line.h"
#include "driver/exit_screen.h"
#include "driver/pick_command.h"
#include "driver/query_commands.h"
#include "driver/script_commands.h"
#include "driver/startup.h"
#include "driver/main_sequence.h"
#include "input/startup.h"
#include "input/multitasker.h"
#include "nodelist/config.h"
#include "platform/cp437.h"
#include "platform/executable.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/terminal.h"
#include "screen/primitives.h"
#include "screen/video.h"

namespace orblex {

namespace {
// The project's version, given by the build (CMakeLists.txt).
constexpr std::string_view Version = ORBLEX_VERSION;

// The interactive program, at the start address when one is given. The
// session object gives the terminal back on every way out; a stop thrown
// below goes on to main. For --pick the screen is the controlling terminal
// and the picked entry goes to standard output, without the exit screen.
int RunProgram(ConfigState& config, const std::string& startAddress, bool pick, const EntryTemplate* format) {
    TerminalSession session(pick ? TerminalStreams::ControllingTerminal : TerminalStreams::Standard);
    RunStartupSteps();

    // The main sequence.
    InitVideo();
    HideCursor();
    DetectMultitasker();
    ReadConfigurationAndCompile(config);
    // The browser compiles again (a damaged index) through its hook.
    Browsing().BrowserCompile = &CompileNodelists;
    BoundedText<50> pickedName;
    std::string pickedAddress;
    if (startAddress.empty()) {
        BrowseNodelist(config, 0, 0, pickedName, pickedAddress);
    } else {
        BrowseNodelistAt(config, startAddress, pickedName, pickedAddress);
    }
    if (pick) {
        session.End(false);
        std::string picked = PickedLine(pickedName, pickedAddress);
        // With a template, the line of the picked entry by it.
        if (!picked.empty() && format != nullptr) picked = PickedEntryLine(config, Cp437ToUtf8(pickedAddress), *format);
        return picked.empty() ? 1 : WriteStandardOutput(picked);
    }
    ShowExitScreen();
    session.End(true);
    return 0;
}

// Where Ctrl-C's "^C" goes: standard output, or for --pick, whose standard
// output is the answer, standard error.
int BreakMessageFd = 1;

int RunCommand(int argc, char** argv) {
    std::string vectorProblem = TakeVectorLevel(EnvironmentValue("ORBLEX_VECTOR"));
    if (!vectorProblem.empty()) std::fprintf(stderr, "%s\n", vectorProblem.c_str());
    CommandLine line = ParseCommandLine(argc, argv);
    if (line.command == Command::Pick) BreakMessageFd = 2;
    if (!line.problem.empty()) {
        std::fprintf(stderr, "orblex: %s\n", line.problem.c_str());
        return 2;
    }
    if (line.command == Command::Version) return WriteStandardOutput("orblex " + std::string(Version) + "\n");
    // The configuration each command reads and hands on to what it runs:
    // the program's one, where the screens also find their colours.
    ConfigState& config = Config();
    int code = 0;
    if (RunScriptCommand(config, line, code)) return code;
    EntryTemplate format;
    if (!ReadTemplate(line, format, code)) return code;
    return RunProgram(config, line.operands.empty() ? std::string() : line.operands.front(),
                      line.command == Command::Pick, line.format.empty() ? nullptr : &format);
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
        return FinishStop(stop, BreakMessageFd);
    }
}
