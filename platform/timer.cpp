// Nine stopwatch slots on the local time of day in hundredths of a second.
#include "platform/timer.h"

#include "platform/clock.h"

namespace orblex {

TimerState TheTimers;

namespace {
// Callers pass slots 0 to 8; any other number reads and writes nothing.
constexpr std::uint8_t SlotCount = 9;
}  // namespace

std::int32_t TimeOfDayHundredths() { return PlatformTimeOfDay(); }

void InitTimers() {
    for (std::uint8_t slot = 0; slot < SlotCount; ++slot) StartTimer(slot);
}

void StartTimer(std::uint8_t slot) {
    if (slot < SlotCount) Timers().TimerStart[slot] = TimeOfDayHundredths();
}

void ReadTimer(std::uint8_t slot) {
    if (slot >= SlotCount) return;
    Timers().TimerRead[slot] = TimeOfDayHundredths();
    // A reading after midnight lies below the start: count whole days on.
    while (Timers().TimerStart[slot] > Timers().TimerRead[slot]) Timers().TimerRead[slot] += HundredthsPerDay;
}

std::int32_t ElapsedHundredths(std::uint8_t slot) {
    if (slot >= SlotCount) return 0;
    ReadTimer(slot);
    return Timers().TimerRead[slot] - Timers().TimerStart[slot];
}

std::int32_t ElapsedSeconds(std::uint8_t slot) {
    if (slot >= SlotCount) return 0;
    ReadTimer(slot);
    return (Timers().TimerRead[slot] - Timers().TimerStart[slot]) / 100;
}

}  // namespace orblex
