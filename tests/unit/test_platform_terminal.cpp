// The terminal's output as a user of a real terminal sees it: capability
// strings written by the program itself carry no padding marks.
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal.h"

using namespace orblex;

namespace {
struct PaddingCase {
    const char* capability;
    const char* written;
};

// Terminfo strings may hold delays as "$<N>" (N digits with an optional
// decimal point, then "*" and "/" flags). Written to the terminal as they
// stand, the delay shows up as text ("$<2>" after each attribute change on
// a vt100).
TEST(TerminalOutput, CapabilitiesLoseTheirPaddingMarks) {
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

}  // namespace
