// Idle time for the host: every waiting loop calls ReleaseTimeSlice.
#pragma once

#include <cstdint>

extern std::uint8_t MultitaskerKind;   // 0 on this system

void DetectMultitasker();
// Presents the screen and sleeps until input arrives or about 10 ms pass.
void ReleaseTimeSlice();
