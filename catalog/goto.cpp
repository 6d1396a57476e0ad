#include "catalog/goto.h"

#include "catalog/lookup.h"

namespace orblex {

namespace {
// The address as it was given, completed: "2:", "2:280", "2:280/1", "2:280/1.5".
std::string TypedText(const TypedAddress& t) {
    std::string s = std::to_string(t.Address.zone);
    s += ':';
    if (t.HasNet) s += std::to_string(t.Address.net);
    if (t.HasNode) {
        s += '/';
        s += std::to_string(t.Address.node);
    }
    if (t.HasPoint) {
        s += '.';
        s += std::to_string(t.Address.point);
    }
    return s;
}
}  // namespace

std::string ShownText(std::string_view text) {
    if (text.size() <= 40) return std::string(text);
    return std::string(text.substr(0, 37)) + "...";
}

bool PlaceOfEntry(const FoundEntry& entry, bool zoneLevel, const std::vector<ContextRecord>& records,
                  BrowserPlace& place) {
    const ContextRecord* net = nullptr;
    const ContextRecord* zone = nullptr;
    for (const ContextRecord& c : records) {
        if (c.Record.offset > entry.LineOffset) break;
        net = &c;
        if (c.Record.kind == IndexKind::Zone) zone = &c;
    }
    if (net == nullptr) return false;
    place = BrowserPlace{};
    place.FileNumber = entry.FileNumber;
    place.Zone = net->Zone;
    place.ZoneOffset = zone != nullptr && zone->Zone == net->Zone ? zone->Record.offset : -1;
    place.EntryOffset = entry.LineOffset;
    if (zoneLevel) {
        place.Level = 2;
        return true;
    }
    place.Level = 3;
    place.Net = net->Net;
    place.NetOffset = net->Record.offset;
    return true;
}

bool PlaceOfFoundEntry(const ConfigState& config, const FoundEntry& entry, bool zoneLevel, BrowserPlace& place) {
    return PlaceOfEntry(entry, zoneLevel, RecordsOfNodelist(config, ReadIndexRecords(config), entry.FileNumber), place);
}

GotoAnswer ResolveGoto(const ConfigState& config, std::string_view text, const GotoContext& context) {
    GotoAnswer answer;
    TypedAddress typed;
    if (!ParseTypedAddress(text, typed)) {
        answer.Message = '"';
        answer.Message += ShownText(text);
        answer.Message += "\" is not an address: type zone:net/node.point, zone:net or zone:, or in a zone "
                          "net/node, in a net node.";
        return answer;
    }
    if (!typed.HasZone && context.Level != 2 && context.Level != 3) {
        answer.Message = ShownText(text) + " needs its zone here: type zone:net/node, or open a zone first.";
        return answer;
    }
    if (!typed.HasZone && !typed.HasNet && context.Level != 3) {
        answer.Message = ShownText(text) + " needs its net here: type net/node, or open a net first.";
        return answer;
    }
    TypedAddress full = CompleteAddress(typed, context.Zone, context.Net);
    std::vector<FoundEntry> found = LookupAddress(config, full);
    for (const FoundEntry& entry : found) {
        if (PlaceOfFoundEntry(config, entry, !full.HasNet, answer.Place)) {
            answer.Found = true;
            return answer;
        }
    }
    answer.Message = NotInNodelists(TypedText(full)) + ".";
    return answer;
}

}  // namespace orblex
