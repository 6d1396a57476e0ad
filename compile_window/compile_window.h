// The compile as the interactive program shows it: in a window over the
// screen, with a pause on the statistics at the end.
#pragma once

namespace orblex {

struct ConfigState;

// The configuration's nodelists into its index. With Force clear, compiles
// only when the index is stale; shows progress and statistics in a window
// (in the program's colours). Holds the compile lock (see
// CompileHoldingLock) until the pause is over.
void CompileNodelists(const ConfigState& config, bool Force);

// The member initialisers are the start state.
struct CompileWindowState {
    // Called when the compile window shows its last line, just before the
    // closing pause; tests read the window there. Nothing by default.
    void (*CompileWindowShown)() = nullptr;
};
extern CompileWindowState TheCompileWindow;
inline CompileWindowState& CompileWindowHooks() { return TheCompileWindow; }

}  // namespace orblex
