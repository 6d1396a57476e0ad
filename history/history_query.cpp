#include "history/history_query.h"

#include <algorithm>

#include "nodelist/address.h"
#include "nodelist/config.h"
#include "nodelist/resolve.h"

namespace orblex {

bool OpenHistory(const ConfigState& config, HistoryView& view, std::string& problem) {
    return OpenHistoryFile(HistoryFileName(config), view.File, view.Directory, problem);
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
    HistoryState state;
    return FindHistoryState(view.Bytes(), n, key, state) ? state.Last : 0;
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

// The held issue of a serial (held issues rise with their serials), or NoIssue.
std::size_t HeldOfSerial(const std::vector<const HistoryIssue*>& held, std::uint32_t serial) {
    auto at = std::lower_bound(held.begin(), held.end(), serial,
                               [](const HistoryIssue* i, std::uint32_t s) { return i->Serial < s; });
    return at != held.end() && (*at)->Serial == serial ? static_cast<std::size_t>(at - held.begin()) : NoIssue;
}

// The event that gives the address's entry in the held issue `issue`
// (null when it has none there). An entry the first held issue does not
// hold has never been listed as far as the history goes, whatever the
// events of issues no longer held said.
const HistoryEventRecord* AtIssue(const std::vector<HistoryEventRecord>& chain,
                                  const std::vector<const HistoryIssue*>& held, std::size_t issue) {
    for (const HistoryEventRecord& e : chain) {
        if (e.Serial > held[issue]->Serial) continue;
        if (!Present(&e) && e.Serial <= held.front()->Serial) return nullptr;
        return &e;
    }
    return nullptr;
}
}  // namespace

std::vector<HistoryRow> AddressHistory(const ConfigState& config, const HistoryView& view, const NodeAddress& address,
                                       std::string_view domain) {
    std::vector<HistoryRow> rows;
    const std::uint64_t key = AddressKey(address);
    for (const HistoryNetwork& n : view.Directory.Networks) {
        if (!domain.empty() && !SameDomain(config.NodelistConfig.Networks[n.Position].Domain, domain)) continue;
        std::vector<const HistoryIssue*> held = HeldIssues(n);
        if (held.empty()) continue;
        std::vector<HistoryEventRecord> chain = ChainOf(view, LastEventOf(view, n, key));
        // The entry in the first held issue, then each change after it.
        const HistoryEventRecord* first = AtIssue(chain, held, 0);
        std::size_t after = chain.size();
        while (after > 0 && chain[after - 1].Serial <= held.front()->Serial) --after;
        std::string_view before;   // the entry as last listed
        auto add = [&](const HistoryEventRecord& e, HistoryChange change, std::size_t issue) {
            HistoryRow row;
            row.Position = n.Position;
            row.Address = address;
            row.Change = change;
            row.Issue = held[issue];
            row.Line = e.Line;
            row.OldLine = before;
            if (change == HistoryChange::Changed || change == HistoryChange::Relisted)
                row.Fields = ChangedFields(before, e.Line);
            if (change != HistoryChange::Removed) before = e.Line;
            rows.push_back(std::move(row));
        };
        bool listed = false;
        if (Present(first)) {
            add(*first, HistoryChange::Listed, 0);
            listed = true;
        }
        for (std::size_t k = after; k-- > 0;) {
            const HistoryEventRecord& e = chain[k];
            std::size_t issue = HeldOfSerial(held, e.Serial);
            if (issue == NoIssue) continue;
            HistoryChange change = e.Change;
            if (!listed && change == HistoryChange::Relisted) change = HistoryChange::Listed;
            listed = true;
            add(e, change, issue);
        }
    }
    return rows;
}

std::vector<HistoryRow> ChangesBetween(const HistoryView& view, const HistoryNetwork& n, std::size_t older,
                                       std::size_t newer) {
    std::vector<HistoryRow> rows;
    std::vector<const HistoryIssue*> held = HeldIssues(n);
    if (newer >= held.size() || (older != NoIssue && older >= newer)) return rows;
    // The addresses with an event after the older issue up to the newer;
    // against no issue, every address.
    std::vector<std::uint64_t> keys;
    if (older == NoIssue) {
        keys.reserve(static_cast<std::size_t>(n.StateCount) + n.PatchCount);
        HistoryStateWalk walk(view.Bytes(), n);
        for (HistoryState state; walk.Next(state);) keys.push_back(state.Key);
    } else {
        for (std::size_t t = older + 1; t <= newer; ++t) {
            for (std::uint64_t at = held[t]->EventsBegin; at < held[t]->EventsEnd;) {
                HistoryEventRecord e;
                if (!ReadHistoryEvent(view.Bytes(), at, e)) break;
                keys.push_back(e.Key);
                at += HistoryEventHead + e.Line.size();
            }
        }
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    }
    for (std::uint64_t key : keys) {
        // Back from the last event to the newer issue's, then the older's.
        std::vector<HistoryEventRecord> chain = ChainOf(view, LastEventOf(view, n, key));
        const HistoryEventRecord* atNewer = AtIssue(chain, held, newer);
        const HistoryEventRecord* atOlder = older == NoIssue ? nullptr : AtIssue(chain, held, older);
        // Whether the address was listed in a held issue up to the older.
        bool listedBefore = false;
        if (older != NoIssue) {
            // (An event after the first held issue follows a listing in
            // one; up to the first, only a listing counts.)
            for (const HistoryEventRecord& e : chain) {
                if (e.Serial > held[older]->Serial) continue;
                listedBefore = e.Serial > held.front()->Serial || Present(&e);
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
            row.Change = listedBefore ? HistoryChange::Relisted : HistoryChange::Listed;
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
