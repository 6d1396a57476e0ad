// The first line of a nodelist or a NODEDIFF:
//   ;A FidoNet Nodelist for Friday, December 27, 1996 -- Day number 362 : 21696
// It names the issue (its date and day number) and ends with the CRC-16
// of everything after it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orblex {

struct NodelistHeader {
    std::string_view Date;                 // "Friday, December 27, 1996"; empty when not found
    // The date as year * 10000 + month * 100 + day (19961227); 0 when the
    // text names no month, day and year.
    std::uint32_t DateNumber = 0;
    std::optional<std::uint16_t> DayNumber;
    std::optional<std::uint16_t> Crc;      // the number after the last colon
};

// Reads the parts a first line has; a line without them gives an empty
// header. The line end, if any, is ignored.
NodelistHeader ParseNodelistHeader(std::string_view firstLine);
// A date written as "Friday, December 27, 1996" or "December 27, 1996" (the
// month's English name, whole or its first three letters, in any case) as
// year * 10000 + month * 100 + day; 0 when it is not of that form.
std::uint32_t DateNumberOf(std::string_view date);

// The year of the header's date: its last number ("Friday, May 2, 2014"
// gives 2014; a year of two digits is 19xx from 80 on, 20xx below). None
// without a date or a number in it.
std::optional<std::uint16_t> HeaderYear(const NodelistHeader& header);

// The issue a first line names, as one number that grows with the issue:
// the year of its date times 1000 plus its day number (1 to 366), so that
// day 3 of 1997 comes after day 362 of 1996. None when the line gives no
// year or no day number in that range.
std::optional<std::uint32_t> IssueOrder(std::string_view firstLine);

// The calendar date a header's date names ("Friday, May 2, 2014", the
// weekday optional, the month written out or in its first three letters).
struct IssueDate {
    std::uint16_t Year = 0;
    std::uint8_t Month = 0;   // 1 to 12
    std::uint8_t Day = 0;     // 1 to 31
};
std::optional<IssueDate> IssueDateOf(const NodelistHeader& header);
// YYYY-MM-DD.
std::string IsoDateText(const IssueDate& date);
// The issue date of a nodelist's first line as YYYY-MM-DD; empty when the
// line names no date that can be read.
std::string IssueDateText(std::string_view firstLine);

}  // namespace orblex
