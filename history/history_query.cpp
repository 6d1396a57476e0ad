#include "history/history_query.h"

#include <algorithm>

#include "nodelist/address.h"
#include "nodelist/config.h"
#include "nodelist/resolve.h"

namespace orblex {

bool OpenHistory(const ConfigState& config, HistoryView& view, std::string& problem) {
    if (!view.File.Open(HistoryFileName(config), problem)) return false;
    if (!DecodeHistoryDirectory(view.File.Bytes(), view.Directory)) {
        problem = "it is not a history index this program wrote";
        return false;
    }
    return true;
}

std::vector<const HistoryIssue*> HeldIssues(const HistoryNetwork& network) {
    std::vector<const HistoryIssue*> out;
    for (const HistoryIssue& i : network.Issues)
        if (i.Held) out.push_back(&i);
    return out;
}

std::string IssueName(const HistoryIssue& issue) {
    std::string day = "day " + std::to_string(issue.Day);
    return issue.Date.empty() ? day : issue.Date + ", " + day;
}

namespace {
// The last event of the key in the network, or 0.
std::uint64_t LastEventOf(const HistoryView& view, const HistoryNetwork& n, std::uint64_t key) {
    std::size_t lo = 0, hi = n.StateCount;
    while (lo < hi) {
        std::size_t mid = lo + (hi - lo) / 2;
        std::uint64_t k = 0, last = 0;
        if (!ReadHistoryState(view.Bytes(), n, mid, k, last)) return 0;
        if (k == key) return last;
        if (k < key) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return 0;
}

// The address's events, newest first.
std::vector<HistoryEventRecord> ChainOf(const HistoryView& view, std::uint64_t last) {
    std::vector<HistoryEventRecord> chain;
    for (std::uint64_t at = last; at != 0;) {
        HistoryEventRecord e;
        if (!ReadHistoryEvent(view.Bytes(), at, e)) break;
        chain.push_back(e);
        at = e.Previous;
    }
    return chain;
}

bool Present(const HistoryEventRecord* e) { return e && e->Change != HistoryChange::Removed; }
}  // namespace

std::vector<HistoryRow> AddressHistory(const ConfigState& config, const HistoryView& view, const NodeAddress& address,
                                       std::string_view domain) {
    std::vector<HistoryRow> rows;
    const std::uint64_t key = AddressKey(address);
    for (const HistoryNetwork& n : view.Directory.Networks) {
        if (!domain.empty() && !SameDomain(config.NodelistConfig.Networks[n.Position].Domain, domain)) continue;
        std::vector<const HistoryIssue*> held = HeldIssues(n);
        std::vector<HistoryEventRecord> chain = ChainOf(view, LastEventOf(view, n, key));
        std::reverse(chain.begin(), chain.end());
        std::string_view before;   // the entry as last listed
        for (const HistoryEventRecord& e : chain) {
            if (e.Issue >= held.size()) break;
            HistoryRow row;
            row.Position = n.Position;
            row.Address = address;
            row.Change = e.Change;
            row.Issue = held[e.Issue];
            row.Line = e.Line;
            row.OldLine = before;
            if (e.Change == HistoryChange::Changed || e.Change == HistoryChange::Relisted)
                row.Fields = ChangedFields(before, e.Line);
            if (e.Change != HistoryChange::Removed) before = e.Line;
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

std::vector<HistoryRow> ChangesBetween(const HistoryView& view, const HistoryNetwork& n, std::size_t older,
                                       std::size_t newer) {
    std::vector<HistoryRow> rows;
    std::vector<const HistoryIssue*> held = HeldIssues(n);
    if (newer >= held.size() || (older != NoIssue && older >= newer)) return rows;
    // The addresses with an event after the older issue up to the newer.
    std::vector<std::uint64_t> keys;
    for (std::size_t t = older == NoIssue ? 0 : older + 1; t <= newer; ++t) {
        for (std::uint64_t at = held[t]->EventsBegin; at < held[t]->EventsEnd;) {
            HistoryEventRecord e;
            if (!ReadHistoryEvent(view.Bytes(), at, e)) break;
            keys.push_back(e.Key);
            at += HistoryEventHead + e.Line.size();
        }
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (std::uint64_t key : keys) {
        // Back from the last event to the newer issue's, then the older's.
        const HistoryEventRecord* atNewer = nullptr;
        const HistoryEventRecord* atOlder = nullptr;
        std::vector<HistoryEventRecord> chain = ChainOf(view, LastEventOf(view, n, key));
        for (const HistoryEventRecord& e : chain) {
            if (!atNewer && e.Issue <= newer) atNewer = &e;
            if (older != NoIssue && e.Issue <= older) {
                atOlder = &e;
                break;
            }
        }
        HistoryRow row;
        row.Position = n.Position;
        row.Address = KeyAddress(key);
        row.Issue = held[newer];
        if (Present(atNewer)) row.Line = atNewer->Line;
        if (Present(atOlder)) row.OldLine = atOlder->Line;
        if (!Present(atOlder) && Present(atNewer)) {
            row.Change = atOlder ? HistoryChange::Relisted : HistoryChange::Listed;
        } else if (Present(atOlder) && !Present(atNewer)) {
            row.Change = HistoryChange::Removed;
        } else if (Present(atOlder) && Present(atNewer)) {
            row.Fields = ChangedFields(atOlder->Line, atNewer->Line);
            if (row.Fields.empty()) continue;
            row.Change = HistoryChange::Changed;
        } else {
            continue;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::size_t FindIssue(const HistoryNetwork& network, std::string_view text) {
    std::vector<const HistoryIssue*> held = HeldIssues(network);
    std::size_t found = NoIssue;
    bool digits = !text.empty() && text.size() <= 3 && text.find_first_not_of("0123456789") == std::string_view::npos;
    for (std::size_t i = 0; i < held.size(); ++i) {
        const HistoryIssue& issue = *held[i];
        bool match = issue.Path == text || FileNamePart(issue.Path) == text || issue.Date == text ||
                     (digits && std::to_string(issue.Day) == std::to_string(std::stoi(std::string(text))));
        if (match) found = i;
    }
    return found;
}

}  // namespace orblex
