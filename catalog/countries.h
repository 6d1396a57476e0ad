// Telephone country codes to country descriptions, a table of 221 rows
// compiled into the program: every country code of the E.164 list, and the
// older codes of the first table. Descriptions are bytes of the PC code page.
// Beside it, the rules that decide the country of a whole number where the
// code alone does not: the area codes of North America, the next digits of
// +7, and the codes split or withdrawn since the older nodelists were made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/bounded_text.h"

namespace orblex {

constexpr std::uint8_t CountryRows = 221;
// The longest description a row may hold.
constexpr std::size_t CountryDescriptionLength = 37;

// The description of the code, or "Unknown country code".
Text CountryName(std::uint16_t code);
// Row 1..CountryRows holding the code, or 0.
std::uint8_t CountryIndex(std::uint16_t code);
// The code of row 1..CountryRows (0 outside the table).
std::uint16_t CountryCodeAt(std::uint8_t row);
// The description of row 1..CountryRows; "Unknown country code" for any
// other row.
BoundedText<CountryDescriptionLength> CountryDescription(std::uint8_t row);

// The country of a telephone number in a nodelist of the given date
// (year * 10000 + month * 100 + day; 0 for a list that names none, read by
// the codes of today). `code` is the number before the first "-", `rest`
// the digits after it with the dashes left out. A code shared by several
// countries, or that stood for another country before, is decided by the
// digits after it and the date: 1 by its area code (the North American
// Numbering Plan), 7 by the next digits (Kazakhstan, and the republics that
// dialled +7 before their own codes), 37, 38, 42 and 381 by the dates of the
// splits and the old area codes, and the codes since withdrawn (670, 671,
// 684, 871 to 874, 969, ...) by their dates. Any other code gives its
// table row's description (CountryName).
Text NumberCountry(std::uint16_t code, std::string_view rest, std::uint32_t date);

}  // namespace orblex
