// The whole program's state back to what it is at program start.
#pragma once

namespace orblex {

// Every module's state struct back to its member initialisers, the
// platform's file-level state with it, in an order that gives memory back
// last: the cell store and the saved cells of open windows are released
// before the memory budget is reset. Registrations the start-up steps make
// (the mark mode's runner, the pointer hooks) are undone as well; so is
// the browser's compile hook. For tests; the program runs it never.
void ResetAllState();

}  // namespace orblex
