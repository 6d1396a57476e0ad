// The first line of a nodelist or a NODEDIFF:
//   ;A FidoNet Nodelist for Friday, December 27, 1996 -- Day number 362 : 21696
// It names the issue (its date and day number) and ends with the CRC-16
// of everything after it.
#pragma once

#include <cstdint>
#include <optional>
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

}  // namespace orblex
