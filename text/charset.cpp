/*
 * Tells UTF-8 lines from code page lines and turns either into Unicode characters, UTF-8 output,
 * single-byte screen text or case-folded search text. Strict UTF-8 validation decides the
 * encoding: one malformed sequence sends the whole line to its list's code page. The conversions
 * pass through Unicode code points, so bytes of one page reach another only by way of the
 * character they stand for. Nothing here keeps state between calls.
 */
#include "text/charset.h"

#include <cstring>

#include "platform/cp437.h"
#include "text/case_map.h"

namespace orblex {

namespace {
// The length of the valid UTF-8 character at text[i], or 0.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    std::uint8_t lead = byte(i);
    // C0h, C1h and F5h to FFh can start no valid sequence, so they give 0 just as a stray
    // continuation byte does.
    std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xC2 && lead <= 0xDF ? 2 : 0;
    if (length == 0 || i + length > text.size()) return 0;
    char32_t cp = length == 4 ? (lead & 0x07u) : length == 3 ? (lead & 0x0Fu) : (lead & 0x1Fu);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3Fu);
    }
    // Indexed by sequence length: the smallest code point that needs that many bytes. E0 80 80
    // decodes to 0, below 800h, and is refused as overlong; surrogates and values above 10FFFFh
    // are refused too.
    constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < Smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

CodePage PageOf(TextEncoding encoding) {
    // The cast needs the first three TextEncoding values to match CodePage's numbering. Utf8 has
    // no page of its own, so it is caught before the cast.
    return encoding == TextEncoding::Utf8 ? CodePage::Cp437 : static_cast<CodePage>(encoding);
}

char32_t FoldLatin1(char32_t c) {
    // F7h is the division sign, not a letter. FFh stays as it is because its capital, U+0178, lies
    // outside Latin-1.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    return c;
}

char32_t FoldCyrillic(char32_t c) {
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    return c;
}

char32_t FoldUnicode(char32_t c) {
    if (c < 0x100) return FoldLatin1(c);
    if (c <= 0x17F) {
        // Latin Extended-A: pairs of capital and small letter, the small
        // one odd, except in 139h..148h and 179h..17Eh where it is even.
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
        // Where the small letter is even, 13Ah folds to 139h; elsewhere it is odd, and 101h folds
        // to 100h.
        bool evenSmall = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (evenSmall) return (c % 2 == 0) ? c - 1 : c;
        return (c % 2 == 1) ? c - 1 : c;
    }
    // Final sigma (3C2h) joins the ordinary sigma's capital, since subtracting 20h would give
    // 3A2h, which is no letter.
    if (c >= 0x3B1 && c <= 0x3C9) return c == 0x3C2 ? 0x3A3 : c - 0x20;
    return FoldCyrillic(c);
}
}  // namespace

bool HasHighBytes(std::string_view text) {
    // Eight bytes at a time: the top bit of any of them.
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        // Copied because the text need not be aligned for a 64-bit read; byte order does not
        // matter to the mask.
        std::memcpy(&word, text.data() + i, sizeof word);
        if (word & 0x8080808080808080ull) return true;
    }
    for (; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) return true;
    return false;
}

std::string_view WithoutCutCharacter(std::string_view text) {
    // A lead byte among the last three whose sequence runs past the end.
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        auto b = static_cast<unsigned char>(text[text.size() - back]);
        if ((b & 0xC0) == 0x80) continue;
        std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        // The last character is complete. With a text ending in E2 82, the loop skips 82, finds E2
        // at back 2 needing 3 bytes, and goes on to cut both.
        if (length <= back) return text;
        std::string_view before = text.substr(0, text.size() - back);
        // A code page text may end in a high byte that merely looks like a lead byte, so the cut
        // is made only if the rest proves to be UTF-8.
        return IsUtf8WithHighBytes(before) ? before : text;
    }
    return text;
}

