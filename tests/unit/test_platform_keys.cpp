/*
 * Checks how key input becomes 16-bit key words, which for ordinary keys hold a scan code in the
 * high byte and a character or zero in the low byte, with Shift reported beside them. Tables first
 * go straight to the decoding functions for curses codes, terminal extras, characters and Alt
 * keys. Then a KeyDecoder pulls queued events through a callback, where an empty event means no
 * input at the moment, to settle when an Esc joins what follows it. The fixture tests instead run
 * the platform calls headless, on pushed keys and a test clock that stands still until it is
 * moved.
 */
#include <gtest/gtest.h>

#include <ncursesw/curses.h>

#include <deque>

#include "platform/clock.h"
#include "platform/key_decode.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "tests/support/test_support.h"

using namespace orblex;

namespace {
// Decodes with no extra terminal codes. An invalid result is recorded as a failure but does not
// stop the test, so the word is still returned and compared by the caller.
std::uint16_t CursesWord(int code, bool* shifted = nullptr) {
    KeyResult r = DecodeCursesKey(code, {});
    EXPECT_TRUE(r.valid) << "code " << code;
    if (shifted) *shifted = r.shifted;
    return r.word;
}

// Feeds a decoder from a list of events; Nothing once they are used up.
struct Feed {
    std::deque<InputEvent> events;
    // Hands out one event for each call the decoder makes, so a single Next may take several
    // events. A queued Pause and a used-up queue look the same to the decoder, but a Pause is
    // removed and the events behind it can still come.
    KeyResult Next(KeyDecoder& d) {
        return d.Decode([this] {
            if (events.empty()) return InputEvent{};
            InputEvent e = events.front();
            events.pop_front();
            return e;
        });
    }
};
InputEvent Ch(char32_t c) { return {InputEvent::Kind::Character, static_cast<std::int32_t>(c)}; }
InputEvent Fn(int code) { return {InputEvent::Kind::FunctionKey, code}; }
InputEvent Pause() { return {}; }
}  // namespace

