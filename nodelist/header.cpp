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
    return header;
}

std::optional<std::uint16_t> HeaderYear(const NodelistHeader& header) {
    std::string_view date = header.Date;
    std::size_t end = date.size();
    while (end > 0 && !(date[end - 1] >= '0' && date[end - 1] <= '9')) --end;
    std::size_t start = end;
    while (start > 0 && date[start - 1] >= '0' && date[start - 1] <= '9') --start;
    if (start == end || end - start > 4) return std::nullopt;
    std::uint32_t year = 0;
    for (std::size_t i = start; i < end; ++i) year = year * 10 + static_cast<std::uint32_t>(date[i] - '0');
    if (end - start <= 2) year += year >= 80 ? 1900 : 2000;
    return static_cast<std::uint16_t>(year);
}

std::optional<std::uint32_t> IssueOrder(std::string_view firstLine) {
    NodelistHeader header = ParseNodelistHeader(firstLine);
    std::optional<std::uint16_t> year = HeaderYear(header);
    if (!year || !header.DayNumber || *header.DayNumber < 1 || *header.DayNumber > 366) return std::nullopt;
    return static_cast<std::uint32_t>(*year) * 1000 + *header.DayNumber;
}

}  // namespace orblex
