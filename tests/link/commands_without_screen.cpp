// The commands that run without the terminal (--help, --compile, --apply,
// --lookup, --find, --where, --init), linked with the driver's command
// library alone, that is with platform/, text/, nodelist/, compiler/,
// nodediff/ and catalog/: this program links only while none of them
// reaches screen/ or input/ code. It runs its command line as the program
// runs these commands, so the tests see the link work as well.
#include <cstdio>

#include "driver/command_line.h"
#include "driver/script_commands.h"
#include "nodelist/config.h"
#include "platform/fatal.h"
#include "platform/files.h"

using namespace orblex;

int main(int argc, char** argv) {
    OpenMissingStandardStreams();
    try {
        CommandLine line = ParseCommandLine(argc, argv);
        if (!line.problem.empty()) {
            std::fprintf(stderr, "orblex: %s\n", line.problem.c_str());
            return 2;
        }
        int code = 2;
        if (!RunScriptCommand(Config(), line, code)) std::fputs("not a command that runs without the terminal\n", stderr);
        return code;
    } catch (const ProgramStop& stop) {
        return FinishStop(stop, 2);
    }
}