TEST(KeyDecode, CursorAndEditingKeys) {
    struct Case {
        int code;
        std::uint16_t word;
        bool shifted;
    } cases[] = {
        {KEY_UP, 0x4800, false},     {KEY_DOWN, 0x5000, false},   {KEY_LEFT, 0x4B00, false},
        {KEY_RIGHT, 0x4D00, false},  {KEY_HOME, 0x4700, false},   {KEY_END, 0x4F00, false},
        {KEY_PPAGE, 0x4900, false},  {KEY_NPAGE, 0x5100, false},  {KEY_IC, 0x5200, false},
        {KEY_DC, 0x5300, false},     {KEY_ENTER, 0x1C0D, false},  {KEY_BACKSPACE, 0x0E08, false},
        {KEY_BTAB, 0x0F00, true},    {KEY_SR, 0x4800, true},      {KEY_SF, 0x5000, true},
        {KEY_SLEFT, 0x4B00, true},   {KEY_SRIGHT, 0x4D00, true},  {KEY_SHOME, 0x4700, true},
        {KEY_SEND, 0x4F00, true},    {KEY_A1, 0x4700, false},     {KEY_C3, 0x5100, false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected flag, so a flag that was never written cannot
        // pass by chance.
        bool shifted = !c.shifted;
        EXPECT_EQ(CursesWord(c.code, &shifted), c.word) << "code " << c.code;
        EXPECT_EQ(shifted, c.shifted) << "code " << c.code;
    }
}

TEST(KeyDecode, FunctionKeys) {
    const std::uint16_t plain[12] = {0x3B00, 0x3C00, 0x3D00, 0x3E00, 0x3F00, 0x4000,
                                     0x4100, 0x4200, 0x4300, 0x4400, 0x8500, 0x8600};
    // Function keys count from 1 and the table from 0. F11 and F12 leave the run that ends at
    // 0x4400 and take 0x8500 and 0x8600.
    for (int n = 1; n <= 12; ++n) EXPECT_EQ(CursesWord(KEY_F(n)), plain[n - 1]) << "F" << n;
    bool shifted = false;
    // Curses numbers the modified function keys on from F12 in groups of twelve: 13 to 24 are with
    // Shift, so 22 is 22 - 12 = F10 with Shift.
    EXPECT_EQ(CursesWord(KEY_F(13), &shifted), 0x5400);   // Shift-F1
    EXPECT_TRUE(shifted);
    EXPECT_EQ(CursesWord(KEY_F(22)), 0x5D00);             // Shift-F10
    EXPECT_EQ(CursesWord(KEY_F(24)), 0x8800);             // Shift-F12
    EXPECT_EQ(CursesWord(KEY_F(25)), 0x5E00);             // Ctrl-F1
    EXPECT_EQ(CursesWord(KEY_F(49)), 0x6800);             // Alt-F1
    // A code inside the function key range may still have no word. KEY_MOUSE is refused here too,
    // since mouse reports reach the decoder as characters.
    EXPECT_FALSE(DecodeCursesKey(KEY_F(40), {}).valid);
    EXPECT_FALSE(DecodeCursesKey(KEY_MOUSE, {}).valid);
}

TEST(KeyDecode, ExtraCodesOfTheTerminal) {
    // Codes 600 and 601 stand for numbers given at run time to keys that curses has no constant
    // for. Each is paired with a ready result, and a code absent from the list, such as 602, is
    // invalid.
    std::vector<ExtraKey> extra = {{600, ModifiedEditingKey("kUP", 2)}, {601, ModifiedEditingKey("kDN", 2)}};
    KeyResult up = DecodeCursesKey(600, extra);
    EXPECT_TRUE(up.valid);
    EXPECT_EQ(up.word, 0x4800);
    EXPECT_TRUE(up.shifted);
    EXPECT_EQ(DecodeCursesKey(601, extra).word, 0x5000);
    EXPECT_FALSE(DecodeCursesKey(602, extra).valid);
}

// The modifier is 1 plus a sum of Shift 1, Alt 2 and Ctrl 4. So 6 is 1 + 4 + 1, Ctrl with Shift:
// kRIT gives the Ctrl word 0x7400 and the Shift flag. With 4, Shift and Alt, kPRV gives the Alt
// word 0x9900 with the flag set.
TEST(KeyDecode, ModifiedEditingKeysFollowTheXtermModifier) {
    struct Case {
        const char* base;
        int modifier;
        std::uint16_t word;
        bool shifted;
    } cases[] = {
        {"kUP", 1, 0x4800, false},  {"kUP", 2, 0x4800, true},   {"kDN", 2, 0x5000, true},
        {"kLFT", 2, 0x4B00, true},  {"kRIT", 2, 0x4D00, true},  {"kLFT", 5, 0x7300, false},
        {"kRIT", 6, 0x7400, true},  {"kUP", 3, 0x9800, false},  {"kHOM", 5, 0x7700, false},
        {"kNXT", 5, 0x7600, false}, {"kPRV", 4, 0x9900, true},  {"kDC", 2, 0x5300, true},
    };
    for (const Case& c : cases) {
        KeyResult r = ModifiedEditingKey(c.base, c.modifier);
        EXPECT_TRUE(r.valid) << c.base << c.modifier;
        EXPECT_EQ(r.word, c.word) << c.base << c.modifier;
        EXPECT_EQ(r.shifted, c.shifted) << c.base << c.modifier;
    }
    // A modifier of 9 goes past the sums of Shift, Alt and Ctrl, which end at 8, and an unknown
    // base name has no key to modify.
    EXPECT_FALSE(ModifiedEditingKey("kUP", 9).valid);
    EXPECT_FALSE(ModifiedEditingKey("kXYZ", 2).valid);
}

// Upper and lower case share a scan code and differ in the low byte, as 0x1E61 and 0x1E41 for a
// and A. Control characters take the scan code of their letter: 0x01 gives 0x1E01, on the A key.
// Characters outside ASCII have scan code 0 and only their byte, and both 0x7F and 0x08 count as
// Backspace.
TEST(KeyDecode, CharactersCarryTheirScanCodes) {
    struct Case {
        char32_t ch;
        std::uint16_t word;
    } cases[] = {
        {U'\r', 0x1C0D}, {0x1B, 0x011B}, {U'\t', 0x0F09}, {0x7F, 0x0E08}, {0x08, 0x0E08},
        {U'a', 0x1E61},  {U'A', 0x1E41}, {U'k', 0x256B},  {U'x', 0x2D78}, {U'z', 0x2C7A},
        {U'1', 0x0231},  {U'0', 0x0B30}, {U' ', 0x3920},  {U'/', 0x352F}, {U'?', 0x353F},
        {0x01, 0x1E01},  {0x1A, 0x2C1A}, {0x03, CtrlCWord},
        {U'\u00E9', 0x0082},   // é is byte 82h
        {U'\u2591', 0x00B0},   // ░
        {U'\u00A3', 0x009C},   // £
    };
    for (const Case& c : cases) {
        KeyResult r = DecodeCharacterKey(c.ch);
        EXPECT_TRUE(r.valid) << std::hex << static_cast<unsigned>(c.ch);
        EXPECT_EQ(r.word, c.word) << std::hex << static_cast<unsigned>(c.ch);
    }
    EXPECT_FALSE(DecodeCharacterKey(U'\u20AC').valid);   // € has no byte
    EXPECT_TRUE(DecodeCharacterKey(U'S').shifted);
    EXPECT_FALSE(DecodeCharacterKey(U's').shifted);
}

TEST(KeyDecode, AltLettersAndDigits) {
    const char* letters = "qwertyuiopasdfghjklzxcvbnm";
    // Runs parallel to the letters above, in keyboard row order. The codes jump between rows, from
    // 0x19 for p to 0x1E for a, so they cannot be computed from the letter.
    const std::uint8_t scans[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1E, 0x1F, 0x20,
                                  0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32};
    for (int i = 0; i < 26; ++i) {
        KeyResult r = DecodeAltCharacterKey(static_cast<char32_t>(letters[i]));
        EXPECT_EQ(r.word, scans[i] << 8) << letters[i];
        EXPECT_FALSE(r.shifted);
        // Subtracting 32 turns an ASCII lower case letter into its capital. The word stays the
        // same, because the low byte of an Alt word is zero, and only the Shift flag tells the two
        // apart.
        KeyResult upper = DecodeAltCharacterKey(static_cast<char32_t>(letters[i] - 32));
        EXPECT_EQ(upper.word, scans[i] << 8) << letters[i];
        EXPECT_TRUE(upper.shifted);
    }
    EXPECT_EQ(DecodeAltCharacterKey(U'k').word, 0x2500);
    EXPECT_EQ(DecodeAltCharacterKey(U'x').word, 0x2D00);
    // Alt digits have codes of their own, not the scan codes of the plain digits: 1 starts at 0x78
    // and 0, the tenth key of the row, ends at 0x81.
    EXPECT_EQ(DecodeAltCharacterKey(U'1').word, 0x7800);
    EXPECT_EQ(DecodeAltCharacterKey(U'0').word, 0x8100);
    EXPECT_FALSE(DecodeAltCharacterKey(U'\u00E9').valid);
}

// This decoder has no waitInput set, so the first empty event after the Esc settles it as a key of
// its own.
TEST(KeyDecoder, LoneEscIsEsc) {
    KeyDecoder d;
    Feed f{{Ch(0x1B)}};
    KeyResult r = f.Next(d);
    EXPECT_TRUE(r.valid);
    EXPECT_EQ(r.word, 0x011B);
    EXPECT_FALSE(f.Next(d).valid);
}

// Two pairs in a row show that nothing of the first Alt key is carried into the second.
TEST(KeyDecoder, EscThenLetterAtOnceIsAlt) {
    KeyDecoder d;
    Feed f{{Ch(0x1B), Ch(U'k'), Ch(0x1B), Ch(U'x')}};
    EXPECT_EQ(f.Next(d).word, 0x2500);
    EXPECT_EQ(f.Next(d).word, 0x2D00);
    EXPECT_FALSE(f.Next(d).valid);
}

// Without waitInput the pause ends the Esc at once, and the k that follows is read as a plain
// letter, 0x256B instead of the Alt word 0x2500.
TEST(KeyDecoder, EscWithAPauseBeforeTheLetterIsTwoKeys) {
    KeyDecoder d;
    Feed f{{Ch(0x1B), Pause(), Ch(U'k')}};
    EXPECT_EQ(f.Next(d).word, 0x011B);
    EXPECT_EQ(f.Next(d).word, 0x256B);
}

// A slow link: after each Pause the rest of the sequence comes only to a
// wait, within the escape delay.
struct SlowFeed : Feed {
    int waits = 0;
    // The hook keeps a pointer to this feed, so the feed must stay in place while the decoder is
    // used. It reports input as long as events are queued, and expects the default delay of 100 ms
    // on each wait.
    void Attach(KeyDecoder& d) {
        d.waitInput = [this](int ms) {
            EXPECT_EQ(ms, 100);
            ++waits;
            return !events.empty();
        };
    }
};

TEST(KeyDecoder, ASequenceSplitInTimeIsStillOneKey) {
    struct Case {
        const char* what;
        std::deque<InputEvent> events;
        std::uint16_t word;
    } cases[] = {
        {"Esc, then [B later", {Ch(0x1B), Pause(), Ch(U'['), Ch(U'B')}, 0x5000},
        {"Esc [, then B later", {Ch(0x1B), Ch(U'['), Pause(), Ch(U'A')}, 0x4800},
        {"Esc, then the key as the library joined it", {Ch(0x1B), Pause(), Fn(KEY_DOWN)}, 0xA000},
        {"Esc, then k later: Alt-K", {Ch(0x1B), Pause(), Ch(U'k')}, 0x2500},
        {"a mouse report cut after its Esc",
         {Ch(0x1B), Pause(), Ch(U'['), Ch(U'<'), Ch(U'6'), Ch(U'4'), Pause(), Ch(U';'), Ch(U'5'), Ch(U';'),
          Ch(U'5'), Ch(U'M')},
         MouseKeyWord},
    };
    // The second Next has to find nothing: a piece of a split sequence left behind would show up
    // there as an extra key.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyDecoder d;
        SlowFeed f;
        f.events = c.events;
        f.Attach(d);
        EXPECT_EQ(f.Next(d).word, c.word);
        EXPECT_FALSE(f.Next(d).valid);
    }
}

