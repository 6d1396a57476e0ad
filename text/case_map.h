// Upper-casing that also covers the accented letters of the PC code page.
#pragma once

#include <cstdint>
#include <string_view>

#include "text/bounded_text.h"

extern std::uint8_t UpcaseTable[38];   // upper-case forms of 80h..A5h

void InitCaseMap();
std::uint8_t UpcaseChar(std::uint8_t c);
Text UpcaseString(std::string_view text);
// Appends "/" unless the path is empty or already ends in "/" (or is full).
Text AddBackslash(std::string_view path);
