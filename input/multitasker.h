// Idle time for the host: every waiting loop calls ReleaseTimeSlice.
#pragma once

#include "screen/dos_compat.h"   // MultitaskerKind, DetectMultitasker

namespace orblex {

// Presents the screen and sleeps until input arrives or about 10 ms pass.
void ReleaseTimeSlice();

}  // namespace orblex