// The queue is empty after the Esc, so the hook answers false and the Esc is given out after
// exactly one wait.
TEST(KeyDecoder, ABareEscActsOnceTheDelayHasPassed) {
    KeyDecoder d;
    SlowFeed f;
    f.events = {Ch(0x1B)};
    f.Attach(d);
    EXPECT_EQ(f.Next(d).word, 0x011B);
    EXPECT_EQ(f.waits, 1);
}

// Only a whole, non-negative number in range is taken, and 0 counts as one. Trailing letters, a
// minus sign or a value too large fall back to 100.
TEST(KeyDecoder, TheEscapeDelayIsTheEnvironmentsOrAHundredMilliseconds) {
    EXPECT_EQ(EscapeDelayFrom(nullptr), 100);
    EXPECT_EQ(EscapeDelayFrom(""), 100);
    EXPECT_EQ(EscapeDelayFrom("250"), 250);
    EXPECT_EQ(EscapeDelayFrom("0"), 0);
    EXPECT_EQ(EscapeDelayFrom("25ms"), 100);
    EXPECT_EQ(EscapeDelayFrom("-5"), 100);
    EXPECT_EQ(EscapeDelayFrom("99999999999"), 100);
}

TEST(KeyDecoder, NeitherKeyIsLostAfterAnEsc) {
    // Esc Esc: two Escs; Esc then Enter: Alt-Enter; Esc then a character
    // that has no Alt code: Esc, then the character.
    KeyDecoder d;
    // The second Esc is kept for the next call, where the Pause settles it. The third Esc meets
    // the exclamation mark, which is kept in turn and comes out as 0x0221.
    Feed f{{Ch(0x1B), Ch(0x1B), Pause(), Ch(0x1B), Ch(U'!'), Ch(0x1B), Fn(KEY_UP)}};
    EXPECT_EQ(f.Next(d).word, 0x011B);
    EXPECT_EQ(f.Next(d).word, 0x011B);
    EXPECT_EQ(f.Next(d).word, 0x011B);
    EXPECT_EQ(f.Next(d).word, 0x0221);
    EXPECT_EQ(f.Next(d).word, 0x9800);   // Alt-Up
    EXPECT_FALSE(f.Next(d).valid);
}

