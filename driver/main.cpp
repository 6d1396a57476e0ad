// ORBLEX: compiles the configured nodelists into a small index and opens
// the full-screen browser on it.
//
//   orblex             the interactive program
//   orblex --compile   compile without the terminal, for update scripts
//   orblex --help, orblex --version

#include <cstdio>
#include <string>
#include <string_view>

#include "browser/browser.h"
#include "compiler/compiler.h"
#include "driver/config.h"
#include "driver/exit_screen.h"
#include "driver/startup.h"
#include "input/multitasker.h"
#include "input/timer.h"
#include "platform/cp437.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/terminal.h"
#include "screen/primitives.h"
#include "screen/video.h"
#include "text/case_map.h"

namespace {
constexpr std::string_view Version = "1.0.0";

constexpr std::string_view HelpText =
    "Usage: orblex [OPTION]\n"
    "Compiles the FidoNet nodelists named in the configuration into an index\n"
    "and opens a full-screen browser of their zones, regions, nets and nodes.\n"
    "\n"
    "  --compile   compile the index now, without the terminal, and print the\n"
    "              progress and totals as plain text (for update scripts);\n"
    "              exit code 0, or 1 when no nodelist could be opened or an\n"
    "              index file could not be created\n"
    "  --help      show this text and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "The configuration is <name>.cfg beside the executable (orblex.cfg for\n"
    "orblex), with lines such as\n"
    "  NODELIST /home/fido/nodelist/NODELIST.*\n"
    "up to eight of them; lines starting with % are comments. The index files\n"
    "orblex.idx and orblex.inc are written in the same directory. When the\n"
    "environment variable ORBLEX_HOME is set, it names that directory instead.\n";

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

// The command-line compile: no terminal at all.
int RunCompileCommand() {
    InitCaseMap();
    InitTimers();
    SetProgramDir();
    std::string name = ConfigFileName();
    if (!ReadConfigurationFrom(name)) {
        std::fprintf(stderr, "Error opening %s\n", Printable(name).c_str());
        return 1;
    }
    return CompileNodelistsPlain();
}

[[noreturn]] void RunProgram() {
    StartTerminal();
    RunStartupSteps();

    // The main sequence.
    InitVideo();
    HideCursor();
    DetectMultitasker();
    ReadConfiguration();
    BoundedText<50> pickedName;
    BoundedText<30> pickedAddress;
    BrowseNodelist(0, 0, pickedName, pickedAddress);
    ShowExitScreen();
    ProgramExit(0);
}
}  // namespace

int main(int argc, char** argv) {
    OpenMissingStandardStreams();
    if (argc <= 1) RunProgram();
    std::string_view option = argv[1];
    if (argc == 2) {
        if (option == "--help" || option == "-h") {
            std::fwrite(HelpText.data(), 1, HelpText.size(), stdout);
            return 0;
        }
        if (option == "--version") {
            std::printf("orblex %.*s\n", static_cast<int>(Version.size()), Version.data());
            return 0;
        }
        if (option == "--compile") return RunCompileCommand();
        const char* what = option.starts_with("-") ? "unknown option" : "unexpected argument";
        std::fprintf(stderr, "orblex: %s '%s' (try 'orblex --help')\n", what, Printable(option).c_str());
        return 2;
    }
    std::fprintf(stderr, "orblex: too many arguments (try 'orblex --help')\n");
    return 2;
}
