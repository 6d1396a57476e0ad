// Idle time for the host. A Linux process has no multitasker to detect
// (its kind stays with the other DOS services in screen/dos_compat.h):
// giving the time slice back means presenting the screen and sleeping
// until terminal input arrives or about 10 ms pass.
#include "input/multitasker.h"

#include "platform/keyboard.h"

namespace orblex {

void ReleaseTimeSlice() { PlatformIdle(); }

}  // namespace orblex
