// Mouse reports of the terminal (xterm's SGR mode 1006: ESC [ < b ; x ; y
// M for a press, m for a release) turned into the few events the program
// acts on. Pure functions and a small click tracker, so they can be tested
// without a terminal.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orblex {

enum class MouseEventKind : std::uint8_t {
    None,
    WheelUp,
    WheelDown,
    LeftPress,
    LeftRelease,
    DoubleClick,   // a left press on the cell of the left press just before
    RightPress,
    RightRelease,
    Other,         // the middle button, motion, further wheel buttons
};

// One event at a screen cell (1-based column and row).
struct MouseEvent {
    MouseEventKind kind = MouseEventKind::None;
    int col = 0;
    int row = 0;
};

// The numbers of one SGR report.
struct SgrReport {
    int button = 0;   // the b field: low bits the button, 4/8/16 modifiers, 32 motion, 64 wheel
    int col = 0;
    int row = 0;
    bool release = false;
};

// The part of a report after ESC [ <: "b;x;yM" or "b;x;ym". Anything else
// (a missing field, a number too long, another final byte) is no report.
std::optional<SgrReport> ParseSgrReport(std::string_view body);

// The longest body ParseSgrReport accepts; a decoder reading a report
// gives up beyond it.
constexpr std::size_t SgrBodyLimit = 24;

// Left presses at the same cell within this many hundredths of a second
// make a double click.
constexpr std::int32_t DoubleClickHundredths = 50;

// Remembers the last left press, to tell a double click.
struct ClickTracker {
    bool havePress = false;
    int col = 0;
    int row = 0;
    std::int32_t at = 0;   // time of day in hundredths
};

// The event of a report at the time of day now (hundredths since
// midnight). A second left press on the same cell within
// DoubleClickHundredths is a double click; a third press starts anew.
MouseEvent ClassifySgrReport(const SgrReport& report, std::int32_t now, ClickTracker& tracker);

}  // namespace orblex
