#include "driver/main_sequence.h"

#include <string>

#include "compile_window/compile_window.h"
#include "driver/startup.h"
#include "platform/fatal.h"
#include "screen/console.h"

namespace orblex {

void ReadConfigurationAndCompile(ConfigState& config) {
    std::string problem;
    if (!PrepareConfiguration(config, problem)) {
        ConsoleOutput(problem);
        ConsoleOutput("\r\n");
        ProgramExit(1);
    }
    CompileNodelists(config, false);
}

}  // namespace orblex
