// What changed between two issues of a network as a level of the browser
// (W): a heading row for each net, a row for each entry listed, changed,
// removed or listed again, in the words of --changes (history/changes_list);
// and the box that chooses the two issues.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "browser/list_view.h"
#include "catalog/levels.h"
#include "history/changes_list.h"
#include "text/bounded_text.h"

namespace orblex {

struct ChangesLevel {
    ChangeList Changes;
    // The network's issues held, oldest first, as the box names them:
    // "1990-01-05, day 5   NODELIST.005".
    std::vector<std::string> IssueNames;
    // Each row's text as the screen holds it: a byte a character in the
    // page its entry names.
    std::vector<std::string> RowBytes;
    // While a net opened from the changes is shown: their list, the bar on
    // it, and the level (3) that Left goes back to them from (0 at the
    // changes).
    ListAside Aside;
    std::uint8_t ReturnLevel = 0;
};

// The level's entries, one for each row of the changes, in their order:
// a heading is a Net entry, any other row an entry of the kind of its line
// (its names from the line, its number the node's; the row in the page
// of the names); the entry's
// LineOffset numbers its row (from 0), its FileNumber is the network's
// NODELIST line.
void FillChangesList(const ConfigState& config, ChangesLevel& level, EntryList& list);
// The row an entry of the level stands for; nullptr for none.
const ChangeListRow* ChangeRowOf(const ChangesLevel& level, const BrowserEntry& entry);
// The row's text, as the list draws it.
Text ChangeRowText(const ChangesLevel& level, const BrowserEntry& entry);
// The four detail rows of a row: the address, the change and the two
// issues, then the entry or the fields (wrapped at blanks); of a heading,
// the net and its count of changes. UTF-8.
std::vector<std::string> ChangeDetailRows(const ChangesLevel& level, const BrowserEntry& entry, std::size_t width);

// The box of two issues: the bar on `older`, Enter takes it as the issue
// to compare from, then (the bar on `newer`) Enter takes the one to
// compare with; Esc closes it, nothing chosen. The two are in order
// (older < newer) when it returns true; choosing one issue twice is no
// choice.
bool ChooseTwoIssues(const std::vector<std::string>& issueNames, std::size_t& older, std::size_t& newer);

}  // namespace orblex
