// The state of screen/ back to what it is at program start.
#pragma once

namespace orblex {

// Every module state of screen/ back to its start: video mode and size, the DOS services, the console, the window origin
// and the window stack (the open windows give their saved cells back).
// For tests (ResetAllState and the tests' start state); the program runs
// it never.
void ResetScreenState();

}  // namespace orblex
