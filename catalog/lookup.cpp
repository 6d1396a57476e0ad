#include "catalog/lookup.h"

#include "catalog/network.h"
#include "nodelist/config.h"
#include "platform/mapped_file.h"
#include "text/case_map.h"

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

// One configured nodelist's bytes and records, opened when first wanted.
struct OpenedNodelist {
    bool Tried = false;
    bool Open = false;
    MappedFile File;
    std::vector<ContextRecord> Records;
};

struct Lookup {
    const ConfigState& Config;
    std::vector<IndexRecord> Index;
    std::vector<OpenedNodelist> Lists;   // [1] to [NodelistCount]

    OpenedNodelist* Get(std::uint8_t f) {
        if (f < 1 || f > Config.NodelistConfig.NodelistCount || f >= Lists.size()) return nullptr;
        OpenedNodelist& n = Lists[f];
        if (!n.Tried) {
            n.Tried = true;
            std::string problem;
            n.Open = n.File.Open(SessionNodelistName(Config, f), problem);
            if (n.Open) n.Records = RecordsOfNodelist(Config, Index, f);
        }
        return n.Open ? &n : nullptr;
    }
};

void AddFound(std::vector<FoundEntry>& found, OpenedNodelist& n, std::uint8_t f, std::int32_t offset,
              std::string_view line, const NodeAddress& address, EntryKind kind) {
    FoundEntry e;
    e.Address = address;
    e.Kind = kind;
    e.FileNumber = f;
    e.LineOffset = offset;
    e.LineNumber = LineNumberAt(n.File.Bytes(), static_cast<std::size_t>(offset));
    e.Line = std::string(line);
    found.push_back(std::move(e));
}

bool SameAddress(const NodeAddress& a, const NodeAddress& b) {
    return a.zone == b.zone && a.net == b.net && a.node == b.node && a.point == b.point;
}

// The lines of the net that begins with record k: up to the next record's
// line, the end of the file, or a zone, region, host or boss line.
template <typename OnLine>
void NetLines(OpenedNodelist& n, std::size_t k, OnLine onLine) {
    std::string_view bytes = n.File.Bytes();
    std::int32_t start = n.Records[k].Record.offset;
    std::size_t limit = bytes.size();
    for (std::size_t j = k + 1; j < n.Records.size(); ++j) {
        if (n.Records[j].Record.offset > start) {
            limit = static_cast<std::size_t>(n.Records[j].Record.offset);
            break;
        }
    }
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
    Lookup lookup{config, ReadIndexRecords(config),
                  std::vector<OpenedNodelist>(config.NodelistConfig.NodelistCount + 1u)};
    const NodeAddress& want = typed.Address;
    const std::uint16_t zone = want.zone;
    const bool zoneOnly = !typed.HasNet;
    const bool netOnly = typed.HasNet && (!typed.HasNode || want.node == 0) && want.point == 0;
    // (Counted in a wider type: a count of 255 would wrap a byte.)
    for (unsigned position = 1; position <= config.NodelistConfig.NodelistCount; ++position) {
        const auto f = static_cast<std::uint8_t>(position);
        if (fileNumber != 0 && f != fileNumber) continue;
        if (!typed.Domain.empty() && !SameDomain(NetworkDomain(config, f), typed.Domain)) continue;
        // Only a nodelist the index names is opened.
        bool named = false;
        for (const IndexRecord& r : lookup.Index) {
            if (r.file == f) {
                named = true;
                break;
            }
        }
        if (!named) continue;
        OpenedNodelist* n = lookup.Get(f);
        if (!n) continue;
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
                    AddFound(found, *n, f, r.offset, head, NodeAddress{zone, zone, 0, 0}, EntryKind::Zone);
                }
                continue;
            }
            // The zone line stands for its zone's net through the net
            // record at its offset.
            if (r.kind == IndexKind::Zone) continue;
            if (!c.Boss) {
                if (c.Net != want.net) continue;
                if (netOnly) {
                    EntryKind kind = key == "ZONE" ? EntryKind::Zone
                                     : r.kind == IndexKind::Region ? EntryKind::Region
                                                                   : EntryKind::Net;
                    AddFound(found, *n, f, r.offset, head, NodeAddress{zone, want.net, 0, 0}, kind);
                    continue;
                }
                if (want.point != 0) continue;
                NetLines(*n, k, [&](std::int32_t offset, std::string_view line) {
                    NodeAddress a;
                    EntryKind kind;
                    if (!AddressOfLine(offset, line, n->Records, a, kind)) return;
                    if (SameAddress(a, want)) AddFound(found, *n, f, offset, line, a, kind);
                });
                continue;
            }
            // A net of points: its host line is the boss, its entries the points.
            if (c.BossNet != want.net || c.BossNode != want.node || netOnly) continue;
            if (want.point == 0) {
                AddFound(found, *n, f, r.offset, head, NodeAddress{zone, c.BossNet, c.BossNode, 0}, EntryKind::Boss);
                continue;
            }
            NetLines(*n, k, [&](std::int32_t offset, std::string_view line) {
                NodeAddress a;
                EntryKind kind;
                if (!AddressOfLine(offset, line, n->Records, a, kind)) return;
                if (SameAddress(a, want)) AddFound(found, *n, f, offset, line, a, kind);
            });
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