// One call passes over both unknown events and returns the Down key. An invalid result there would
// look to the caller like no key at all.
TEST(KeyDecoder, UnknownReportsAreSkipped) {
    KeyDecoder d;
    Feed f{{Fn(KEY_MOUSE), Ch(U'\u20AC'), Fn(KEY_DOWN)}};
    EXPECT_EQ(f.Next(d).word, 0x5000);
}

class HeadlessKeys : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so the clock starts from 0 whatever an earlier test
    // set.
    void SetUp() override {
        StartHeadless(80, 25);
        SetTestClock(0);
    }
};

TEST_F(HeadlessKeys, WaitingLooksWithoutTaking) {
    EXPECT_FALSE(PlatformKeyWaiting());
    PushTestKey(0x4800, true);
    PushTestKey(0x011B);
    EXPECT_TRUE(PlatformKeyWaiting());
    EXPECT_TRUE(PlatformKeyWaiting());
    EXPECT_EQ(TestKeysPending(), 2u);
    EXPECT_EQ(PlatformReadKeyWord(), 0x4800);
    // The Shift state belongs to the key read last: it is set by the first key, pushed with true,
    // and cleared by the second.
    EXPECT_TRUE(PlatformShiftHeld());
    EXPECT_EQ(PlatformReadKeyWord(), 0x011B);
    EXPECT_FALSE(PlatformShiftHeld());
    EXPECT_FALSE(PlatformKeyWaiting());
}

