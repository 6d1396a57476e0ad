// The state of catalog/ back to what it is at program start.
#pragma once

namespace orblex {

// Every module state of catalog/ back to its start: the scan context and the session's resolved nodelists.
// For tests (ResetAllState and the tests' start state); the program runs
// it never.
void ResetCatalogState();

}  // namespace orblex
