/*
 * Turns the text of one mouse report into numbers, and those into an event. ParseSgrReport eats
 * the body from the front through two small readers, which shorten the view only when they
 * succeed. ClassifySgrReport then tests the button bits, motion first and plain buttons last. The
 * state kept between calls is the caller's ClickTracker, which only left presses read or change.
 */
#include "platform/mouse_decode.h"

namespace orblex {

namespace {
constexpr std::int32_t HundredthsPerDay = 8'640'000;

// A decimal field of at most four digits.
bool ReadNumber(std::string_view& s, int& value) {
    std::size_t n = 0;
    value = 0;
    while (n < s.size() && s[n] >= '0' && s[n] <= '9') {
        // A fifth digit fails the field, so value stays within 9999 and cannot overflow.
        if (n == 4) return false;
        value = value * 10 + (s[n] - '0');
        ++n;
    }
    if (n == 0) return false;
    s.remove_prefix(n);
    return true;
}

bool ReadChar(std::string_view& s, char c) {
    if (s.empty() || s.front() != c) return false;
    s.remove_prefix(1);
    return true;
}
}  // namespace

std::optional<SgrReport> ParseSgrReport(std::string_view body) {
    if (body.size() > SgrBodyLimit) return std::nullopt;
    SgrReport r;
    if (!ReadNumber(body, r.button) || !ReadChar(body, ';') || !ReadNumber(body, r.col) || !ReadChar(body, ';') ||
        !ReadNumber(body, r.row))
        return std::nullopt;
    if (body.size() != 1 || (body[0] != 'M' && body[0] != 'm')) return std::nullopt;
    r.release = body[0] == 'm';
    if (r.col < 1 || r.row < 1) return std::nullopt;
    return r;
}

MouseEvent ClassifySgrReport(const SgrReport& report, std::int32_t now, ClickTracker& tracker) {
    MouseEvent e{MouseEventKind::Other, report.col, report.row};
    const int b = report.button;
    // Tested first: a drag with b = 32 has low bits 0 and would otherwise pass for a left press.
    if (b & 32) return e;   // motion with or without a button
    if (b & 64) {
        if (report.release) return e;
        // The mask drops the modifier bits, so 68 (64 + 4) is still a wheel up.
        if ((b & 3) == 0) e.kind = MouseEventKind::WheelUp;
        if ((b & 3) == 1) e.kind = MouseEventKind::WheelDown;
        return e;   // 6 and 7: sideways
    }
    if (b & 128) return e;   // buttons 8 to 11
    switch (b & 3) {
        case 0:
            if (report.release) {
                e.kind = MouseEventKind::LeftRelease;
                return e;
            }
            {
                std::int32_t since = now - tracker.at;
                // A press at 8639990 and one at 10 differ by -8639980, which becomes 20 and still
                // counts as close.
                if (since < 0) since += HundredthsPerDay;   // past midnight
                bool twice = tracker.havePress && tracker.col == report.col && tracker.row == report.row &&
                             since <= DoubleClickHundredths;
                if (twice) {
                    tracker.havePress = false;
                    e.kind = MouseEventKind::DoubleClick;
                } else {
                    tracker = {true, report.col, report.row, now};
                    e.kind = MouseEventKind::LeftPress;
                }
            }
            return e;
        case 2: e.kind = report.release ? MouseEventKind::RightRelease : MouseEventKind::RightPress; return e;
        default: return e;
    }
}

}  // namespace orblex
