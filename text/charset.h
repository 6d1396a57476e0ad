// The characters of a nodelist line as the list wrote them. A line that is
// valid UTF-8 and holds a byte above 127 is UTF-8 (present-day lists are
// written with UTF-8 editors); any other line is in its list's code page
// (437 unless the network names 866 or ISO 8859-1). Also letter case folded
// in each set, for the search.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/code_pages.h"

namespace orblex {

// How the bytes of a text are read: one of the code pages, or UTF-8.
enum class TextEncoding : std::uint8_t { Cp437, Cp866, Latin1, Utf8 };

inline TextEncoding EncodingOf(CodePage page) { return static_cast<TextEncoding>(page); }

// Whether a byte of the text is above 127 (a plain ASCII text needs no
// conversion at all).
bool HasHighBytes(std::string_view text);
// The text without a UTF-8 character cut short at its end (a line kept to
// a bounded length) when what stands before it is UTF-8 with bytes above
// 127; any other text as it is.
std::string_view WithoutCutCharacter(std::string_view text);
// Whether the text is valid UTF-8 and holds a byte above 127.
bool IsUtf8WithHighBytes(std::string_view text);
// UTF-8 for such a line, else the list's code page.
TextEncoding LineEncoding(std::string_view line, CodePage listPage);

// The characters of the text (a byte that begins no valid UTF-8 character
// as U+FFFD, control bytes as the code page 437 pictures of their bytes).
std::u32string DecodeText(std::string_view text, TextEncoding encoding);
// The text as UTF-8, for printing and the clipboard.
std::string TextToUtf8(std::string_view text, TextEncoding encoding);
// A line as the screen holds it: one byte for each character, in a code
// page. A line that is not UTF-8 with bytes above 127 stays as it is, in
// the list's code page, and is not copied (the fast path of every ASCII
// line). A UTF-8 line takes the first code page (437, 866, ISO 8859-1) that
// has every character it holds; a character that none has becomes "?" in
// code page 437.
struct ScreenLine {
    CodePage Page = CodePage::Cp437;
    std::string_view Original;
    std::string Converted;
    bool IsConverted = false;
    std::string_view Bytes() const { return IsConverted ? std::string_view(Converted) : Original; }
};
ScreenLine ScreenFormOfLine(std::string_view line, CodePage listPage);

// Text of a code page in code page 437 bytes, for what knows no other
// page (the picked sysop of --pick, the exit screen): a character that
// code page 437 has not becomes "?".
std::string ToCp437Bytes(std::string_view text, CodePage page);

// The character with its letter case folded as the search compares it, in
// the set the text is read in: ASCII letters in all of them; code page 437
// as its upper-case map (UpcaseChar: an accented small letter without a
// capital of its own becomes the plain capital); ISO 8859-1's letters;
// code page 866's Cyrillic; for UTF-8 the letters of Latin-1, Latin
// Extended-A, Greek and Cyrillic. "_" folds to a blank in every set. A
// folded character has as many UTF-8 bytes as the character.
char32_t FoldChar(char32_t c, TextEncoding encoding);
std::u32string FoldChars(std::u32string_view text, TextEncoding encoding);

}  // namespace orblex
