// Nine stopwatch slots on the local time of day in hundredths.
#pragma once

#include <cstdint>

namespace orblex {

constexpr std::int32_t HundredthsPerDay = 8640000;
// The member initialisers are the start state: every slot 0.
struct TimerState {
    std::int32_t TimerStart[9] = {};
    std::int32_t TimerRead[9] = {};
};
extern TimerState TheTimers;
inline TimerState& Timers() { return TheTimers; }
void InitTimers();
void StartTimer(std::uint8_t slot);
void ReadTimer(std::uint8_t slot);
std::int32_t ElapsedHundredths(std::uint8_t slot);
std::int32_t ElapsedSeconds(std::uint8_t slot);
// hours * 360000 + minutes * 6000 + seconds * 100 + hundredths
std::int32_t TimeOfDayHundredths();

}  // namespace orblex
