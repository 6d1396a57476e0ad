/*
 * Checks a time of day in hundredths of a second since midnight, read either from the system or
 * from a clock the tests set by hand. Values stay within 0 to 8,639,999 and wrap in both
 * directions, and UseSystemClock ends the hand-set clock.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"

using namespace orblex;

class TestClock : public ::testing::Test {};

TEST_F(TestClock, ReadsWhatWasSetAndAdvances) {
    // 12:34:56.78 is 4,320,000 + 204,000 + 5,600 + 78 = 4,529,678.
    SetTestClock(12 * 360'000 + 34 * 6'000 + 56 * 100 + 78);
    EXPECT_TRUE(TestClockActive());
    EXPECT_EQ(PlatformTimeOfDay(), 4'529'678);
    AdvanceTestClock(22);
    EXPECT_EQ(PlatformTimeOfDay(), 4'529'700);
}

TEST_F(TestClock, WrapsAtMidnight) {
    SetTestClock(8'639'950);   // 23:59:59.50
    // 8,639,950 + 70 is 8,640,020, which is 20 past midnight.
    AdvanceTestClock(70);
    EXPECT_EQ(PlatformTimeOfDay(), 20);
    AdvanceTestClock(-30);
    EXPECT_EQ(PlatformTimeOfDay(), 8'639'990);
    SetTestClock(8'640'000 + 5);
    EXPECT_EQ(PlatformTimeOfDay(), 5);
    SetTestClock(-1);
    EXPECT_EQ(PlatformTimeOfDay(), 8'639'999);
}

TEST_F(TestClock, IdleStepDefaultsToOneAndIsResetWithTheSystemClock) {
    EXPECT_EQ(TestClockIdleStep(), 1);
    SetTestClockIdleStep(20);
    EXPECT_EQ(TestClockIdleStep(), 20);
    UseSystemClock();
    EXPECT_FALSE(TestClockActive());
    EXPECT_EQ(TestClockIdleStep(), 1);
}

TEST_F(TestClock, SystemClockIsATimeOfDay) {
    UseSystemClock();
    for (int i = 0; i < 100; ++i) {
        std::int32_t t = PlatformTimeOfDay();
        ASSERT_GE(t, 0);
        ASSERT_LT(t, 8'640'000);
    }
}

TEST_F(TestClock, ReadsOfTheTimeOfDayAreCounted) {
    std::uint64_t before = TimeOfDayReads();
    PlatformTimeOfDay();
    SetTestClock(5);
    PlatformTimeOfDay();
    // The count is a running total, so the difference is compared; setting the clock is not a
    // read.
    EXPECT_EQ(TimeOfDayReads(), before + 2);
}
