// Waits on the stopwatch slots of platform/timer: every wait gives its idle
// time away through ReleaseTimeSlice.
#pragma once

#include <cstdint>

#include "platform/timer.h"

namespace orblex {

void WaitHundredths(std::int32_t count);
void WaitOrKey(std::int32_t count);

}  // namespace orblex
