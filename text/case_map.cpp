#include "text/case_map.h"

#include <cstring>

namespace orblex {

namespace {
// Upper-case forms of 80h..A5h. Accented small letters without a capital
// of their own in the code page become the plain capital letter.
constexpr std::uint8_t BuiltInUpcase[38] = {
    0x80, 0x9A, 0x45, 0x41, 0x8E, 0x41, 0x8F, 0x80,   // 80h..87h
    0x45, 0x45, 0x45, 0x49, 0x49, 0x49, 0x8E, 0x8F,   // 88h..8Fh
    0x90, 0x92, 0x92, 0x4F, 0x99, 0x4F, 0x55, 0x55,   // 90h..97h
    0x59, 0x99, 0x9A, 0x9D, 0x9C, 0x9D, 0x9E, 0x9F,   // 98h..9Fh
    0x41, 0x49, 0x4F, 0x55, 0xA5, 0xA5,               // A0h..A5h
};
}  // namespace

CaseMapState TheCaseMap;

// The system offers no country case-map routine of its own, so the
// built-in table is the one in force.
void InitCaseMap() { std::memcpy(CaseMapping().UpcaseTable, BuiltInUpcase, sizeof CaseMapping().UpcaseTable); }

std::uint8_t UpcaseChar(std::uint8_t c) {
    if (c >= 0x80 && c <= 0xA5) return CaseMapping().UpcaseTable[c - 0x80];
    if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 32);
    return c;
}

Text UpcaseString(std::string_view text) {
    Text out = text;
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(UpcaseChar(out.at(i)));
    return out;
}

Text AddBackslash(std::string_view path) {
    Text out = path;
    if (out.empty() || out[out.size() - 1] == '/' || out.size() >= Text::Capacity) return out;
    out += '/';
    return out;
}

}  // namespace orblex
