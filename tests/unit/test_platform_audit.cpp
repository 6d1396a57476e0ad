// The terminal layer checked against what a user of a real terminal sees:
// capability strings written by the program itself carry no padding marks,
// and a key with Alt held gives the same word whichever way the terminal
// reports the key.
#include <gtest/gtest.h>

#include <ncursesw/curses.h>

#include <deque>
#include <string>

#include "platform/key_decode.h"
#include "platform/terminal.h"

namespace {
struct PaddingCase {
    const char* capability;
    const char* written;
};

// Terminfo strings may hold delays as "$<N>" (N digits with an optional
// decimal point, then "*" and "/" flags). Written to the terminal as they
// stand, the delay shows up as text ("$<2>" after each attribute change on
// a vt100).
TEST(PlatformAudit, CapabilitiesLoseTheirPaddingMarks) {
    const PaddingCase cases[] = {
        {"\x1b[m\x0f$<2>", "\x1b[m\x0f"},          // vt100 sgr0
        {"\x1b[1m$<2>", "\x1b[1m"},                // vt100 bold
        {"$<5>\x1b[H\x1b[J", "\x1b[H\x1b[J"},      // delay first
        {"\x1b[7m$<1.5*/>x", "\x1b[7mx"},          // decimal and both flags
        {"\x1b[0m", "\x1b[0m"},                    // nothing to take away
        {"$<", "$<"},                              // not a delay: kept
        {"a$<x>b", "a$<x>b"},
        {"a$<12", "a$<12"},                        // not closed: kept
        {"", ""},
    };
    for (const PaddingCase& c : cases)
        EXPECT_EQ(WithoutPadding(c.capability), std::string(c.written)) << "capability " << c.capability;
}

struct Feed {
    std::deque<InputEvent> events;
    KeyResult Next(KeyDecoder& d) {
        return d.Decode([this] {
            if (events.empty()) return InputEvent{};
            InputEvent e = events.front();
            events.pop_front();
            return e;
        });
    }
};

// A terminal whose Backspace is in its description sends Esc and the
// Backspace byte for Alt-Backspace, which ncurses reports as KEY_BACKSPACE
// after the Esc; it must be the same word as Esc and the plain byte.
TEST(PlatformAudit, AltBackspaceAndAltEnterAreOneWordEitherWay) {
    struct Case {
        InputEvent follower;
        std::uint16_t word;
    };
    const Case cases[] = {
        {{InputEvent::Character, 0x7F}, 0x0E00},
        {{InputEvent::Character, 0x08}, 0x0E00},
        {{InputEvent::FunctionKey, KEY_BACKSPACE}, 0x0E00},
        {{InputEvent::Character, 0x0D}, 0x1C00},
        {{InputEvent::FunctionKey, KEY_ENTER}, 0x1C00},
    };
    for (const Case& c : cases) {
        KeyDecoder d;
        Feed f{{{InputEvent::Character, 0x1B}, c.follower}};
        KeyResult r = f.Next(d);
        ASSERT_TRUE(r.valid);
        EXPECT_EQ(r.word, c.word) << "follower " << c.follower.value;
        EXPECT_FALSE(d.kept.has_value());
        EXPECT_FALSE(f.Next(d).valid);
    }
}
}  // namespace
