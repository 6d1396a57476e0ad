#include "catalog/goto.h"

#include "catalog/index_scan.h"
#include "catalog/lookup.h"
#include "catalog/network.h"
#include "nodelist/config.h"

namespace orblex {

namespace {
// The nodelists of fileNumber's network that have no zone line of their
// own (a pointlist, a segment): those a point of a short form may be in.
bool IsPointlistOfNetwork(const ConfigState& config, const std::vector<IndexRecord>& index, std::uint8_t f,
                          std::uint8_t fileNumber) {
    if (f == fileNumber || !SameDomain(NetworkDomain(config, f), NetworkDomain(config, fileNumber))) return false;
    bool named = false;
    for (const IndexRecord& r : index) {
        if (r.file != f) continue;
        if (r.kind == IndexKind::Zone) return false;
        named = true;
    }
    return named;
}

// The entries of a short form: in the nodelist browsed, a point failing
// that in the pointlists of its network.
std::vector<FoundEntry> LookupShortForm(const ConfigState& config, const TypedAddress& full, std::uint8_t fileNumber) {
    std::vector<FoundEntry> found = LookupAddress(config, full, fileNumber);
    if (!found.empty() || !full.HasPoint || fileNumber == 0) return found;
    const std::vector<IndexRecord> index = ReadIndexRecords(config);
    for (unsigned n = 1; n <= config.NodelistConfig.NodelistCount && n <= MaxFileNumber; ++n) {
        const auto f = static_cast<std::uint8_t>(n);
        if (!IsPointlistOfNetwork(config, index, f, fileNumber)) continue;
        std::vector<FoundEntry> more = LookupAddress(config, full, f);
        found.insert(found.end(), more.begin(), more.end());
    }
    return found;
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
    // The records of the entry's nodelist read where they lie in the mapped
    // index, with their context as RecordsOfNodelist gives it: only the
    // last one at or before the line, and the last zone record before that,
    // are kept. Records out of the order of their lines (an index that no
    // compile wrote) are sorted first, as RecordsOfNodelist sorts them.
    MappedIndex index;
    if (!OpenMappedIndex(config, index)) return false;
    const std::uint8_t f = entry.FileNumber;
    std::uint16_t zone = ConfiguredZone(config.NodelistConfig, f), net = 0;
    bool any = false, inOrder = true;
    std::int32_t last = 0;
    ContextRecord atOrBefore, zoneBefore;
    bool haveRecord = false, haveZone = false;
    for (std::size_t k = 0, count = index.Count(); k < count && inOrder; ++k) {
        if (index.FileAt(k) != f) continue;
        IndexRecord r = index.At(k);
        if (r.kind > IndexKind::Net) continue;
        inOrder = !any || r.offset >= last;
        any = true;
        last = r.offset;
        if (r.kind == IndexKind::Zone) zone = r.number;
        net = r.number;
        if (r.offset > entry.LineOffset) continue;
        ContextRecord c;
        c.Record = r;
        c.Zone = zone;
        c.Net = net;
        atOrBefore = c;
        haveRecord = true;
        if (r.kind == IndexKind::Zone) {
            zoneBefore = c;
            haveZone = true;
        }
    }
    if (!inOrder) return PlaceOfEntry(entry, zoneLevel, RecordsOfNodelist(config, ReadIndexRecords(config), f), place);
    std::vector<ContextRecord> records;
    if (haveZone && zoneBefore.Record.offset <= atOrBefore.Record.offset &&
        !(zoneBefore.Record.kind == atOrBefore.Record.kind && zoneBefore.Record.offset == atOrBefore.Record.offset))
        records.push_back(zoneBefore);
    if (haveRecord) records.push_back(atOrBefore);
    return PlaceOfEntry(entry, zoneLevel, records, place);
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
    // A short form stays in the network and the issue browsed.
    const bool shortForm = !typed.HasZone;
    const std::string_view browsedDomain = NetworkDomain(config, context.FileNumber);
    if (shortForm && !typed.Domain.empty() && context.FileNumber != 0 && !SameDomain(typed.Domain, browsedDomain)) {
        answer.Message = ShownText(text) + " names another network than the one browsed" +
                         (browsedDomain.empty() ? std::string() : " (" + std::string(browsedDomain) + ")") +
                         ": type zone:net/node@domain.";
        return answer;
    }
    TypedAddress full = CompleteAddress(typed, context.Zone, context.Net);
    if (shortForm && full.Domain.empty()) full.Domain = browsedDomain;
    std::vector<FoundEntry> found =
        shortForm ? LookupShortForm(config, full, context.FileNumber) : LookupAddress(config, full);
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
