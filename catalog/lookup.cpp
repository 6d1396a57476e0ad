#include "catalog/lookup.h"

#include <algorithm>

#include "catalog/entry_lines.h"
#include "catalog/index_scan.h"
#include "catalog/network.h"
#include "nodelist/config.h"
#include "platform/mapped_file.h"
#include "text/case_map.h"
#include "text/line_numbers.h"

namespace orblex {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number of 0 to 65535 at `at`; `at` moves past it.
bool TakeNumber(std::string_view text, std::size_t& at, std::uint16_t& value) {
    std::size_t start = at;
    std::uint32_t v = 0;
    while (at < text.size() && IsDigit(text[at])) {
        v = v * 10 + static_cast<std::uint32_t>(text[at] - '0');
        if (v > 65535) return false;
        ++at;
    }
    if (at == start) return false;
    value = static_cast<std::uint16_t>(v);
    return true;
}

bool TakeChar(std::string_view text, std::size_t& at, char c) {
    if (at < text.size() && text[at] == c) {
        ++at;
        return true;
    }
    return false;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::string KeywordOfLine(std::string_view line) {
    std::string_view field = line.substr(0, line.find(','));
    if (field.size() > 6) return "*";
    std::string k(field);
    for (char& c : k) c = static_cast<char>(UpcaseChar(static_cast<std::uint8_t>(c)));
    return k;
}

constexpr std::size_t NoPosition = static_cast<std::size_t>(-1);

// One configured nodelist's bytes and the records of it that a lookup
// reads: with each its place in the index and where the lines of its net
// end (the next record's line of the file, or the end of the file).
struct OpenedNodelist {
    MappedFile File;
    bool KeptLines = false;              // the line file holds for these bytes
    std::vector<ContextRecord> Records;
    std::vector<std::size_t> Limits;
    std::vector<std::size_t> Positions;  // NoPosition: not known
};

struct Lookup {
    const ConfigState& Config;
    MappedIndex Index;
    KeptLineNumbers Kept;

    // The line number of the line at the offset, in the net of record k.
    std::uint32_t LineOf(const OpenedNodelist& n, std::size_t k, std::int32_t offset) const {
        std::string_view bytes = n.File.Bytes();
        if (n.KeptLines && n.Positions[k] != NoPosition) {
            std::int32_t from = n.Records[k].Record.offset;
            std::uint32_t line = KeptRecordLine(Kept, n.Positions[k]);
            if (line != 0 && from >= 0 && from <= offset)
                return line + static_cast<std::uint32_t>(LineEndsBetween(bytes, static_cast<std::size_t>(from),
                                                                         static_cast<std::size_t>(offset)));
        }
        return LineNumberAt(bytes, static_cast<std::size_t>(offset));
    }
};

// The records of nodelist f that stand in the zone or in zone 0, straight
// from the mapped index, with the context RecordsOfNodelist gives them
// (nothing else of the index is decoded or kept). `named` tells whether
// the index holds any record of f. False when the file's records are not
// in the order of their lines (an index that no compile wrote): the caller
// then takes them all from RecordsOfNodelist, sorted.
bool ZoneRecordsInOrder(const ConfigState& config, const MappedIndex& index, std::uint8_t f, std::uint16_t zone,
                        OpenedNodelist& n, bool& named) {
    named = false;
    std::uint16_t recordZone = ConfiguredZone(config.NodelistConfig, f), net = 0;
    bool any = false;
    std::int32_t last = 0;
    std::size_t pending = 0;   // the records from here on wait for the end of their lines
    for (std::size_t k = 0, count = index.Count(); k < count; ++k) {
        if (index.FileAt(k) != f) continue;
        named = true;
        IndexRecord r = index.At(k);
        if (r.kind > IndexKind::Net) continue;
        if (any && r.offset < last) return false;
        if (!any || r.offset > last) {
            for (; pending < n.Records.size(); ++pending) n.Limits[pending] = static_cast<std::size_t>(r.offset);
            last = r.offset;
            any = true;
        }
        if (r.kind == IndexKind::Zone) recordZone = r.number;
        net = r.number;
        if (recordZone != zone && recordZone != 0) continue;
        ContextRecord c;
        c.Record = r;
        c.Zone = recordZone;
        c.Net = net;
        n.Records.push_back(c);
        n.Limits.push_back(NoPosition);
        n.Positions.push_back(k);
    }
    return true;
}

// Every record of nodelist f, sorted by their lines, with no places in
// the index.
void AllRecordsSorted(const ConfigState& config, std::uint8_t f, OpenedNodelist& n) {
    n.Records = RecordsOfNodelist(config, ReadIndexRecords(config), f);
    n.Positions.assign(n.Records.size(), NoPosition);
    n.Limits.assign(n.Records.size(), NoPosition);
    for (std::size_t k = 0; k < n.Records.size(); ++k) {
        for (std::size_t j = k + 1; j < n.Records.size(); ++j) {
            if (n.Records[j].Record.offset > n.Records[k].Record.offset) {
                n.Limits[k] = static_cast<std::size_t>(n.Records[j].Record.offset);
                break;
            }
        }
    }
}

void AddFound(std::vector<FoundEntry>& found, std::uint8_t f, std::int32_t offset, std::uint32_t lineNumber,
              std::string_view line, const NodeAddress& address, EntryKind kind) {
    FoundEntry e;
    e.Address = address;
    e.Kind = kind;
    e.FileNumber = f;
    e.LineOffset = offset;
    e.LineNumber = lineNumber;
    e.Line = std::string(line);
    found.push_back(std::move(e));
}

bool SameAddress(const NodeAddress& a, const NodeAddress& b) {
    return a.zone == b.zone && a.net == b.net && a.node == b.node && a.point == b.point;
}

// The lines of the net that begins with record k: up to the end of its
// lines, the end of the file, or a zone, region, host or boss line.
template <typename OnLine>
void NetLines(OpenedNodelist& n, std::size_t k, OnLine onLine) {
    std::string_view bytes = n.File.Bytes();
    std::int32_t start = n.Records[k].Record.offset;
    std::size_t limit = std::min(n.Limits[k], bytes.size());
    std::size_t at = static_cast<std::size_t>(start);
    std::string_view head = LineAt(bytes, start);
    at += head.size();
    while (at < limit && at < bytes.size()) {
        char c = bytes[at];
        if (c == '\x1A') return;
        if (c == '\r' || c == '\n') {
            ++at;
            continue;
        }
        std::string_view line = LineAt(bytes, static_cast<std::int32_t>(at));
        std::string key = KeywordOfLine(line);
        if (key == "ZONE" || key == "REGION" || key == "HOST" || key == "BOSS") return;
        onLine(static_cast<std::int32_t>(at), line);
        at += line.size();
    }
}
}  // namespace

bool ParseTypedAddress(std::string_view text, TypedAddress& typed) {
    typed = TypedAddress{};
    text = Trimmed(text);
    TypedAddress t;
    std::size_t at = 0;
    std::uint16_t first = 0;
    if (!TakeNumber(text, at, first)) return false;
    if (TakeChar(text, at, ':')) {
        t.HasZone = true;
        t.Address.zone = first;
        if (at < text.size() && text[at] != '@') {
            if (!TakeNumber(text, at, t.Address.net)) return false;
            t.HasNet = true;
            if (TakeChar(text, at, '/')) {
                if (!TakeNumber(text, at, t.Address.node)) return false;
                t.HasNode = true;
            }
        }
    } else if (TakeChar(text, at, '/')) {
        t.HasNet = true;
        t.Address.net = first;
        if (!TakeNumber(text, at, t.Address.node)) return false;
        t.HasNode = true;
    } else {
        t.HasNode = true;
        t.Address.node = first;
    }
    if (t.HasNode && TakeChar(text, at, '.')) {
        if (!TakeNumber(text, at, t.Address.point)) return false;
        t.HasPoint = true;
    }
    if (TakeChar(text, at, '@')) {
        if (!IsDomainName(text.substr(at))) return false;
        t.Domain = std::string(text.substr(at));
        at = text.size();
    }
    if (at != text.size()) return false;
    typed = t;
    return true;
}

bool ParseFullAddress(std::string_view text, TypedAddress& typed) {
    if (ParseTypedAddress(text, typed) && typed.HasZone) return true;
    typed = TypedAddress{};
    return false;
}

TypedAddress CompleteAddress(const TypedAddress& typed, std::uint16_t zone, std::uint16_t net) {
    TypedAddress t = typed;
    if (!t.HasZone) {
        t.HasZone = true;
        t.Address.zone = zone;
        if (!t.HasNet) {
            t.HasNet = true;
            t.Address.net = net;
        }
    }
    return t;
}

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
    return WithDomain(s, t.Domain);
}

