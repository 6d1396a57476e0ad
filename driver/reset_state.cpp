#include "driver/reset_state.h"

#include "browser/reset_state.h"
#include "catalog/reset_state.h"
#include "compile_window/reset_state.h"
#include "input/reset_state.h"
#include "nodelist/reset_state.h"
#include "platform/memory.h"
#include "platform/reset_state.h"
#include "screen/reset_state.h"
#include "text/reset_state.h"

namespace orblex {

void ResetAllState() {
    // Each layer's own, lowest first (compiler/ and nodediff/ keep none);
    // the screen's open windows give their saved cells back on the way.
    ResetPlatformState();
    ResetTextState();
    ResetScreenState();
    ResetInputState();
    ResetNodelistState();
    ResetCatalogState();
    ResetBrowserState();
    ResetCompileWindowState();
    // Last: the blocks released above give their bytes back to the budget.
    ResetMemoryBudget();
}

}  // namespace orblex
