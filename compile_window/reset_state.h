// The state of compile_window/ back to what it is at program start.
#pragma once

namespace orblex {

// Every module state of compile_window/ back to its start: the test hook at the closing pause.
// For tests (ResetAllState and the tests' start state); the program runs
// it never.
void ResetCompileWindowState();

}  // namespace orblex
