/*
 * Puts the browser back to its start by assigning a fresh BrowserState.
 */
#include "browser/reset_state.h"

#include "browser/browser.h"

namespace orblex {

void ResetBrowserState() {
    Browsing() = BrowserState{};
}

}  // namespace orblex
