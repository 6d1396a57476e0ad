// Code page 437: the glyph of every byte, 00h..1Fh and 7Fh included, so a
// byte never reaches the terminal as a control character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orblex {

// Unicode code point of the byte's code page 437 glyph.
char32_t Cp437Glyph(std::uint8_t byte);
// The bytes as UTF-8 text of their glyphs.
std::string Cp437ToUtf8(std::string_view bytes);
// Appends the code point as UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);
// The characters of UTF-8 text as they are shown: a byte that begins no
// valid character as U+FFFD, a control character (00h..1Fh, 7Fh) as the
// code page's picture of its byte, a C1 control (80h..9Fh) as U+FFFD.
std::u32string NameGlyphs(std::string_view utf8);
// The byte whose glyph is the code point, or -1 when none is.
int Cp437FromUnicode(char32_t codePoint);

}  // namespace orblex
