#include "platform/keyboard.h"

#include <time.h>

#include <deque>
#include <optional>

#include "platform/clock.h"
#include "platform/fatal.h"
#include "platform/key_decode.h"
#include "platform/session.h"
#include "platform/terminal.h"

namespace {
struct TestKey {
    std::uint16_t word;
    bool shifted;
};
std::deque<TestKey> TestKeys;
bool LastKeyShifted = false;

// The terminal's keys: the decoder (with the Esc follower it keeps) and one
// key read ahead by PlatformKeyWaiting, which must not take it.
KeyDecoder Decoder;
std::optional<KeyResult> Lookahead;

// A headless program that keeps waiting for a key that no test pushed
// would wait for ever; after this much idle time without a key it stops
// instead, so that the test fails rather than hangs.
constexpr std::int64_t HeadlessIdleLimitHundredths = 8'640'000;   // a day of test clock
constexpr std::int64_t HeadlessIdleLimitCalls = 6'000;            // about a minute of real sleeps
std::int64_t HeadlessIdleHundredths = 0;
std::int64_t HeadlessIdleCalls = 0;

void ResetIdleRun() {
    HeadlessIdleHundredths = 0;
    HeadlessIdleCalls = 0;
}

// Clock reads counted at the last idle call of a terminal session.
constexpr std::uint64_t NoIdleYet = ~std::uint64_t{0};
std::uint64_t ClockReadsAtLastIdle = NoIdleYet;

void SleepRealMs(std::uint32_t ms) {
    timespec t{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1'000'000L};
    while (nanosleep(&t, &t) != 0) {
    }
}

std::int64_t MonotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}

// A key from the terminal if one is ready now (into the lookahead).
bool FetchTerminalKey() {
    if (Lookahead) return true;
    if (!TerminalActive()) return false;
    if (Decoder.extra.size() != SessionExtraKeys().size()) Decoder.extra = SessionExtraKeys();
    KeyResult key = Decoder.Decode(SessionNextInput);
    SessionHandleSignals();
    if (!key.valid) return false;
    if (key.word == CtrlCWord) BreakStop();   // Ctrl-C typed while signals are off
    Lookahead = key;
    return true;
}
}  // namespace

void PushTestKey(std::uint16_t keyWord, bool shifted) {
    TestKeys.push_back({keyWord, shifted});
    ResetIdleRun();
}

void ClearTestKeys() { TestKeys.clear(); }

void ResetKeyboardState() {
    TestKeys.clear();
    LastKeyShifted = false;
    Decoder = KeyDecoder{};
    Lookahead.reset();
    ResetIdleRun();
    ClockReadsAtLastIdle = NoIdleYet;
}
std::size_t TestKeysPending() { return TestKeys.size(); }

bool PlatformKeyWaiting() {
    PresentScreen();
    if (!TestKeys.empty()) return true;
    return FetchTerminalKey();
}

std::uint16_t PlatformReadKeyWord() {
    PresentScreen();
    if (!TestKeys.empty()) {
        TestKey key = TestKeys.front();
        TestKeys.pop_front();
        LastKeyShifted = key.shifted;
        ResetIdleRun();
        return key.word;
    }
    if (!TerminalActive() && !Lookahead) FatalStop(98, "no test key left");
    for (;;) {
        if (FetchTerminalKey()) {
            KeyResult key = *Lookahead;
            Lookahead.reset();
            LastKeyShifted = key.shifted;
            return key.word;
        }
        PresentScreen();
        SessionWait(-1, true);
    }
}

bool PlatformShiftHeld() { return LastKeyShifted; }

void PlatformIdle() {
    PresentScreen();
    if (TestClockActive()) {
        std::int32_t step = TestClockIdleStep();
        AdvanceTestClock(step);
        HeadlessIdleHundredths += step > 0 ? step : 1;
    } else if (TerminalActive()) {
        // A key already taken from the terminal waits in the lookahead, as
        // in the BIOS keyboard buffer; the terminal is then not watched, so
        // that a program busy with a timed wait sleeps instead of spinning.
        // A loop that waits only for a key (it has not read the clock since
        // the last idle call) is woken by the key itself, so it may sleep
        // longer; a timed wait keeps its 10 ms steps.
        bool timed = TimeOfDayReads() != ClockReadsAtLastIdle;
        int timeoutMs = timed ? 10 : 250;
        if (Lookahead || Decoder.kept) {
            SessionWait(10, false);
        } else if (SessionWait(timeoutMs, true)) {
            FetchTerminalKey();
        }
        ClockReadsAtLastIdle = TimeOfDayReads();
        return;
    } else {
        SleepRealMs(10);
        ++HeadlessIdleCalls;
    }
    if (!TerminalActive() && TestKeys.empty() &&
        (HeadlessIdleHundredths > HeadlessIdleLimitHundredths || HeadlessIdleCalls > HeadlessIdleLimitCalls))
        FatalStop(98, "no test key left");
}

void PlatformSleepMs(std::uint32_t ms) {
    PresentScreen();
    if (ms == 0) return;
    if (TestClockActive()) {
        AdvanceTestClock(static_cast<std::int32_t>((ms + 9) / 10));
        return;
    }
    if (!TerminalActive()) {
        SleepRealMs(ms);
        return;
    }
    std::int64_t until = MonotonicMs() + ms;
    for (std::int64_t left = ms; left > 0; left = until - MonotonicMs()) SessionWait(static_cast<int>(left), false);
}
