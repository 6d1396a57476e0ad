// Telephone country codes to country descriptions, a table of 81 rows
// compiled into the program. Descriptions are bytes of the PC code page.
#pragma once

#include <cstdint>

#include "text/bounded_text.h"

constexpr std::uint8_t CountryRows = 81;

// The description of the code, or "Unknown country code".
Text CountryName(std::uint16_t code);
// Row 1..81 holding the code, or 0.
std::uint8_t CountryIndex(std::uint16_t code);
// The code of row 1..81 (0 outside the table).
std::uint16_t CountryCodeAt(std::uint8_t row);
// The description of row 1..81; "Unknown country code" for any other row.
BoundedText<37> CountryDescription(std::uint8_t row);
