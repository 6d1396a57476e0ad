// Idle time for the host. A Linux process has no multitasker to detect:
// the kind is always 0, and giving the time slice back means presenting
// the screen and sleeping until terminal input arrives or about 10 ms pass.
#include "input/multitasker.h"

#include "platform/keyboard.h"

std::uint8_t MultitaskerKind = 0;

void DetectMultitasker() { MultitaskerKind = 0; }

void ReleaseTimeSlice() { PlatformIdle(); }
