// The state of nodelist/ back to what it is at program start.
#pragma once

namespace orblex {

// Every module state of nodelist/ back to its start: the places and the configuration.
// For tests (ResetAllState and the tests' start state); the program runs
// it never.
void ResetNodelistState();

}  // namespace orblex
