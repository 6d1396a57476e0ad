#include "history/entry_changes.h"

#include <algorithm>

#include "catalog/kinds.h"
#include "nodelist/node_line.h"

namespace orblex {

namespace {
std::string AsciiUpper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string_view KindWordOfKeyword(std::string_view keyword) {
    return KindWord(KindOfKeyword(keyword), AsciiUpper(keyword) == "POINT");
}

std::string JoinedFlags(const std::vector<std::string_view>& flags) {
    std::string out;
    for (std::size_t i = 0; i < flags.size(); ++i) {
        if (i) out += ',';
        out += flags[i];
    }
    return out;
}

// The flags that are in `a` and not in `b`, in a's order, each once.
std::vector<std::string> FlagsNotIn(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b) {
    std::vector<std::string> out;
    for (std::string_view f : a) {
        if (f.empty()) continue;
        if (std::find(b.begin(), b.end(), f) != b.end()) continue;
        if (std::find(out.begin(), out.end(), f) != out.end()) continue;
        out.emplace_back(f);
    }
    return out;
}
// The next flag of a line's flags text, as SplitNodeLine cuts them.
std::string_view NextFlag(std::string_view& rest, bool& more) {
    std::size_t comma = rest.find(',');
    std::string_view flag = rest.substr(0, comma);
    more = comma != std::string_view::npos;
    rest.remove_prefix(more ? comma + 1 : rest.size());
    return flag;
}

// Whether every flag of `flags` (a line's flags text; empty ones left
// aside) is one of `others`, without making either list.
bool FlagsWithin(std::string_view flags, std::string_view others) {
    for (bool more = true; more;) {
        std::string_view flag = NextFlag(flags, more);
        if (flag.empty()) continue;
        bool found = false;
        std::string_view rest = others;
        for (bool again = true; again && !found;) found = NextFlag(rest, again) == flag;
        if (!found) return false;
    }
    return true;
}
}  // namespace

std::string_view LineKindWord(std::string_view line) { return KindWordOfKeyword(line.substr(0, line.find(','))); }

std::vector<FieldChange> ChangedFields(std::string_view oldLine, std::string_view newLine) {
    std::vector<FieldChange> out;
    if (oldLine == newLine) return out;
    NodeLineFields a, b;
    SplitNodeLine(oldLine, a);
    SplitNodeLine(newLine, b);
    auto compare = [&](std::string_view name, std::string_view x, std::string_view y) {
        if (x != y) out.push_back({name, std::string(x), std::string(y), {}, {}});
    };
    compare("system", a.System, b.System);
    compare("location", a.Location, b.Location);
    compare("sysop", a.Sysop, b.Sysop);
    compare("phone", a.Phone, b.Phone);
    compare("speed", a.Speed, b.Speed);
    std::vector<std::string> added = FlagsNotIn(b.Flags, a.Flags);
    std::vector<std::string> removed = FlagsNotIn(a.Flags, b.Flags);
    if (!added.empty() || !removed.empty())
        out.push_back({"flags", JoinedFlags(a.Flags), JoinedFlags(b.Flags), std::move(added), std::move(removed)});
    compare("kind", KindWordOfKeyword(a.Keyword), KindWordOfKeyword(b.Keyword));
    return out;
}

bool EntriesDiffer(std::string_view oldLine, std::string_view newLine) {
    if (oldLine == newLine) return false;
    // Most lines that differ differ in a named field, told without
    // splitting the flags; only the same fields with other flag or keyword
    // bytes need the whole comparison.
    NodeLineHead a, b;
    if (SplitNodeLineHead(oldLine, a) && SplitNodeLineHead(newLine, b)) {
        if (a.System != b.System || a.Location != b.Location || a.Sysop != b.Sysop || a.Phone != b.Phone ||
            a.Speed != b.Speed)
            return true;
        if (a.Keyword == b.Keyword && a.Flags == b.Flags) return false;
        // The same flags in another order or written twice, a keyword in
        // another letter case: what ChangedFields would find, without
        // making its lists.
        std::string_view flagsA = a.HasFlags ? a.Flags : std::string_view{};
        std::string_view flagsB = b.HasFlags ? b.Flags : std::string_view{};
        return !FlagsWithin(flagsA, flagsB) || !FlagsWithin(flagsB, flagsA) ||
               KindWordOfKeyword(a.Keyword) != KindWordOfKeyword(b.Keyword);
    }
    return !ChangedFields(oldLine, newLine).empty();
}

}  // namespace orblex