// An endless wait would hang a test run, so a read on an empty queue throws ProgramExited with
// code 98.
TEST_F(HeadlessKeys, ReadingWithNoKeyLeftStopsInsteadOfHanging) {
    try {
        PlatformReadKeyWord();
        FAIL() << "read returned without a key";
    } catch (const ProgramExited& e) {
        EXPECT_EQ(e.code, 98);
    }
}

TEST_F(HeadlessKeys, IdleLoopWithoutKeysEndsAfterADayOfTestClock) {
    SetTestClockIdleStep(1000);
    int calls = 0;
    try {
        for (; calls < 100'000; ++calls) PlatformIdle();
        FAIL() << "idle loop did not stop";
    } catch (const ProgramExited& e) {
        EXPECT_EQ(e.code, 98);
    }
    // A day is 8,640,000 hundredths of a second, so steps of 1000 need 8,640 idle calls. The loop
    // bound of 100,000 only keeps the test finite should the exit never come.
    EXPECT_GE(calls, 8'640);
}

TEST_F(HeadlessKeys, IdleAdvancesTheTestClockByItsStep) {
    SetTestClock(100);
    PlatformIdle();
    // The clock counts hundredths of a second and an idle call adds 1 unless a step is set. Two
    // idles of 20 then lead from 101 to 141, and a sleep of 100 ms adds 10.
    EXPECT_EQ(PlatformTimeOfDay(), 101);
    SetTestClockIdleStep(20);
    PlatformIdle();
    PlatformIdle();
    EXPECT_EQ(PlatformTimeOfDay(), 141);
    PlatformSleepMs(100);
    EXPECT_EQ(PlatformTimeOfDay(), 151);
    PlatformSleepMs(0);
    EXPECT_EQ(PlatformTimeOfDay(), 151);
}

TEST_F(HeadlessKeys, PresentingHeadlessSendsNothing) {
    std::uint64_t before = TerminalBytesSent();
    PresentScreen();
    PlatformBell();
    EndTerminal(true);
    EXPECT_EQ(TerminalBytesSent(), before);
    EXPECT_TRUE(HeadlessActive());
    EXPECT_FALSE(TerminalActive());
}

TEST_F(HeadlessKeys, BellsAreCounted) {
    // Compared as a difference, so bells rung by earlier tests do not matter.
    std::uint32_t before = BellsRung();
    PlatformBell();
    PlatformBell();
    EXPECT_EQ(BellsRung(), before + 2);
}

// A terminal whose Backspace is in its description sends Esc and the
// Backspace byte for Alt-Backspace, which ncurses reports as KEY_BACKSPACE
// after the Esc; it must be the same word as Esc and the plain byte.
TEST(KeyDecoder, AltBackspaceAndAltEnterAreOneWordWhicheverWayTheTerminalReportsThem) {
    struct Case {
        InputEvent follower;
        std::uint16_t word;
    };
    const Case cases[] = {
        {{InputEvent::Kind::Character, 0x7F}, 0x0E00},
        {{InputEvent::Kind::Character, 0x08}, 0x0E00},
        {{InputEvent::Kind::FunctionKey, KEY_BACKSPACE}, 0x0E00},
        {{InputEvent::Kind::Character, 0x0D}, 0x1C00},
        {{InputEvent::Kind::FunctionKey, KEY_ENTER}, 0x1C00},
    };
    for (const Case& c : cases) {
        KeyDecoder d;
        Feed f{{{InputEvent::Kind::Character, 0x1B}, c.follower}};
        KeyResult r = f.Next(d);
        ASSERT_TRUE(r.valid);
        EXPECT_EQ(r.word, c.word) << "follower " << c.follower.value;
        // The follower must be used up as part of the Alt key. If it were kept, it would come out
        // again as a second key.
        EXPECT_FALSE(d.kept.has_value());
        EXPECT_FALSE(f.Next(d).valid);
    }
}
