#include "platform/keyboard.h"

#include <time.h>

#include <deque>

#include "platform/clock.h"
#include "platform/fatal.h"
#include "platform/terminal.h"

namespace {
struct TestKey {
    std::uint16_t word;
    bool shifted;
};
std::deque<TestKey> TestKeys;
bool LastKeyShifted = false;

// A headless session whose program keeps waiting for a key that no test
// pushed would wait for ever; after this much idle time without a key it
// stops instead, so the test fails rather than hangs.
constexpr std::int64_t HeadlessIdleLimitHundredths = 8'640'000;   // a day of test clock
constexpr std::int64_t HeadlessIdleLimitCalls = 6'000;            // about a minute of real sleeps
std::int64_t HeadlessIdleHundredths = 0;
std::int64_t HeadlessIdleCalls = 0;

void ResetIdleRun() {
    HeadlessIdleHundredths = 0;
    HeadlessIdleCalls = 0;
}

void SleepRealMs(std::uint32_t ms) {
    timespec t{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1'000'000L};
    while (nanosleep(&t, &t) != 0) {
    }
}
}  // namespace

void PushTestKey(std::uint16_t keyWord, bool shifted) {
    TestKeys.push_back({keyWord, shifted});
    ResetIdleRun();
}

void ClearTestKeys() { TestKeys.clear(); }
std::size_t TestKeysPending() { return TestKeys.size(); }

bool PlatformKeyWaiting() {
    PresentScreen();
    return !TestKeys.empty();
}

std::uint16_t PlatformReadKeyWord() {
    PresentScreen();
    if (TestKeys.empty()) FatalStop(98, "no test key left");
    TestKey key = TestKeys.front();
    TestKeys.pop_front();
    LastKeyShifted = key.shifted;
    ResetIdleRun();
    return key.word;
}

bool PlatformShiftHeld() { return LastKeyShifted; }

void PlatformIdle() {
    PresentScreen();
    if (TestClockActive()) {
        AdvanceTestClock(TestClockIdleStep());
        HeadlessIdleHundredths += TestClockIdleStep() > 0 ? TestClockIdleStep() : 1;
    } else {
        SleepRealMs(10);
        ++HeadlessIdleCalls;
    }
    if (TestKeys.empty() && (HeadlessIdleHundredths > HeadlessIdleLimitHundredths ||
                             HeadlessIdleCalls > HeadlessIdleLimitCalls))
        FatalStop(98, "no test key left");
}

void PlatformSleepMs(std::uint32_t ms) {
    PresentScreen();
    if (ms == 0) return;
    if (TestClockActive()) {
        AdvanceTestClock(static_cast<std::int32_t>((ms + 9) / 10));
        return;
    }
    SleepRealMs(ms);
}