std::vector<FoundEntry> LookupAddress(const ConfigState& config, const TypedAddress& typed, std::uint8_t fileNumber,
                                      bool* outOfDate) {
    std::vector<FoundEntry> found;
    if (!typed.HasZone) return found;
    Lookup lookup{config, {}, {}};
    if (!OpenMappedIndex(config, lookup.Index)) return found;
    (void)OpenKeptLineNumbers(config, lookup.Kept);
    const NodeAddress& want = typed.Address;
    const std::uint16_t zone = want.zone;
    const bool zoneOnly = !typed.HasNet;
    const bool netOnly = typed.HasNet && (!typed.HasNode || want.node == 0) && want.point == 0;
    // (Counted in a wider type: a count of 255 would wrap a byte.)
    for (unsigned position = 1; position <= config.NodelistConfig.NodelistCount; ++position) {
        const auto f = static_cast<std::uint8_t>(position);
        if (fileNumber != 0 && f != fileNumber) continue;
        if (!typed.Domain.empty() && !SameDomain(NetworkDomain(config, f), typed.Domain)) continue;
        OpenedNodelist list;
        OpenedNodelist* n = &list;
        bool named = false;
        bool inOrder = ZoneRecordsInOrder(config, lookup.Index, f, zone, list, named);
        // Only a nodelist the index names is opened.
        if (!named) continue;
        FileIdentity identity;
        if (!OpenNodelistBytes(SessionNodelistName(config, f), list.File, identity)) continue;
        if (!inOrder) {
            AllRecordsSorted(config, f, list);
        } else {
            list.KeptLines = KeptLinesHoldFor(lookup.Kept, f, identity) &&
                             lookup.Index.Count() == lookup.Kept.Header.Records;
        }
        std::string_view bytes = n->File.Bytes();
        for (std::size_t k = 0; k < n->Records.size(); ++k) {
            ContextRecord& c = n->Records[k];
            const IndexRecord& r = c.Record;
            // A list without zone lines stands in its configured zone, or
            // in zone 0: the Boss lines of a pointlist give the zone of
            // their points themselves.
            if (c.Zone != zone && c.Zone != 0) continue;
            // A host line is read for its boss flag only where it counts:
            // a net of the number asked for, or any net of the zone when
            // a node or point is asked for (the points' net of that boss).
            if (!c.BossRead && (c.Net == want.net || (!zoneOnly && !netOnly))) ReadBossFlag(bytes, c);
            if (!c.BossRead && !zoneOnly) continue;
            if (EntryZone(c) != zone) continue;
            std::string_view head = LineAt(bytes, r.offset);
            if (!LineMatchesRecord(head, r)) {   // an index out of date
                if (outOfDate) *outOfDate = true;
                continue;
            }
            std::string key = KeywordOfLine(head);
            if (zoneOnly) {
                if (r.kind == IndexKind::Zone) {
                    AddFound(found, f, r.offset, lookup.LineOf(*n, k, r.offset), head, NodeAddress{zone, zone, 0, 0},
                             EntryKind::Zone);
                }
                continue;
            }
            // The zone line stands for its zone's net through the net
            // record at its offset.
            if (r.kind == IndexKind::Zone) continue;
            auto lineInNet = [&](std::int32_t offset, std::string_view line) {
                NodeAddress a;
                EntryKind kind;
                if (!AddressOfLine(offset, line, n->Records, a, kind)) return;
                if (SameAddress(a, want)) AddFound(found, f, offset, lookup.LineOf(*n, k, offset), line, a, kind);
            };
            if (!c.Boss) {
                if (c.Net != want.net) continue;
                if (netOnly) {
                    EntryKind kind = key == "ZONE" ? EntryKind::Zone
                                     : r.kind == IndexKind::Region ? EntryKind::Region
                                                                   : EntryKind::Net;
                    AddFound(found, f, r.offset, lookup.LineOf(*n, k, r.offset), head,
                             NodeAddress{zone, want.net, 0, 0}, kind);
                    continue;
                }
                if (want.point != 0) continue;
                NetLines(*n, k, lineInNet);
                continue;
            }
            // A net of points: its host line is the boss, its entries the points.
            if (c.BossNet != want.net || c.BossNode != want.node || netOnly) continue;
            if (want.point == 0) {
                AddFound(found, f, r.offset, lookup.LineOf(*n, k, r.offset), head,
                         NodeAddress{zone, c.BossNet, c.BossNode, 0}, EntryKind::Boss);
                continue;
            }
            NetLines(*n, k, lineInNet);
        }
    }
    // Each line is read in its nodelist's code page unless it is UTF-8.
    for (FoundEntry& e : found) e.Page = NodelistPage(config, e.FileNumber);
    return found;
}

std::string NotInNodelists(std::string_view address) {
    std::string text(address);
    text += " is not in the nodelists";
    return text;
}

}  // namespace orblex
