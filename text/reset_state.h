// The state of text/ back to what it is at program start.
#pragma once

namespace orblex {

// Every module state of text/ back to its start: the upper-case table, the line scan's, the CRC's and the fused pass's choice of form.
// For tests (ResetAllState and the tests' start state); the program runs
// it never.
void ResetTextState();

}  // namespace orblex
