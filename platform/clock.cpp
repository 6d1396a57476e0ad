/*
 * Gives the time of day from the system's local time or from a settable test value, and a separate
 * monotonic millisecond count that the test clock does not affect. The test functions and
 * PlatformTimeOfDay share one ClockState.
 */
#include "platform/clock.h"

#include <ctime>

namespace orblex {

namespace {
constexpr std::int32_t HundredthsPerDay = 8'640'000;

// The clock's state; the member initialisers are the start state.
struct ClockState {
    bool TestClockOn = false;
    std::int32_t TestClockValue = 0;
    std::int32_t TestClockStep = 1;
    std::uint64_t Reads = 0;
};
ClockState TheClock;
inline ClockState& Clock() { return TheClock; }

// The remainder takes the sign of the dividend, hence the correction: -1 becomes 8,639,999, and
// 8,640,005 becomes 5.
std::int32_t WrapDay(std::int64_t hundredths) {
    std::int64_t v = hundredths % HundredthsPerDay;
    if (v < 0) v += HundredthsPerDay;
    return static_cast<std::int32_t>(v);
}
}  // namespace

std::uint64_t TimeOfDayReads() { return Clock().Reads; }

std::int64_t CoarseMilliseconds() {
    timespec now{};
#if defined(CLOCK_MONOTONIC_COARSE)
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
#else
    clock_gettime(CLOCK_MONOTONIC, &now);
#endif
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

std::int32_t PlatformTimeOfDay() {
    // Reads of the test clock count as well.
    ++Clock().Reads;
    if (Clock().TestClockOn) return Clock().TestClockValue;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    // A leap second (tm_sec 60) is held at 59.99 so the value stays in range.
    int sec = local.tm_sec > 59 ? 59 : local.tm_sec;
    std::int32_t hundredths = local.tm_sec > 59 ? 99 : static_cast<std::int32_t>(now.tv_nsec / 10'000'000);
    // 01:02:03.04 gives 360,000 + 12,000 + 300 + 4 = 372,304.
    return local.tm_hour * 360'000 + local.tm_min * 6'000 + sec * 100 + hundredths;
}

void SetTestClock(std::int32_t hundredths) {
    Clock().TestClockOn = true;
    Clock().TestClockValue = WrapDay(hundredths);
}

void AdvanceTestClock(std::int32_t hundredths) {
    // Added in 64 bits, so a large step cannot overflow before the wrap. This does not switch the
    // test clock on.
    Clock().TestClockValue = WrapDay(static_cast<std::int64_t>(Clock().TestClockValue) + hundredths);
}

void SetTestClockIdleStep(std::int32_t hundredths) { Clock().TestClockStep = hundredths; }

std::int32_t TestClockIdleStep() { return Clock().TestClockStep; }

// The test value and the read count stay; ResetClockState clears those too.
void UseSystemClock() {
    Clock().TestClockOn = false;
    Clock().TestClockStep = 1;
}

bool TestClockActive() { return Clock().TestClockOn; }

void ResetClockState() { Clock() = ClockState{}; }

}  // namespace orblex
