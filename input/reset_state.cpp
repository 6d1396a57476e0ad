/*
 * Puts the input layer back by assigning default-constructed structs over its shared state.
 */
#include "input/reset_state.h"

#include "input/keys.h"
#include "input/mark_mode.h"
#include "input/mouse.h"

namespace orblex {

void ResetInputState() {
    KeyHooks() = KeysState{};
    Marking() = MarkModeState{};
    MouseDriver() = MouseState{};
}

}  // namespace orblex
