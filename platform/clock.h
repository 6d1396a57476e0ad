// The time of day in hundredths of a second since local midnight
// (0 to 8,639,999), from the system clock or from a test clock.
#pragma once

#include <cstdint>

namespace orblex {

std::int32_t PlatformTimeOfDay();

// Test clock: once set, PlatformTimeOfDay reads it instead of the system
// clock. Each idle call (PlatformIdle) advances it by the idle step, so a
// wait in a test ends without real time passing.
void SetTestClock(std::int32_t hundredths);
void AdvanceTestClock(std::int32_t hundredths);
void SetTestClockIdleStep(std::int32_t hundredths);
std::int32_t TestClockIdleStep();   // 1 unless set
// Back to the system clock (and the idle step back to 1).
void UseSystemClock();
bool TestClockActive();

// Milliseconds on a monotonic clock of a few milliseconds' grain
// (CLOCK_MONOTONIC_COARSE), which costs next to nothing to read: for
// spacing what is done often (a write of output rows), not for measuring.
std::int64_t CoarseMilliseconds();

// How often the time of day was read so far. The idle call uses it to tell
// a timed wait (which reads the clock between idle calls) from a wait for a
// key alone.
std::uint64_t TimeOfDayReads();
// Back to the state at program start: the system clock, idle step 1, no
// reads counted (for tests).
void ResetClockState();

}  // namespace orblex
