#include "driver/main_sequence.h"

#include <string>

#include "browser/message_box.h"
#include "compile_window/compile_window.h"
#include "nodelist/config.h"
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
    // What the configuration reader could not take as written is shown
    // before anything is compiled, one box each; the program goes on with
    // the rest.
    for (const std::string& note : config.NodelistConfig.Notes) ShowMessageUntilKey(note);
    CompileNodelists(config, false);
}

}  // namespace orblex
