// Telephone country codes to country descriptions.
#pragma once

#include <cstdint>

#include "text/bounded_text.h"

constexpr std::uint8_t CountryRows = 81;

Text CountryName(std::uint16_t code);
std::uint8_t CountryIndex(std::uint16_t code);
std::uint16_t CountryCodeAt(std::uint8_t row);
BoundedText<37> CountryDescription(std::uint8_t row);
