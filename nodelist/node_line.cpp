/*
 * Cuts a nodelist line into views at its commas, without copying text. SplitNodeLineHead does the
 * checks and takes the first seven fields; SplitNodeLine builds on it and cuts the remaining text
 * into separate flags. FlagsText counts commas by itself and does not reject comments or long
 * keywords.
 */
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
}  // namespace

bool SplitNodeLineHead(std::string_view line, NodeLineHead& head) {
    head = NodeLineHead{};
    line = WithoutLineEnd(line);
    if (line.empty() || line.front() == ';') return false;
    std::string_view rest = line;
    bool more = true;
    std::string_view* named[] = {&head.Keyword, &head.Number, &head.System, &head.Location,
                                 &head.Sysop,   &head.Phone,  &head.Speed};
    // A line with fewer than seven fields is still accepted; the fields it lacks stay empty.
    for (std::string_view* field : named) {
        if (!more) break;
        *field = NextField(rest, more);
    }
    if (head.Keyword.size() > KeywordLimit) {
        head = NodeLineHead{};
        return false;
    }
    // This tells "9600" at the end of a line from "9600,": both leave Flags empty, but the second
    // sets HasFlags and gives SplitNodeLine one empty flag.
    head.HasFlags = more;
    head.Flags = rest;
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