bool IsUtf8WithHighBytes(std::string_view text) {
    bool high = false;
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        std::size_t n = Utf8Length(text, i);
        if (n == 0) return false;
        high = true;
        i += n;
    }
    return high;
}

TextEncoding LineEncoding(std::string_view line, CodePage listPage) {
    return IsUtf8WithHighBytes(line) ? TextEncoding::Utf8 : EncodingOf(listPage);
}

std::u32string DecodeText(std::string_view text, TextEncoding encoding) {
    if (encoding == TextEncoding::Utf8) return NameGlyphs(text);
    std::u32string out;
    out.reserve(text.size());
    CodePage page = PageOf(encoding);
    for (char c : text) out += CodePageGlyph(page, static_cast<std::uint8_t>(c));
    return out;
}

std::string TextToUtf8(std::string_view text, TextEncoding encoding) {
    std::string out;
    out.reserve(text.size());
    if (encoding != TextEncoding::Utf8) {
        CodePage page = PageOf(encoding);
        for (char c : text) AppendUtf8(out, CodePageGlyph(page, static_cast<std::uint8_t>(c)));
        return out;
    }
    for (char32_t g : NameGlyphs(text)) AppendUtf8(out, g);
    return out;
}

ScreenLine ScreenFormOfLine(std::string_view line, CodePage listPage) {
    ScreenLine s;
    s.Page = listPage;
    // Only a view: the caller's bytes must outlive the ScreenLine whenever the line is not
    // converted.
    s.Original = line;
    if (!HasHighBytes(line) || !IsUtf8WithHighBytes(line)) return s;
    std::u32string chars = NameGlyphs(line);
    constexpr CodePage Order[] = {CodePage::Cp437, CodePage::Cp866, CodePage::Latin1};
    // Stays the choice when no page holds every character; the missing ones then become "?" below.
    CodePage chosen = CodePage::Cp437;
    for (CodePage page : Order) {
        bool all = true;
        for (char32_t c : chars) {
            if (c >= 0x80 && CodePageByte(page, c) < 0) {
                all = false;
                break;
            }
        }
        if (all) {
            chosen = page;
            break;
        }
    }
    s.Page = chosen;
    s.IsConverted = true;
    s.Converted.reserve(chars.size());
    for (char32_t c : chars) {
        int b = CodePageByte(chosen, c);
        s.Converted += b < 0 ? '?' : static_cast<char>(b);
    }
    return s;
}

std::string ToCp437Bytes(std::string_view text, CodePage page) {
    std::string out(text);
    if (page == CodePage::Cp437) return out;
    for (char& c : out) {
        auto b = static_cast<std::uint8_t>(c);
        if (b < 0x80) continue;
        // Each byte is replaced by exactly one byte, so the length and the column positions hold.
        int mapped = Cp437FromUnicode(CodePageGlyph(page, b));
        c = mapped < 0 ? '?' : static_cast<char>(mapped);
    }
    return out;
}

char32_t FoldChar(char32_t c, TextEncoding encoding) {
    if (c == '_') return ' ';
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c < 0x80) return c;
    switch (encoding) {
        case TextEncoding::Cp437: {
            // The upper-case map works on bytes, so the character goes to its 437 byte and back: é
            // is 82h, whose table entry is 45h, "E". A character without a 437 byte is left
            // unfolded.
            int b = Cp437FromUnicode(c);
            return b < 0 ? c : Cp437Glyph(UpcaseChar(static_cast<std::uint8_t>(b)));
        }
        case TextEncoding::Latin1: return FoldLatin1(c);
        case TextEncoding::Cp866: return FoldCyrillic(c);
        case TextEncoding::Utf8: return FoldUnicode(c);
    }
    return c;
}

std::u32string FoldChars(std::u32string_view text, TextEncoding encoding) {
    std::u32string out(text);
    // One character for one, so an index into the folded text is also the index into the original.
    for (char32_t& c : out) c = FoldChar(c, encoding);
    return out;
}

}  // namespace orblex
