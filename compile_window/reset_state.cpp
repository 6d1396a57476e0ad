/*
 * Overwrites the shared hook state with a default-constructed one.
 */
#include "compile_window/reset_state.h"

#include "compile_window/compile_window.h"

namespace orblex {

void ResetCompileWindowState() {
    // Whole-struct assignment: fields added later reset too.
    CompileWindowHooks() = CompileWindowState{};
}

}  // namespace orblex
