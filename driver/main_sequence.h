// The configuration step of the interactive program's main sequence.
#pragma once

namespace orblex {

struct ConfigState;

// Reads the configuration (PrepareConfiguration); when it cannot be used,
// writes its problem line and a line end on the console and ends the
// program with exit code 1; otherwise shows each of the configuration's
// notes in a message box until a key, then brings the index up to date
// (CompileNodelists(config, false)).
void ReadConfigurationAndCompile(ConfigState& config);

}  // namespace orblex
