/*
 * Turns a line's first field into an entry kind, and a kind into its display word; unknown input
 * ends as a plain node in both directions.
 */
#include "catalog/kinds.h"

namespace orblex {

std::string_view KindWord(EntryKind kind, bool point) {
    if (point) return "Point";
    switch (kind) {
        case EntryKind::Zone: return "Zone";
        case EntryKind::Region: return "Region";
        case EntryKind::Net: return "Net";
        case EntryKind::Hub: return "Hub";
        case EntryKind::Pvt: return "Pvt";
        case EntryKind::Hold: return "Hold";
        case EntryKind::Down: return "Down";
        case EntryKind::Boss: return "Boss";
        // Shares the return after the switch, which also catches a value outside the enum.
        case EntryKind::Node: break;
    }
    return "Node";
}

EntryKind NodeKindOfKeyword(std::string_view upperKeyword) {
    if (upperKeyword == "HUB") return EntryKind::Hub;
    if (upperKeyword == "PVT") return EntryKind::Pvt;
    if (upperKeyword == "HOLD") return EntryKind::Hold;
    if (upperKeyword == "DOWN") return EntryKind::Down;
    return EntryKind::Node;
}

EntryKind KindOfKeyword(std::string_view keyword) {
    char upper[8] = {};
    // Keeps the loop inside the buffer; the longest keyword, REGION, has 6 letters, so nothing
    // over 8 could match.
    if (keyword.size() > sizeof upper) return EntryKind::Node;
    for (std::size_t i = 0; i < keyword.size(); ++i)
        upper[i] = keyword[i] >= 'a' && keyword[i] <= 'z' ? static_cast<char>(keyword[i] - 'a' + 'A') : keyword[i];
    // The length is passed because 8 characters fill the buffer and leave no terminating zero.
    const std::string_view k(upper, keyword.size());
    if (k == "ZONE") return EntryKind::Zone;
    if (k == "REGION") return EntryKind::Region;
    if (k == "HOST") return EntryKind::Net;
    if (k == "BOSS") return EntryKind::Boss;
    return NodeKindOfKeyword(k);
}

}  // namespace orblex
