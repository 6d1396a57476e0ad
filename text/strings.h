// Routines on bounded texts shared by the configuration reader, the
// nodelist compiler, the address parser, the browser and the window frames.
// Each takes its inputs by value and returns a new text or number.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/bounded_text.h"

namespace orblex {

// A set of the 256 character values.
using CharSet = std::bitset<256>;
// The set of the given characters.
CharSet MakeCharSet(std::string_view members);

BoundedText<11> IntToStr(std::int32_t value);
// Leading decimal digits only; 0 when there are none or the value exceeds
// 2147483647.
std::int32_t StrToNum(std::string_view text);
Text DeleteChars(std::string_view text, const CharSet& set);
Text ReplaceChars(std::string_view text, const CharSet& set, char newChar);
Text TrimRight(std::string_view text);
// count copies of the character; up to 255 (terminals are wider than the
// 132 columns of the widest PC text mode).
Text CharStr(char c, std::uint8_t count);
Text PadRight(std::string_view text, std::uint8_t width);
Text AddBlanks(std::string_view text, std::uint8_t count);
BoundedText<80> WordAt(std::string_view text, std::uint8_t n);
// The n-th word (1-based) of the text at its whole length, under the rules
// of WordAt: words are separated by blanks, leading blanks and tabs are
// passed over. Empty when there are fewer words or n is 0.
std::string_view WordView(std::string_view text, std::uint8_t n);
Text CommaField(std::string_view text, std::uint8_t n);
// The text broken into pieces of at most room characters (1 when room is
// 0), at the last blank that falls inside the room, which goes; a word
// longer than the room is cut at the room's edge.
std::vector<std::string> WrapAtBlanks(std::string_view text, std::size_t room);

}  // namespace orblex
