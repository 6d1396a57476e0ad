// Upper-casing that also covers the accented letters of the PC code page.
#pragma once

#include <cstdint>
#include <string_view>

#include "text/bounded_text.h"

namespace orblex {

// The member initialisers are the start state: filled from the built-in
// table already before InitCaseMap runs, so that upper-casing is right even
// for code that runs ahead of the start-up.
struct CaseMapState {
    std::uint8_t UpcaseTable[38] = {   // upper-case forms of 80h..A5h
        0x80, 0x9A, 0x45, 0x41, 0x8E, 0x41, 0x8F, 0x80, 0x45, 0x45, 0x45, 0x49, 0x49,
        0x49, 0x8E, 0x8F, 0x90, 0x92, 0x92, 0x4F, 0x99, 0x4F, 0x55, 0x55, 0x59, 0x99,
        0x9A, 0x9D, 0x9C, 0x9D, 0x9E, 0x9F, 0x41, 0x49, 0x4F, 0x55, 0xA5, 0xA5,
    };
};
extern CaseMapState TheCaseMap;
inline CaseMapState& CaseMapping() { return TheCaseMap; }

void InitCaseMap();
std::uint8_t UpcaseChar(std::uint8_t c);
Text UpcaseString(std::string_view text);
// Appends "/" unless the path is empty or already ends in "/" (or is full).
Text AddBackslash(std::string_view path);

}  // namespace orblex
