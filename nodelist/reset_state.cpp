/*
 * Overwrites the shared nodelist configuration with a default-constructed one.
 */
#include "nodelist/reset_state.h"

#include "nodelist/config.h"

namespace orblex {

void ResetNodelistState() {
    Config() = ConfigState{};
}

}  // namespace orblex
