// Telephone country codes to country descriptions, a table of 221 rows
// compiled into the program: every country code of the E.164 list, and the
// older codes of the first table. Descriptions are bytes of the PC code page.
#pragma once

#include <cstddef>
#include <cstdint>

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

}  // namespace orblex
