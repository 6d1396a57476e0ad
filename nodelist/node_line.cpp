#include "nodelist/node_line.h"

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
}  // namespace

bool SplitNodeLine(std::string_view line, NodeLineFields& fields) {
    fields = NodeLineFields{};
    line = WithoutLineEnd(line);
    if (line.empty() || line.front() == ';') return false;
    std::string_view rest = line;
    bool more = true;
    std::string_view* named[] = {&fields.Keyword, &fields.Number, &fields.System, &fields.Location,
                                 &fields.Sysop,   &fields.Phone,  &fields.Speed};
    for (std::string_view* field : named) {
        if (!more) break;
        *field = NextField(rest, more);
    }
    if (fields.Keyword.size() > KeywordLimit) {
        fields = NodeLineFields{};
        return false;
    }
    while (more) fields.Flags.push_back(NextField(rest, more));
    return true;
}

std::string_view FlagsText(std::string_view line) {
    line = WithoutLineEnd(line);
    std::size_t at = 0;
    for (int comma = 0; comma < 7; ++comma) {
        at = line.find(',', at);
        if (at == std::string_view::npos) return {};
        ++at;
    }
    return line.substr(at);
}

}  // namespace orblex
