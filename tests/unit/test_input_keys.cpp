// Key input: key words to key codes, the hooks, Shift+Esc, Alt-K and the
// idle loop while no key is waiting.
#include <gtest/gtest.h>

#include <vector>

#include "input/keys.h"
#include "input/multitasker.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "screen/console.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "tests/support/window_stack.h"

using namespace orblex;

namespace {

// Drives ReadKeyCode and the functions around it without a real keyboard: a test queues 16-bit key
// words, some with Shift held, and checks the codes that come back, how often the hooks ran and
// how far the test clock moved. The hooks take no arguments, so they report through the counters
// below, which the fixture zeroes before each test. A key is queued before the read, or by the
// idle hook during it.
int PreCalls = 0;
int IdleCalls = 0;
int ShiftEscCalls = 0;
int PushKeyAfterIdles = 0;
std::uint16_t KeyToPush = 0;

void CountPre() { ++PreCalls; }
void CountShiftEsc() { ++ShiftEscCalls; }
// Queues the key on one call only, the one numbered PushKeyAfterIdles. The count is raised before
// the comparison, so the fixture's 0 queues nothing.
void IdleThenKey() {
    ++IdleCalls;
    if (IdleCalls == PushKeyAfterIdles) PushTestKey(KeyToPush);
}

class Keys : public ::testing::Test {
protected:
    void SetUp() override {
        StartWindowStack(80, 25);
        InitKeyboardUnit();
        SetTestClock(100000);
        PreCalls = IdleCalls = ShiftEscCalls = PushKeyAfterIdles = 0;
    }
};

TEST_F(Keys, KeyWordsBecomeCodes) {
    struct Case {
        std::uint16_t word;
        KeyCode code;
    };
    // The low byte is the character, the high byte the scan code. A low byte of 0 or E0h beside a
    // scan code means a special key; 0F09h and 0F00h share scan 0Fh and differ only in the
    // character.
    const std::vector<Case> cases = {
        {0x1E61, 'a'},        {0x1C0D, KeyEnter},   {0x011B, KeyEsc},  {0x0E08, KeyBackspace}, {0x0F09, KeyTab},
        {0x4800, KeyUp},      {0x48E0, KeyUp},      // numeric keypad and grey cursor block alike
        {0x50E0, KeyDown},    {0x4B00, KeyLeft},    {0x4DE0, KeyRight}, {0x4700, KeyHome},    {0x4FE0, KeyEnd},
        {0x4900, KeyPgUp},    {0x5100, KeyPgDn},    {0x5200, KeyIns},   {0x53E0, KeyDel},     {0x3B00, KeyF1},
        {0x2500, KeyAltK},    {0x2D00, KeyAltX},    {0x0F00, KeyShiftTab},
        {0x00E0, 256},        // the character E0h typed on the keypad: scan 0
        {0x0000, 256},        {0x00E1, 0xE1},       {0x0082, 0x82},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyWordToCode(c.word), c.code) << std::hex << c.word;
}

TEST_F(Keys, ReadKeyCodeReturnsTheCodeOfTheNextKey) {
    PushTestKey(0x1E61);
    PushTestKey(0x48E0);
    PushTestKey(0x011B);
    EXPECT_EQ(ReadKeyCode(), 'a');
    EXPECT_EQ(ReadKeyCode(), KeyUp);
    EXPECT_EQ(ReadKeyCode(), KeyEsc);
    EXPECT_EQ(TestKeysPending(), 0u);
}

TEST_F(Keys, ShiftEscRunsTheHookAndGivesZero) {
    KeyHooks().PreKeyHook = &CountPre;
    KeyHooks().ShiftEscHook = &CountShiftEsc;
    PushTestKey(0x011B, true);
    PushTestKey(0x011B, false);
    // The read ends with 0 once the hook has run; the plain Esc behind it waits for the second
    // read. Hence PreCalls ends at 2.
    EXPECT_EQ(ReadKeyCode(), 0);
    EXPECT_EQ(ShiftEscCalls, 1);
    EXPECT_EQ(ReadKeyCode(), KeyEsc);
    EXPECT_EQ(ShiftEscCalls, 1);
    EXPECT_EQ(PreCalls, 2);
}

TEST_F(Keys, ShiftedKeysOtherThanEscKeepTheirCodeWithShiftHeld) {
    KeyHooks().ShiftEscHook = &CountShiftEsc;
    PushTestKey(0x4800, true);
    EXPECT_EQ(ReadKeyCode(), KeyUp);
    EXPECT_TRUE(ShiftHeld());
    PushTestKey(0x4800, false);
    EXPECT_EQ(ReadKeyCode(), KeyUp);
    EXPECT_FALSE(ShiftHeld());
    EXPECT_EQ(ShiftEscCalls, 0);
}

TEST_F(Keys, TheDefaultShiftEscHookBeepsForATenthOfASecond) {
    EXPECT_EQ(KeyHooks().ShiftEscHook, &Beep);
    // With an idle step of 0 a released time slice adds nothing, so the 10 hundredths measured
    // below are the delay alone.
    SetTestClockIdleStep(0);
    std::int32_t before = PlatformTimeOfDay();
    std::uint32_t bells = BellsRung();
    PushTestKey(0x011B, true);
    EXPECT_EQ(ReadKeyCode(), 0);
    EXPECT_EQ(BellsRung() - bells, 1u);
    EXPECT_EQ(PlatformTimeOfDay() - before, 10);   // DelayMs (100) on the test clock
}

TEST_F(Keys, AltKIsReturnedOnlyWhileTheMarkModeRuns) {
    // A running mode has this flag off. Clearing it by hand puts the reader in that state, where
    // Alt-K starts no second mode.
    KeyHooks().MarkModeEnabled = false;
    PushTestKey(0x2500);
    EXPECT_EQ(ReadKeyCode(), KeyAltK);
}

TEST_F(Keys, AltKStartsTheMarkModeAndIsNeverReturned) {
    // The mark mode ends on Esc; the caller gets a key pressed after it.
    KeyHooks().PreKeyHook = &CountPre;
    PushTestKey(0x2500);
    PushTestKey(0x011B);
    PushTestKey(0x1F73);
    KeyCode code = ReadKeyCode();
    EXPECT_NE(code, KeyAltK);
    EXPECT_TRUE(code == KeyEsc || code == 's') << code;
    EXPECT_GE(PreCalls, 2);   // the read began again after the mark mode
    EXPECT_TRUE(KeyHooks().MarkModeEnabled);
}

int RunnerCalls = 0;
KeyCode KeyDuringRunner = 0;
// Runs inside the outer ReadKeyCode, so it takes Enter, queued right after Alt-K, and leaves 's'
// to the outer read.
void CountingRunner() {
    ++RunnerCalls;
    KeyDuringRunner = ReadKeyCode();   // the mode reads its own keys
}

TEST_F(Keys, AltKRunsWhateverMarkModeIsRegistered) {
    // The key reader starts the mode through the registered runner only;
    // with none, Alt-K is taken and dropped.
    RunnerCalls = 0;
    KeyDuringRunner = 0;
    SetMarkModeRunner(&CountingRunner);
    PushTestKey(0x2500);
    PushTestKey(0x1C0D);
    PushTestKey(0x1F73);
    EXPECT_EQ(ReadKeyCode(), 's');
    EXPECT_EQ(RunnerCalls, 1);
    EXPECT_EQ(KeyDuringRunner, KeyEnter);

    SetMarkModeRunner(nullptr);
    PushTestKey(0x2500);
    PushTestKey(0x1F73);
    EXPECT_EQ(ReadKeyCode(), 's');
    EXPECT_EQ(RunnerCalls, 1);
}

TEST_F(Keys, WhileNoKeyIsWaitingTheIdleHookAndTheTimeSliceAlternate) {
    KeyHooks().PreKeyHook = &CountPre;
    KeyHooks().KeyIdleHook = &IdleThenKey;
    // The fifth idle call queues the key, yet the time slice after it is still released before the
    // key is found: 5 times 3 is 15.
    PushKeyAfterIdles = 5;
    KeyToPush = 0x2D00;
    SetTestClockIdleStep(3);
    std::int32_t before = PlatformTimeOfDay();
    EXPECT_EQ(ReadKeyCode(), KeyAltX);
    EXPECT_EQ(IdleCalls, 5);
    EXPECT_EQ(PreCalls, 1);
    // One time-slice release after each of the five idle calls.
    EXPECT_EQ(PlatformTimeOfDay() - before, 15);
}

TEST_F(Keys, AKeyAlreadyWaitingIsReadWithoutIdling) {
    KeyHooks().KeyIdleHook = &IdleThenKey;
    PushTestKey(0x1C0D);
    std::int32_t before = PlatformTimeOfDay();
    EXPECT_EQ(ReadKeyCode(), KeyEnter);
    EXPECT_EQ(IdleCalls, 0);
    EXPECT_EQ(PlatformTimeOfDay(), before);
}

TEST_F(Keys, UpcaseKeyCodeChangesOnlyLowerCaseLetters) {
    struct Case {
        KeyCode in, out;
    };
    // 96 and 123 lie just outside 'a' to 'z'. 353 is 256 + 97: a comparison on its low byte alone
    // would take it for 'a'.
    const std::vector<Case> cases = {{97, 65},  {122, 90},  {109, 77},  {96, 96},   {123, 123},
                                     {65, 65},  {224, 224}, {286, 286}, {353, 353}, {0, 0}};
    for (const Case& c : cases) EXPECT_EQ(UpcaseKeyCode(c.in), c.out) << c.in;
}

TEST(Multitasker, TheTimeSliceGoesToThePlatform) {
    // No fixture runs here, so the test sets the clock itself and must hand the system clock back
    // at the end.
    SetTestClock(500);
    SetTestClockIdleStep(4);
    ReleaseTimeSlice();
    EXPECT_EQ(PlatformTimeOfDay(), 504);
    UseSystemClock();
}

}  // namespace
