// The tick timer on the test clock: slots, the midnight rule, waits and
// the key test of WaitOrKey.
#include <gtest/gtest.h>

#include <vector>

#include "input/timer.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"

using namespace orblex;

namespace {

// Runs the tick timers on a clock the tests control, so nothing waits in real time. SetUp puts it
// at noon and starts the slots; a test then sets or advances the clock, or lets each released time
// slice add the idle step. At turns a time of day into hundredths since midnight, the unit of the
// slots: At(8, 30, 15, 42) is 3061542. Elapsed time is the new reading less the slot's start, with
// a day added when the reading is lower.
constexpr std::int32_t At(int h, int m, int s, int hundredths) {
    return h * 360000 + m * 6000 + s * 100 + hundredths;
}

class Timer : public ::testing::Test {
protected:
    void SetUp() override {
        StartHeadless(80, 25);
        SetTestClock(At(12, 0, 0, 0));
        InitTimers();
    }
};

TEST_F(Timer, InitTimersStartsEverySlotNow) {
    SetTestClock(At(8, 30, 15, 42));
    InitTimers();
    for (std::uint8_t slot = 0; slot <= 8; ++slot) EXPECT_EQ(Timers().TimerStart[slot], At(8, 30, 15, 42));
    EXPECT_EQ(TimeOfDayHundredths(), 3061542);
}

TEST_F(Timer, ElapsedTimesFollowTheMidnightRuleAndTruncate) {
    struct Case {
        std::int32_t start, read;
        std::int32_t hundredths, seconds;
    };
    const std::vector<Case> cases = {
        {At(23, 59, 59, 50), At(0, 0, 0, 20), 70, 0},     // across midnight
        {At(10, 0, 0, 0), At(10, 0, 1, 99), 199, 1},      //
        {At(10, 0, 0, 0), At(10, 0, 0, 99), 99, 0},       //
        {At(10, 0, 0, 0), At(10, 5, 0, 0), 30000, 300},   // also a day and five minutes
        {At(10, 0, 0, 0), At(10, 0, 0, 0), 0, 0},         //
        {At(0, 0, 0, 1), At(0, 0, 0, 0), HundredthsPerDay - 1, (HundredthsPerDay - 1) / 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " to " + std::to_string(c.read));
        SetTestClock(c.start);
        StartTimer(4);
        SetTestClock(c.read);
        EXPECT_EQ(ElapsedHundredths(4), c.hundredths);
        EXPECT_EQ(ElapsedSeconds(4), c.seconds);
        // The stored reading already includes the added day: for the first case 20 becomes
        // 8640020, less the start of 8639950 gives 70.
        EXPECT_GE(Timers().TimerRead[4], Timers().TimerStart[4]);
    }
}

TEST_F(Timer, SlotsAreIndependent) {
    StartTimer(1);
    AdvanceTestClock(300);
    StartTimer(2);
    AdvanceTestClock(50);
    EXPECT_EQ(ElapsedHundredths(1), 350);
    EXPECT_EQ(ElapsedHundredths(2), 50);
    EXPECT_EQ(ElapsedHundredths(8), 350);   // started at start-up only
}

TEST_F(Timer, ASlotNumberOutOfRangeTouchesNothing) {
    std::int32_t starts[9];
    for (int i = 0; i < 9; ++i) starts[i] = Timers().TimerStart[i];
    AdvanceTestClock(100);
    // The slots are 0 to 8, so 9 is the first number outside and 255 the largest a byte can hold.
    StartTimer(9);
    StartTimer(255);
    EXPECT_EQ(ElapsedHundredths(9), 0);
    EXPECT_EQ(ElapsedSeconds(200), 0);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(Timers().TimerStart[i], starts[i]);
}

TEST_F(Timer, WaitHundredthsOfZeroOrLessReadsOnceWithoutReleasing) {
    for (std::int32_t count : {0, -5}) {
        std::int32_t before = PlatformTimeOfDay();
        WaitHundredths(count);
        EXPECT_EQ(PlatformTimeOfDay(), before) << count;
    }
}

TEST_F(Timer, WaitHundredthsReleasesUntilTheCountHasPassed) {
    SetTestClockIdleStep(7);
    std::int32_t before = PlatformTimeOfDay();
    WaitHundredths(50);
    EXPECT_EQ(PlatformTimeOfDay() - before, 56);   // eight releases of 7
    // The wait keeps its start time in slot 0, so a caller's own timing in that slot does not
    // survive it.
    EXPECT_EQ(Timers().TimerStart[0], before);
}

TEST_F(Timer, WaitHundredthsAcrossMidnight) {
    SetTestClock(At(23, 59, 59, 90));
    SetTestClockIdleStep(5);
    // 10 hundredths are left before midnight and 20 follow it, made up of six releases of 5.
    WaitHundredths(30);
    EXPECT_EQ(PlatformTimeOfDay(), At(0, 0, 0, 20));
}

TEST_F(Timer, WaitOrKeyWaitsWholeStepsOfTwenty) {
    struct Case {
        std::int32_t count, waited;
    };
    const std::vector<Case> cases = {{19, 0}, {20, 20}, {39, 20}, {40, 40}, {500, 500}, {0, 0}, {-40, 0}};
    // A step of 5 divides 20 evenly, so no wait overshoots and the table shows the rounding alone:
    // 39 holds one whole step of 20, and the other 19 are dropped.
    SetTestClockIdleStep(5);
    for (const Case& c : cases) {
        std::int32_t before = PlatformTimeOfDay();
        WaitOrKey(c.count);
        EXPECT_EQ(PlatformTimeOfDay() - before, c.waited) << c.count;
    }
}

TEST_F(Timer, WaitOrKeyWithAKeyWaitingReturnsAtOnceAndLeavesTheKey) {
    PushTestKey(0x1C0D);
    std::int32_t before = PlatformTimeOfDay();
    WaitOrKey(500);
    EXPECT_EQ(PlatformTimeOfDay(), before);
    ASSERT_EQ(TestKeysPending(), 1u);
    // Reads the raw word to show that the wait looked at the key without taking or changing it.
    EXPECT_EQ(PlatformReadKeyWord(), 0x1C0D);
}

}  // namespace
