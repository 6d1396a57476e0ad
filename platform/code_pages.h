// The single-byte character sets a nodelist may be written in, beside code
// page 437: code page 866 (the Russian regions' lists) and ISO 8859-1. A
// cell of the screen carries its byte and the set the byte is read in, so
// that the terminal writes the set's character where it can show it and
// keeps the code page 437 glyph of the byte where it cannot.
#pragma once

#include <cstdint>

namespace orblex {

enum class CodePage : std::uint8_t { Cp437, Cp866, Latin1 };
inline constexpr int CodePageCount = 3;

// Unicode code point of the byte in the set. Control bytes (00h..1Fh, 7Fh)
// keep the code page 437 pictures in every set, and the C1 controls
// (80h..9Fh) of ISO 8859-1 show what Windows puts there (U+FFFD for its
// five holes), so a byte never reaches the terminal as a control
// character.
char32_t CodePageGlyph(CodePage page, std::uint8_t byte);
// The byte of the set whose glyph is the code point, or -1 when none is
// (20h for a space; a letter of the set before a control byte's picture).
int CodePageByte(CodePage page, char32_t codePoint);

}  // namespace orblex
