/*
 * Builds, converts, cuts and pads texts, keeping no state between calls. Results are new values,
 * except that WordView returns a view into its argument, whose bytes must outlive it; WordAt
 * copies that view into a bounded text. Words and comma fields count from 1, and number 0 or one
 * past the last gives an empty result.
 */
#include "text/strings.h"

#include <cstddef>

namespace orblex {

CharSet MakeCharSet(std::string_view members) {
    CharSet set;
    for (char c : members) set.set(static_cast<unsigned char>(c));
    return set;
}

BoundedText<11> IntToStr(std::int32_t value) {
    // Work on the magnitude as an unsigned 64-bit number so that the most
    // negative value needs no special case.
    std::int64_t wide = value;
    std::uint64_t magnitude = wide < 0 ? static_cast<std::uint64_t>(-wide) : static_cast<std::uint64_t>(wide);
    // The digits come out lowest first, ten at most (2147483648), and are copied backwards; a sign
    // before them fills the eleventh place of the result.
    char digits[12];
    std::size_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    BoundedText<11> out;
    if (wide < 0) out += '-';
    while (n > 0) out += digits[--n];
    return out;
}

// Only digits at the very start count: "12ab" gives 12, while a sign or blank in front gives 0, as
// do an empty text and a number above 2147483647.
std::int32_t StrToNum(std::string_view text) {
    constexpr std::int64_t Limit = 2147483647;
    std::int64_t value = 0;
    bool tooLarge = false;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        if (!tooLarge) {
            value = value * 10 + (c - '0');
            if (value > Limit) tooLarge = true;   // keep reading the run, the answer is 0
        }
    }
    return tooLarge ? 0 : static_cast<std::int32_t>(value);
}

Text DeleteChars(std::string_view text, const CharSet& set) {
    Text out;
    for (char c : text) {
        if (!set.test(static_cast<unsigned char>(c))) out += c;
    }
    return out;
}

Text ReplaceChars(std::string_view text, const CharSet& set, char newChar) {
    Text out = text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (set.test(out.at(i))) out[i] = newChar;
    }
    return out;
}

Text TrimRight(std::string_view text) {
    std::size_t n = text.size();
    while (n > 0 && text[n - 1] == ' ') --n;
    return Text(text.substr(0, n));
}

Text CharStr(char c, std::uint8_t count) {
    Text out;
    for (std::uint8_t i = 0; i < count; ++i) out += c;
    return out;
}

Text PadRight(std::string_view text, std::uint8_t width) {
    Text out = text;
    while (out.size() < width) out += ' ';
    return out;
}

Text AddBlanks(std::string_view text, std::uint8_t count) {
    Text out = text;
    for (std::uint8_t i = 0; i < count; ++i) out += ' ';
    return out;
}

std::string_view WordView(std::string_view text, std::uint8_t n) {
    if (n == 0) return {};
    std::size_t pos = 0;
    std::string_view word;
    for (std::uint8_t k = 0; k < n; ++k) {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
        // Past the last word this is the text's end, where substr still gives an empty word.
        std::size_t start = pos;
        // Only a blank ends a word; a tab inside it does not.
        while (pos < text.size() && text[pos] != ' ') ++pos;
        word = text.substr(start, pos - start);
    }
    return word;
}

BoundedText<80> WordAt(std::string_view text, std::uint8_t n) { return BoundedText<80>(WordView(text, n)); }

// An empty field and a missing one look alike: for "a,,c" both field 2 and field 4 come back
// empty.
Text CommaField(std::string_view text, std::uint8_t n) {
    if (n == 0 || text.empty()) return {};
    std::size_t start = 0;
    for (std::uint8_t k = 1; k < n; ++k) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) return {};
        start = comma + 1;
    }
    std::size_t end = text.find(',', start);
    if (end == std::string_view::npos) end = text.size();
    return Text(text.substr(start, end - start));
}

std::vector<std::string> WrapAtBlanks(std::string_view text, std::size_t room) {
    std::vector<std::string> pieces;
    // With a room of 0 the loop would cut nothing off and never end.
    if (room == 0) room = 1;
    while (text.size() > room) {
        // The search includes the blank at index room, so a piece may fill the room exactly: "abc
        // def" with room 3 gives "abc" and "def".
        std::size_t cut = text.rfind(' ', room);
        std::size_t next;
        // A blank at the very front would make an empty piece, so it is treated like none: the cut
        // falls at room and drops no character.
        if (cut == std::string_view::npos || cut == 0) {
            cut = room;
            next = room;
        } else {
            next = cut + 1;
        }
        pieces.emplace_back(text.substr(0, cut));
        text.remove_prefix(next);
    }
    pieces.emplace_back(text);
    return pieces;
}

}  // namespace orblex
