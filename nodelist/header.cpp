#include "nodelist/header.h"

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

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// 1..12 for a month's name or its first three letters, else 0.
std::uint32_t MonthOf(std::string_view word) {
    constexpr std::string_view Months[] = {"january", "february", "march",     "april",   "may",      "june",
                                           "july",    "august",   "september", "october", "november", "december"};
    if (word.size() < 3) return 0;
    for (std::uint32_t m = 0; m < 12; ++m) {
        std::string_view name = Months[m];
        if (word.size() != 3 && word.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < word.size() && same; ++i) same = Lower(word[i]) == name[i];
        if (same) return m + 1;
    }
    return 0;
}
}  // namespace

std::uint32_t DateNumberOf(std::string_view date) {
    // The words and numbers in order: the month's name, then the day, then
    // the year.
    std::uint32_t month = 0, day = 0, year = 0;
    std::size_t i = 0;
    while (i < date.size()) {
        std::size_t start = i;
        if (IsLetter(date[i])) {
            while (i < date.size() && IsLetter(date[i])) ++i;
            if (month == 0) month = MonthOf(date.substr(start, i - start));
        } else if (IsDigit(date[i])) {
            while (i < date.size() && IsDigit(date[i])) ++i;
            std::string_view digits = date.substr(start, i - start);
            if (month == 0 || digits.size() > 4) return 0;
            std::uint32_t value = 0;
            for (char c : digits) value = value * 10 + static_cast<std::uint32_t>(c - '0');
            if (day == 0) {
                day = value;
            } else if (year == 0) {
                year = value;
            }
        } else {
            ++i;
        }
    }
    if (month == 0 || day < 1 || day > 31 || year < 1000) return 0;
    return year * 10000 + month * 100 + day;
}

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

}  // namespace orblex
