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
// The same text appended to out (no string of its own).
void AppendCp437AsUtf8(std::string& out, std::string_view bytes);
// The end of the run of printable ASCII (20h..7Eh) that begins at from:
// the first other byte's index, or the text's size.
std::size_t PrintableAsciiEnd(std::string_view text, std::size_t from);
// True when every byte is printable ASCII (20h..7Eh): such a text is its
// own glyphs and its own UTF-8, in code page 437 and as a name alike.
bool IsPrintableAscii(std::string_view text);
// Appends the code point as UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);
// The characters of UTF-8 text as they are shown: a byte that begins no
// valid character as U+FFFD, a control character (00h..1Fh, 7Fh) as the
// code page's picture of its byte, a C1 control (80h..9Fh) as U+FFFD.
std::u32string NameGlyphs(std::string_view utf8);
// The byte whose glyph is the code point, or -1 when none is.
int Cp437FromUnicode(char32_t codePoint);

}  // namespace orblex
