#include "platform/keyboard.h"

#include <time.h>

#include <cstdlib>
#include <deque>
#include <optional>

#include "platform/clock.h"
#include "platform/fatal.h"
#include "platform/key_decode.h"
#include "platform/session.h"
#include "platform/terminal.h"

namespace orblex {

namespace {
struct TestKey {
    std::uint16_t word;
    bool shifted;
    MouseEvent mouse{};
};
constexpr std::uint16_t EscWord = 0x011B, AltXWord = 0x2D00;
bool PassesWhileSmall(std::uint16_t word) { return word == EscWord || word == AltXWord; }
constexpr std::uint64_t NoIdleYet = ~std::uint64_t{0};
// The key reader's state; the member initialisers are the start state.
struct KeyboardState {
    std::deque<TestKey> TestKeys;
    bool LastKeyShifted = false;
    // The terminal's keys: the decoder (with the Esc follower it keeps) and one
    // key read ahead by PlatformKeyWaiting, which must not take it.
    KeyDecoder Decoder;
    std::optional<KeyResult> Lookahead;
    MouseEvent LastMouse{};
    std::int64_t HeadlessIdleHundredths = 0;
    std::int64_t HeadlessIdleCalls = 0;
    // Clock reads counted at the last idle call of a terminal session.
    std::uint64_t ClockReadsAtLastIdle = NoIdleYet;
};
KeyboardState TheKeyboard;
inline KeyboardState& Keyboard() { return TheKeyboard; }

// A headless program that keeps waiting for a key that no test pushed
// would wait for ever; after this much idle time without a key it stops
// instead, so that the test fails rather than hangs.
constexpr std::int64_t HeadlessIdleLimitHundredths = 8'640'000;   // a day of test clock
constexpr std::int64_t HeadlessIdleLimitCalls = 6'000;            // about a minute of real sleeps

void ResetIdleRun() {
    Keyboard().HeadlessIdleHundredths = 0;
    Keyboard().HeadlessIdleCalls = 0;
}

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

// A key from the terminal if one is ready now (into the lookahead). While
// the terminal is too small, keys other than Esc and Alt-X are dropped: the
// screen they were meant for is not shown.
bool FetchTerminalKey() {
    if (Keyboard().Lookahead) return true;
    if (!TerminalActive()) return false;
    if (Keyboard().Decoder.extra.size() != SessionExtraKeys().size()) Keyboard().Decoder.extra = SessionExtraKeys();
    if (!Keyboard().Decoder.waitInput) {
        Keyboard().Decoder.escapeDelayMs = EscapeDelayFrom(std::getenv("ESCDELAY"));
        Keyboard().Decoder.waitInput = [](int ms) { return SessionWait(ms, true); };
    }
    for (;;) {
        KeyResult key = Keyboard().Decoder.Decode(SessionNextInput, &PlatformTimeOfDay);
        SessionHandleSignals();
        if (!key.valid) return false;
        if (key.word == CtrlCWord) BreakStop();   // Ctrl-C typed while signals are off
        if (TerminalTooSmall() && !PassesWhileSmall(key.word)) continue;
        Keyboard().Lookahead = key;
        return true;
    }
}

// The first test key that may be handed out now (TestKeys.end(): none).
// While the terminal is too small, the keys before it that may not are
// dropped, as the terminal's are.
std::deque<TestKey>::iterator NextTestKey() {
    auto& keys = Keyboard().TestKeys;
    if (TerminalTooSmall()) {
        while (!keys.empty() && !PassesWhileSmall(keys.front().word)) keys.pop_front();
    }
    return keys.begin();
}
}  // namespace

void PushTestKey(std::uint16_t keyWord, bool shifted) {
    Keyboard().TestKeys.push_back({keyWord, shifted, MouseEvent{}});
    ResetIdleRun();
}

void PushTestMouse(const MouseEvent& event) {
    Keyboard().TestKeys.push_back({MouseKeyWord, false, event});
    ResetIdleRun();
}

MouseEvent PlatformMouseEvent() { return Keyboard().LastMouse; }

void ClearTestKeys() { Keyboard().TestKeys.clear(); }

void ResetKeyboardState() { Keyboard() = KeyboardState{}; }
std::size_t TestKeysPending() { return Keyboard().TestKeys.size(); }

bool PlatformKeyWaiting() {
    ApplyPendingResize();
    PresentScreen();
    if (NextTestKey() != Keyboard().TestKeys.end()) return true;
    return FetchTerminalKey();
}

std::uint16_t PlatformReadKeyWord() {
    for (;;) {
        ApplyPendingResize();
        PresentScreen();
        auto next = NextTestKey();
        if (next != Keyboard().TestKeys.end()) {
            TestKey key = *next;
            Keyboard().TestKeys.erase(next);
            Keyboard().LastKeyShifted = key.shifted;
            if (key.word == MouseKeyWord) Keyboard().LastMouse = key.mouse;
            ResetIdleRun();
            return key.word;
        }
        if (!TerminalActive() && !Keyboard().Lookahead) FatalStop(98, "no test key left");
        if (FetchTerminalKey()) {
            KeyResult key = *Keyboard().Lookahead;
            Keyboard().Lookahead.reset();
            Keyboard().LastKeyShifted = key.shifted;
            if (key.word == MouseKeyWord) Keyboard().LastMouse = key.mouse;
            return key.word;
        }
        PresentScreen();
        SessionWait(-1, true);
    }
}

bool PlatformShiftHeld() { return Keyboard().LastKeyShifted; }

void PlatformIdle() {
    PresentScreen();
    if (TestClockActive()) {
        std::int32_t step = TestClockIdleStep();
        AdvanceTestClock(step);
        Keyboard().HeadlessIdleHundredths += step > 0 ? step : 1;
    } else if (TerminalActive()) {
        // A key already taken from the terminal waits in the lookahead, as
        // in the BIOS keyboard buffer; the terminal is then not watched, so
        // that a program busy with a timed wait sleeps instead of spinning.
        // A loop that waits only for a key (it has not read the clock since
        // the last idle call) is woken by the key itself, so it may sleep
        // longer; a timed wait keeps its 10 ms steps.
        bool timed = TimeOfDayReads() != Keyboard().ClockReadsAtLastIdle;
        int timeoutMs = timed ? 10 : 250;
        if (Keyboard().Lookahead || Keyboard().Decoder.kept) {
            SessionWait(10, false);
        } else if (SessionWait(timeoutMs, true)) {
            FetchTerminalKey();
        }
        Keyboard().ClockReadsAtLastIdle = TimeOfDayReads();
        return;
    } else {
        SleepRealMs(10);
        ++Keyboard().HeadlessIdleCalls;
    }
    if (!TerminalActive() && NextTestKey() == Keyboard().TestKeys.end() &&
        (Keyboard().HeadlessIdleHundredths > HeadlessIdleLimitHundredths || Keyboard().HeadlessIdleCalls > HeadlessIdleLimitCalls))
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

}  // namespace orblex
