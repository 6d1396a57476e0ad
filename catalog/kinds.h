// The one word for each kind of entry, as every screen and the command
// line show it: Zone, Region, Net, Hub, Pvt, Hold, Down, Boss, Point, and
// Node for a plain node. The list's tag, the details, the card, --lookup
// and --find (and their JSON) all take it from here.
#pragma once

#include <cstdint>
#include <string_view>

namespace orblex {

enum class EntryKind : std::uint8_t {
    Node = 0, Zone = 1, Region = 2, Net = 3, Hub = 4,
    Pvt = 5, Hold = 6, Down = 7, Boss = 8,
};

// The word of a kind; "Point" for an entry that is a point (of a boss or
// with a point in its address), whatever its kind otherwise.
std::string_view KindWord(EntryKind kind, bool point = false);
// The kind a node line's keyword (upper-cased) gives: Hub, Pvt, Hold or
// Down, and Node for any other, the empty keyword of a plain node too.
EntryKind NodeKindOfKeyword(std::string_view upperKeyword);
// The kind any line's keyword gives, in any letter case: Zone, Region, Net
// (Host), Boss, else as NodeKindOfKeyword (a Point line is a Node).
EntryKind KindOfKeyword(std::string_view keyword);

}  // namespace orblex
