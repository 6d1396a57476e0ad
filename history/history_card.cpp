/*
 * Turns the history of one address in one network into label and value lines for a card.
 * EntryHistoryLines parses a typed address, opens the history and hands the view to
 * HistoryCardLines, which drops the rows of other networks and chooses between a one-line answer
 * and a heading followed by rows labelled by issue. An empty result stands for no such network, no
 * held issue, an unusable address or a history that does not open.
 */
#include "history/history_card.h"

#include <algorithm>
#include <string>

#include "catalog/lookup.h"
#include "history/changes_list.h"
#include "history/history_words.h"

namespace orblex {

namespace {
// The caller has already returned when no issue is held, so count is at least 1; 5 gives "all 5
// issues held".
std::string IssuesText(std::size_t count) {
    if (count == 1) return "the one issue held";
    return count == 2 ? std::string("both issues held") : "all " + std::to_string(count) + " issues held";
}
}  // namespace

std::vector<CardLine> HistoryCardLines(const ConfigState& config, const HistoryView& view, std::uint8_t position,
                                       const NodeAddress& address) {
    std::vector<CardLine> lines;
    const HistoryNetwork* network = HistoryNetworkAt(view, position);
    if (!network) return lines;
    std::vector<const HistoryIssue*> held = HeldIssues(*network);
    if (held.empty()) return lines;
    std::vector<HistoryRow> rows = AddressHistory(config, view, address);
    // AddressHistory is asked without a position, so rows of other networks must go before the row
    // count is judged below.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const HistoryRow& r) { return r.Position != position; }),
               rows.end());
    const std::string span = held.size() == 1 ? IssueName(*held.front())
                                              : IssueName(*held.front()) + " to " + IssueName(*held.back());
    if (rows.empty()) {
        std::string none = held.size() == 1 ? std::string("not in the one issue held")
                                            : "in none of the " + std::to_string(held.size()) + " issues held";
        lines.push_back({"History", none + " (" + span + ")"});
        return lines;
    }
    // A single Listed row at the oldest held issue means nothing happened since. A first listing
    // in a later issue is news and gets its own row. The issues are compared as pointers, so both
    // must come from the same view.
    if (rows.size() == 1 && rows[0].Change == HistoryChange::Listed && rows[0].Issue == held.front()) {
        lines.push_back({"History", "unchanged in " + IssuesText(held.size()) + " (" + span + ")"});
        return lines;
    }
    lines.push_back({"History", ""});
    for (const HistoryRow& row : rows) {
        std::string label = IssueName(*row.Issue);
        std::string word(HistoryChangeWord(row.Change));
        if (row.Change != HistoryChange::Changed) {
            std::string value = word;
            if (row.Change != HistoryChange::Removed) value += ": " + ChangeEntrySummary(config, row);
            lines.push_back({std::move(label), std::move(value)});
            // The moved-from label has unspecified content; clearing it leaves the rows that
            // follow for this issue with a blank label.
            label.clear();
        }
        for (std::string& field : ChangeFieldLines(config, row)) {
            lines.push_back({std::move(label), std::move(field)});
            label.clear();
        }
    }
    return lines;
}

std::vector<CardLine> EntryHistoryLines(const ConfigState& config, std::uint8_t position, std::string_view address) {
    TypedAddress typed;
    if (!ParseFullAddress(address, typed) || !typed.HasNet) return {};
    HistoryView view;
    std::string problem;
    if (!OpenHistory(config, view, problem)) return {};
    return HistoryCardLines(config, view, position, typed.Address);
}

}  // namespace orblex
