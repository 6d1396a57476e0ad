// What changed between two issues of a network as the rows of a list, for
// the browser's level of changes: the changes by address, a heading row
// before each net's, each row in the words of --changes; and the title
// that names the two issues and the counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "history/history_query.h"
#include "history/history_words.h"

namespace orblex {

struct ConfigState;

struct ChangeListRow {
    bool NetHeading = false;
    NodeAddress Address;          // a heading's: the net (node 0)
    HistoryChange Change = HistoryChange::Listed;
    std::string Text;             // UTF-8: "Net 1:100", "  1:100/3   changed   sysop: ..."
    std::string Detail;           // of a change: ChangeDetail
    std::string Line;             // the entry's line after the change, or before a removal
};

struct ChangeList {
    std::uint8_t Position = 0;    // the network's NODELIST line
    std::size_t Older = NoIssue;  // held numbers (HeldIssues) of the two issues
    std::size_t Newer = 0;
    std::string OlderName;        // IssueName ("first issue" without an older one)
    std::string NewerName;
    std::uint16_t OlderDay = 0;   // their day numbers (the older's 0 without one)
    std::uint16_t NewerDay = 0;
    ChangeCounts Counts;
    std::vector<ChangeListRow> Rows;
};

ChangeList ListChanges(const ConfigState& config, const HistoryView& view, const HistoryNetwork& network,
                       std::size_t older, std::size_t newer);

// The list's title in at most `width` columns, the longest form that fits:
// " What changed from <older> to <newer>: <counts> ", then without the
// counts that are 0, then the day numbers alone (" day 40 to 47: ..."),
// then those with the entries listed again counted as listed, then that
// cut.
std::string ChangeListTitle(const ChangeList& list, std::size_t width);

// The network of the NODELIST line at `position` in the history; nullptr
// when it has none.
const HistoryNetwork* HistoryNetworkAt(const HistoryView& view, std::uint8_t position);
// The held issue of the network whose file is `path` (NoIssue when none).
std::size_t HeldIssueOfFile(const HistoryNetwork& network, std::string_view path);

}  // namespace orblex
