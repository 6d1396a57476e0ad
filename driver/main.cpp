// ORBLEX: compiles the configured nodelists into a small index and opens
// the full-screen browser on it.
//
//   orblex             the interactive program
//   orblex --compile   compile without the terminal, for update scripts
//   orblex --help, orblex --version

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "browser/browser.h"
#include "compile_window/compile_window.h"
#include "compiler/compiler.h"
#include "driver/exit_screen.h"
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

constexpr std::string_view HelpText =
    "Usage: orblex [OPTION]\n"
    "Compiles the FidoNet nodelists named in the configuration into an index\n"
    "and opens a full-screen browser of their zones, regions, nets and nodes.\n"
    "\n"
    "  --compile   compile the index now, without the terminal, and print the\n"
    "              progress and totals as plain text (for update scripts)\n"
    "  --help      show this text and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "Exit codes: 0 when done, 2 for an unknown option or argument, 1 when\n"
    "standard output cannot be written. --compile ends with\n"
    "  0  every nodelist was compiled\n"
    "  3  the index was built, but a nodelist could not be opened or was\n"
    "     skipped; each one is named on standard error with the reason\n"
    "  1  no nodelist could be opened, an index file could not be created\n"
    "     or the configuration could not be read\n"
    "\n"
    "The configuration is <name>.cfg beside the executable (orblex.cfg for\n"
    "orblex), with lines such as\n"
    "  NODELIST /home/fido/nodelist/NODELIST.*\n"
    "up to eight of them, each path kept whole; lines starting with % are\n"
    "comments. The index files orblex.idx and orblex.inc are written in the\n"
    "same directory. When the environment variable ORBLEX_HOME is set, it\n"
    "names that directory instead.\n";

// Text for a one-line message: control characters show as their glyphs so
// that nothing reaches the terminal as a control sequence.
std::string Printable(std::string_view text) {
    std::string out;
    for (char c : text) {
        unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            out += Cp437ToUtf8(std::string_view(&c, 1));
        } else {
            out += c;
        }
    }
    return out;
}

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
        std::fprintf(stderr, "%s\n", Printable(problem).c_str());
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
    if (argc <= 1) return RunProgram();
    std::string_view option = argv[1];
    if (argc == 2) {
        if (option == "--help" || option == "-h") return WriteStandardOutput(HelpText);
        if (option == "--version") return WriteStandardOutput("orblex " + std::string(Version) + "\n");
        if (option == "--compile") return RunCompileCommand();
        const char* what = option.starts_with("-") ? "unknown option" : "unexpected argument";
        std::fprintf(stderr, "orblex: %s '%s' (try 'orblex --help')\n", what, Printable(option).c_str());
        return 2;
    }
    std::fprintf(stderr, "orblex: too many arguments (try 'orblex --help')\n");
    return 2;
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
