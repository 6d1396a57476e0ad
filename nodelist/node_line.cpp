#include "nodelist/node_line.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orblex {

namespace {
std::string_view WithoutLineEnd(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == '\x1A')) {
        line.remove_suffix(1);
    }
    return line;
}

// The field up to the next comma; `rest` moves past it and its comma.
// `more` is false once the last field has been taken.
std::string_view NextField(std::string_view& rest, bool& more) {
    std::size_t comma = rest.find(',');
    // With no comma left, the count is npos and substr takes the whole remainder.
    std::string_view field = rest.substr(0, comma);
    if (comma == std::string_view::npos) {
        rest = {};
        more = false;
    } else {
        rest.remove_prefix(comma + 1);
    }
    return field;
}

constexpr std::size_t KeywordLimit = 6;
constexpr std::size_t NamedFields = 7;   // keyword, number, system, location, sysop, telephone, speed
}  // namespace

bool SplitNodeLineHead(std::string_view line, NodeLineHead& head) {
    head = NodeLineHead{};
    line = WithoutLineEnd(line);
    if (line.empty() || line.front() == ';') return false;
    // The first seven commas, the ends of the named fields, found in one
    // pass (sixteen bytes at a time where the machine has it).
    std::size_t commas[NamedFields];
    std::size_t found = 0;
    const char* data = line.data();
    const std::size_t size = line.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(',');
    for (; found < NamedFields && i + 16 <= size; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        for (auto m = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, comma))); m != 0 && found < NamedFields;
             m &= m - 1)
            commas[found++] = i + static_cast<std::size_t>(__builtin_ctz(m));
    }
#endif
    for (; found < NamedFields && i < size; ++i) {
        if (data[i] == ',') commas[found++] = i;
    }
    std::string_view* named[NamedFields] = {&head.Keyword, &head.Number, &head.System, &head.Location,
                                            &head.Sysop,   &head.Phone,  &head.Speed};
    std::size_t from = 0;
    for (std::size_t k = 0; k < found; ++k) {
        *named[k] = line.substr(from, commas[k] - from);
        from = commas[k] + 1;
    }
    // Fewer commas: the field after the last one is the last field.
    if (found < NamedFields) *named[found] = line.substr(from);
    if (head.Keyword.size() > KeywordLimit) {
        head = NodeLineHead{};
        return false;
    }
    head.HasFlags = found == NamedFields;
    if (head.HasFlags) head.Flags = line.substr(from);
    return true;
}

bool SplitNodeLine(std::string_view line, NodeLineFields& fields) {
    fields = NodeLineFields{};
    NodeLineHead head;
    if (!SplitNodeLineHead(line, head)) return false;
    fields.Keyword = head.Keyword;
    fields.Number = head.Number;
    fields.System = head.System;
    fields.Location = head.Location;
    fields.Sysop = head.Sysop;
    fields.Phone = head.Phone;
    fields.Speed = head.Speed;
    std::string_view rest = head.Flags;
    bool more = head.HasFlags;
    while (more) fields.Flags.push_back(NextField(rest, more));
    return true;
}

std::string_view FlagsText(std::string_view line) {
    line = WithoutLineEnd(line);
    std::size_t at = 0;
    // The flags start after the seventh comma; if that comma ends the line, substr at the line's
    // size gives an empty view.
    for (int comma = 0; comma < 7; ++comma) {
        at = line.find(',', at);
        if (at == std::string_view::npos) return {};
        ++at;
    }
    return line.substr(at);
}

}  // namespace orblex
