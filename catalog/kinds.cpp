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

}  // namespace orblex
