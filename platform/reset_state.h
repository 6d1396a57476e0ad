// The state of platform/ back to what it is at program start.
#pragma once

namespace orblex {

// Every module state of platform/ back to its start: the terminal session and its cell store, the keyboard, the clock and the
// stopwatch timers. The memory budget is not among them: it is reset last
// (ResetMemoryBudget), after every layer has given its blocks back.
// For tests (ResetAllState and the tests' start state); the program runs
// it never.
void ResetPlatformState();

}  // namespace orblex
