// Code page 437: the glyph of every byte, 00h..1Fh and 7Fh included, so a
// byte never reaches the terminal as a control character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Unicode code point of the byte's code page 437 glyph.
char32_t Cp437Glyph(std::uint8_t byte);
// The bytes as UTF-8 text of their glyphs.
std::string Cp437ToUtf8(std::string_view bytes);
// The byte whose glyph is the code point, or -1 when none is.
int Cp437FromUnicode(char32_t codePoint);
