// The state of input/ back to what it is at program start.
#pragma once

namespace orblex {

// Every module state of input/ back to its start: the key hooks (the mark mode's runner with them), the mark mode's
// block and the mouse.
// For tests (ResetAllState and the tests' start state); the program runs
// it never.
void ResetInputState();

}  // namespace orblex
