// The state of browser/ back to what it is at program start.
#pragma once

namespace orblex {

// Every module state of browser/ back to its start: the compile hook (none).
// For tests (ResetAllState and the tests' start state); the program runs
// it never.
void ResetBrowserState();

}  // namespace orblex
