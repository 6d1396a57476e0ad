/*
 * Calls each module's own reset, then overwrites the shared timers with a newly built TimerState.
 */
#include "platform/reset_state.h"

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "platform/timer.h"

namespace orblex {

void ResetPlatformState() {
    ResetTerminalState();
    ResetKeyboardState();
    ResetClockState();
    Timers() = TimerState{};
}

}  // namespace orblex
