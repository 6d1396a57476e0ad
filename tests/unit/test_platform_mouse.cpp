// Mouse reports of the terminal (xterm's SGR mode) decoded with the keys.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "platform/clock.h"
#include "platform/key_decode.h"
#include "platform/mouse_decode.h"

using namespace orblex;

namespace {
using K = MouseEventKind;

InputEvent Ch(char32_t c) { return {InputEvent::Kind::Character, static_cast<std::int32_t>(c)}; }

// A decoder fed the bytes of a text, one character event each; Nothing
// once they are used up.
struct Feed {
    std::deque<InputEvent> events;
    void Add(const std::string& bytes) {
        for (char c : bytes) events.push_back(Ch(static_cast<unsigned char>(c)));
    }
    KeyResult Next(KeyDecoder& d) {
        return d.Decode(
            [this] {
                if (events.empty()) return InputEvent{};
                InputEvent e = events.front();
                events.pop_front();
                return e;
            },
            &PlatformTimeOfDay);
    }
};

TEST(MouseDecode, SgrReportsGiveTheirEvents) {
    struct Case {
        const char* bytes;
        bool key;   // a key word comes out (the event is one the program acts on)
        K kind;
        int col, row;
    } cases[] = {
        {"\x1b[<64;10;12M", true, K::WheelUp, 10, 12},
        {"\x1b[<65;10;10M", true, K::WheelDown, 10, 10},
        {"\x1b[<0;5;7M", true, K::LeftPress, 5, 7},
        {"\x1b[<2;80;24M", true, K::RightPress, 80, 24},
        {"\x1b[<0;250;99M", true, K::LeftPress, 250, 99},   // SGR has no column limit
        {"\x1b[<16;5;7M", true, K::LeftPress, 5, 7},        // with Ctrl held
        {"\x1b[<0;5;7m", false, K::None, 0, 0},             // left release
        {"\x1b[<2;5;7m", false, K::None, 0, 0},             // right release
        {"\x1b[<1;5;7M", false, K::None, 0, 0},             // middle button
        {"\x1b[<32;5;7M", false, K::None, 0, 0},            // motion with the left button
        {"\x1b[<35;5;7M", false, K::None, 0, 0},            // motion without a button
        {"\x1b[<66;5;7M", false, K::None, 0, 0},            // wheel sideways
        {"\x1b[<0;0;7M", false, K::None, 0, 0},             // column 0 is no cell
        {"\x1b[<0;5M", false, K::None, 0, 0},               // a field missing
        {"\x1b[<0;5;7X", false, K::None, 0, 0},             // another final byte
        {"\x1b[<00000;5;7M", false, K::None, 0, 0},         // a number too long
        // The older form, for a terminal without the SGR mode.
        {"\x1b[M `*", true, K::LeftPress, 64, 10},
        {"\x1b[Ma!!", true, K::WheelDown, 1, 1},
        {"\x1b[M\"!!", true, K::RightPress, 1, 1},
        {"\x1b[M#!!", false, K::None, 0, 0},                // release
        {"\x1b[M  !", false, K::None, 0, 0},                // column 0
    };
    for (const Case& c : cases) {
        KeyDecoder d;
        Feed f;
        f.Add(c.bytes);
        KeyResult r = f.Next(d);
        SCOPED_TRACE(std::string(c.bytes + 1));
        EXPECT_TRUE(f.events.empty()) << "the whole report is taken";
        if (!c.key) {
            EXPECT_FALSE(r.valid);
            continue;
        }
        ASSERT_TRUE(r.valid);
        EXPECT_EQ(r.word, MouseKeyWord);
        EXPECT_EQ(r.mouse.kind, c.kind);
        EXPECT_EQ(r.mouse.col, c.col);
        EXPECT_EQ(r.mouse.row, c.row);
    }
}

TEST(MouseDecode, ReleasesAndPressesAreToldApartByTheFinalByte) {
    struct Case {
        const char* body;
        K kind;
    } cases[] = {
        {"0;3;4M", K::LeftPress}, {"0;3;4m", K::LeftRelease}, {"2;3;4M", K::RightPress},
        {"2;3;4m", K::RightRelease}, {"64;3;4M", K::WheelUp}, {"65;3;4M", K::WheelDown},
        {"1;3;4M", K::Other},
    };
    for (const Case& c : cases) {
        std::optional<SgrReport> r = ParseSgrReport(c.body);
        ASSERT_TRUE(r) << c.body;
        ClickTracker t;
        EXPECT_EQ(ClassifySgrReport(*r, 0, t).kind, c.kind) << c.body;
    }
    for (const char* bad : {"", "0;3;4", ";3;4M", "0;3;4MM", "0;;4M", "a;3;4M", "0;3;4;5M"})
        EXPECT_FALSE(ParseSgrReport(bad)) << bad;
}

TEST(MouseDecode, ASecondPressOnTheSameCellSoonAfterIsADoubleClick) {
    struct Step {
        std::int32_t at;   // hundredths of the day
        int col, row;
        K kind;
    };
    const std::vector<std::vector<Step>> runs = {
        {{100, 5, 7, K::LeftPress}, {130, 5, 7, K::DoubleClick}},
        {{100, 5, 7, K::LeftPress}, {100 + DoubleClickHundredths, 5, 7, K::DoubleClick}},
        {{100, 5, 7, K::LeftPress}, {101 + DoubleClickHundredths, 5, 7, K::LeftPress}},   // too late
        {{100, 5, 7, K::LeftPress}, {110, 6, 7, K::LeftPress}},                           // another cell
        {{100, 5, 7, K::LeftPress}, {110, 5, 7, K::DoubleClick}, {120, 5, 7, K::LeftPress}},   // a third starts anew
        {{8'639'990, 5, 7, K::LeftPress}, {10, 5, 7, K::DoubleClick}},                    // over midnight
    };
    for (const auto& run : runs) {
        ClickTracker t;
        for (const Step& s : run) {
            SgrReport press{0, s.col, s.row, false};
            EXPECT_EQ(ClassifySgrReport(press, s.at, t).kind, s.kind) << "at " << s.at;
        }
    }
}

TEST(MouseDecode, TheDecoderTimesDoubleClicksByTheClock) {
    SetTestClock(50'000);
    KeyDecoder d;
    Feed f;
    f.Add("\x1b[<0;9;9M\x1b[<0;9;9m");
    EXPECT_EQ(f.Next(d).mouse.kind, K::LeftPress);
    AdvanceTestClock(20);
    f.Add("\x1b[<0;9;9M");
    EXPECT_EQ(f.Next(d).mouse.kind, K::DoubleClick);
    AdvanceTestClock(DoubleClickHundredths + 1);
    f.Add("\x1b[<0;9;9M");
    EXPECT_EQ(f.Next(d).mouse.kind, K::LeftPress);
    AdvanceTestClock(DoubleClickHundredths + 1);
    f.Add("\x1b[<0;9;9M");
    EXPECT_EQ(f.Next(d).mouse.kind, K::LeftPress);
    UseSystemClock();
}

TEST(MouseDecode, EscAndBracketWithoutAReportStayAltBracketAndTheNextKey) {
    KeyDecoder d;
    Feed f;
    f.Add("\x1b[x");
    KeyResult r = f.Next(d);
    EXPECT_EQ(r.word, 0x1A00);   // Alt-[
    EXPECT_EQ(f.Next(d).word, 0x2D78);   // x
    f.Add("\x1b[");
    EXPECT_EQ(f.Next(d).word, 0x1A00);
    EXPECT_FALSE(f.Next(d).valid);
    // A report cut short leaves nothing behind, and the keys after a whole
    // one come as before.
    f.Add("\x1b[<0;5");
    EXPECT_FALSE(f.Next(d).valid);
    f.Add("\x1b[<65;1;1Mq");
    EXPECT_EQ(f.Next(d).mouse.kind, K::WheelDown);
    EXPECT_EQ(f.Next(d).word, 0x1071);
}

}  // namespace
