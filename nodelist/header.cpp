#include "nodelist/header.h"

#include <cstdio>

namespace orblex {

namespace {
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n' ||
                          s.back() == '\x1A')) {
        s.remove_suffix(1);
    }
    return s;
}

// A whole decimal number of 1 to 5 digits that fits 16 bits.
std::optional<std::uint16_t> Number(std::string_view s) {
    s = Trim(s);
    if (s.empty() || s.size() > 5) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (value > 0xFFFF) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

// The month of an English month name or its first three letters, any case.
int MonthOf(std::string_view word) {
    static constexpr std::string_view Names[] = {"january", "february", "march",     "april",   "may",      "june",
                                                 "july",    "august",   "september", "october", "november", "december"};
    if (word.size() < 3) return 0;
    std::string lower;
    for (char c : word) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower.ends_with('.')) lower.pop_back();
    for (int m = 0; m < 12; ++m) {
        if (lower == Names[m] || (lower.size() == 3 && Names[m].starts_with(lower))) return m + 1;
    }
    return 0;
}

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && LeapYear(y) ? 29 : Days[m - 1];
}
// A year as written: two digits are 19xx from 80 on, 20xx below.
std::uint16_t FullYear(std::uint16_t written, std::size_t digits) {
    if (digits > 2) return written;
    return static_cast<std::uint16_t>(written + (written >= 80 ? 1900 : 2000));
}
}  // namespace

NodelistHeader ParseNodelistHeader(std::string_view line) {
    NodelistHeader header;
    line = Trim(line);
    if (!line.starts_with(';')) return header;
    constexpr std::string_view Day = "Day number";
    std::size_t colon = line.rfind(':');
    std::string_view beforeCrc = line;
    if (colon != std::string_view::npos && colon > line.rfind(Day)) {
        header.Crc = Number(line.substr(colon + 1));
        beforeCrc = Trim(line.substr(0, colon));
    }
    std::size_t day = beforeCrc.rfind(Day);
    if (day == std::string_view::npos) return header;
    header.DayNumber = Number(beforeCrc.substr(day + Day.size()));
    std::string_view before = Trim(beforeCrc.substr(0, day));
    if (before.ends_with("--")) before = Trim(before.substr(0, before.size() - 2));
    // The date follows "for " when the line names its network, else the ";A ".
    std::size_t forWord = before.find(" for ");
    if (forWord != std::string_view::npos) {
        header.Date = Trim(before.substr(forWord + 5));
    } else if (before.size() > 2) {
        header.Date = Trim(before.substr(2));
    }
    header.DateNumber = DateNumberOf(header.Date);
    return header;
}

std::optional<std::uint16_t> HeaderYear(const NodelistHeader& header) {
    std::string_view date = header.Date;
    std::size_t end = date.size();
    while (end > 0 && !(date[end - 1] >= '0' && date[end - 1] <= '9')) --end;
    std::size_t start = end;
    while (start > 0 && date[start - 1] >= '0' && date[start - 1] <= '9') --start;
    if (start == end || end - start > 4) return std::nullopt;
    std::uint16_t year = 0;
    for (std::size_t i = start; i < end; ++i) year = static_cast<std::uint16_t>(year * 10 + (date[i] - '0'));
    return FullYear(year, end - start);
}

std::optional<std::uint32_t> IssueOrder(std::string_view firstLine) {
    NodelistHeader header = ParseNodelistHeader(firstLine);
    std::optional<std::uint16_t> year = HeaderYear(header);
    if (!year || !header.DayNumber || *header.DayNumber < 1 || *header.DayNumber > 366) return std::nullopt;
    return static_cast<std::uint32_t>(*year) * 1000 + *header.DayNumber;
}

namespace {
// The calendar date a date text names ("Friday, May 2, 2014": "Month day
// year" after a weekday when there is one; a year of two digits as
// HeaderYear reads it).
std::optional<IssueDate> DateOfText(std::string_view date) {
    // The words of the date, blanks and commas between them.
    std::string_view words[5];
    std::size_t count = 0;
    while (!date.empty()) {
        std::size_t start = date.find_first_not_of(" ,\t");
        if (start == std::string_view::npos) break;
        date.remove_prefix(start);
        std::size_t end = date.find_first_of(" ,\t");
        if (count == 5) return std::nullopt;
        words[count++] = date.substr(0, end);
        date.remove_prefix(end == std::string_view::npos ? date.size() : end);
    }
    if (count != 3 && count != 4) return std::nullopt;
    std::size_t first = count - 3;
    int month = MonthOf(words[first]);
    std::optional<std::uint16_t> day = Number(words[first + 1]);
    const std::string_view yearWord = words[first + 2];
    std::optional<std::uint16_t> written = Number(yearWord);
    if (month == 0 || !day || !written || (yearWord.size() != 2 && yearWord.size() != 4)) return std::nullopt;
    const std::uint16_t year = FullYear(*written, yearWord.size());
    if (*day < 1 || *day > DaysInMonth(year, month)) return std::nullopt;
    return IssueDate{year, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(*day)};
}
}  // namespace

std::uint32_t DateNumberOf(std::string_view date) {
    std::optional<IssueDate> d = DateOfText(date);
    return d ? static_cast<std::uint32_t>(d->Year) * 10000 + d->Month * 100u + d->Day : 0;
}

std::optional<IssueDate> IssueDateOf(const NodelistHeader& header) { return DateOfText(header.Date); }

std::string IsoDateText(const IssueDate& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", static_cast<unsigned>(date.Year),
                  static_cast<unsigned>(date.Month), static_cast<unsigned>(date.Day));
    return text;
}

std::string IssueDateText(std::string_view firstLine) {
    std::optional<IssueDate> date = IssueDateOf(ParseNodelistHeader(firstLine));
    return date ? IsoDateText(*date) : std::string();
}

}  // namespace orblex
