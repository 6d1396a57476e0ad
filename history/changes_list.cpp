/*
 * Turns the difference between two held issues of a network into display rows and fits a title for
 * them to a given width. ListChanges resolves the two held numbers to names and days, takes the
 * changed rows from ChangesBetween, counts them and puts a heading before each run of rows of one
 * net. ChangeListTitle needs only the finished list. The two lookups at the end find a network by
 * position and a held number by file path, the kind of number ListChanges takes.
 */
#include "history/changes_list.h"

#include "catalog/search.h"

namespace orblex {

namespace {
// "1 listed, 2 changed": the counts that are not 0 (all four when
// `zeros`), "no change" when all are.
std::string CountsText(const ChangeCounts& c, bool zeros) {
    if (zeros) return ChangeCountsText(c);
    std::string text;
    auto add = [&](std::size_t n, const char* word) {
        if (n == 0) return;
        if (!text.empty()) text += ", ";
        text += std::to_string(n) + " " + word;
    };
    add(c.Listed, "listed");
    add(c.Relisted, "listed again");
    add(c.Removed, "removed");
    add(c.Changed, "changed");
    return text.empty() ? std::string("no change") : text;
}
}  // namespace

ChangeList ListChanges(const ConfigState& config, const HistoryView& view, const HistoryNetwork& network,
                       std::size_t older, std::size_t newer) {
    ChangeList list;
    list.Position = network.Position;
    list.Older = older;
    list.Newer = newer;
    std::vector<const HistoryIssue*> held = HeldIssues(network);
    // A newer number past the held issues gives a list with no rows and empty names; only the
    // position and the two numbers are set.
    if (newer >= held.size()) return list;
    list.NewerName = IssueName(*held[newer]);
    list.NewerDay = held[newer]->Day;
    if (older != NoIssue && older < held.size()) {
        list.OlderName = IssueName(*held[older]);
        list.OlderDay = held[older]->Day;
    } else {
        list.OlderName = "first issue";
    }
    std::vector<HistoryRow> rows = ChangesBetween(view, network, older, newer);
    list.Counts = CountChanges(rows);
    // All ones can't equal a key shifted right by 32 bits, so the first row always gets a heading.
    std::uint64_t net = ~0ull;
    for (const HistoryRow& row : rows) {
        // Only the previous row's net is remembered, so rows of one net must stand together or its
        // heading would repeat.
        if (std::uint64_t thisNet = AddressKey(row.Address) >> 32; thisNet != net) {
            net = thisNet;
            ChangeListRow heading;
            heading.NetHeading = true;
            heading.Address = row.Address;
            heading.Address.node = heading.Address.point = 0;
            heading.Text = NetHeading(row.Address);
            list.Rows.push_back(std::move(heading));
        }
        ChangeListRow r;
        r.Address = row.Address;
        r.Change = row.Change;
        r.Detail = ChangeDetail(config, row);
        r.Text = ChangeLine(FormatAddress(row.Address), row.Change, r.Detail);
        r.Line = std::string(row.Change == HistoryChange::Removed ? row.OldLine : row.Line);
        list.Rows.push_back(std::move(r));
    }
    return list;
}

std::string ChangeListTitle(const ChangeList& list, std::size_t width) {
    const std::string days = list.Older == NoIssue
                                 ? "first issue to day " + std::to_string(list.NewerDay)
                                 : "day " + std::to_string(list.OlderDay) + " to " + std::to_string(list.NewerDay);
    // Works on a copy, so the list keeps its own counts: 1 listed and 2 listed again become "3
    // listed".
    ChangeCounts merged = list.Counts;
    merged.Listed += merged.Relisted;
    merged.Relisted = 0;
    const std::string forms[] = {
        " What changed from " + list.OlderName + " to " + list.NewerName + ": " + CountsText(list.Counts, true) + " ",
        " " + list.OlderName + " to " + list.NewerName + ": " + CountsText(list.Counts, false) + " ",
        " " + days + ": " + CountsText(list.Counts, false) + " ",
        " " + days + ": " + CountsText(merged, false) + " ",
    };
    for (const std::string& form : forms)
        if (form.size() <= width) return form;
    return forms[3].substr(0, width);
}

const HistoryNetwork* HistoryNetworkAt(const HistoryView& view, std::uint8_t position) {
    // Bound by reference, since the returned pointer must point into the view; it holds only while
    // Networks stays unchanged.
    for (const HistoryNetwork& n : view.Directory.Networks)
        if (n.Position == position) return &n;
    return nullptr;
}

std::size_t HeldIssueOfFile(const HistoryNetwork& network, std::string_view path) {
    std::vector<const HistoryIssue*> held = HeldIssues(network);
    // Counts down, so the highest held number wins when two issues share a path.
    for (std::size_t i = held.size(); i-- > 0;)
        if (held[i]->Path == path) return i;
    return NoIssue;
}

}  // namespace orblex
