// The results of a search as a level of the browser: one row per entry
// found, its full address in place of its number, sortable like any level
// (by address, sysop name, system name), as long as the results are.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "browser/list_view.h"
#include "catalog/details.h"
#include "catalog/levels.h"
#include "catalog/search.h"
#include "text/bounded_text.h"

namespace orblex {

struct SearchResults {
    std::string Text;                 // what was searched for
    std::vector<FoundEntry> Found;    // by nodelist, then by line
    // The row's columns: the address, the sysop and the system name.
    std::uint8_t AddressWidth = 8;
    std::uint8_t SysopWidth = 33;
    std::uint8_t SystemWidth = 28;
    // While a level opened from the results is shown: their list, the bar
    // on it, and the sort it is in.
    ListAside Aside;
    std::uint8_t SortMode = 1;
};

// The results of the entries found for the text, their rows' columns
// fitted to the longest address and names among them, and their entries
// as the level's list (named from their lines, by address).
SearchResults MakeSearchResults(std::string text, std::vector<FoundEntry> found, EntryList& list);
// The found entry a row of the level stands for (by its nodelist and
// line); nullptr for an entry that is none of the results.
const FoundEntry* ResultOf(const SearchResults& results, const BrowserEntry& entry);
// zone:net/node, with ".point" when there is one.
BoundedText<50> ResultAddress(const SearchResults& results, const BrowserEntry& entry);
// A blank, the address, the sysop and system names and, after a blank,
// the kind's tag; on a wide screen the row of the other levels, the
// address in place of the number (its location and telephone from
// `columns`).
Text ResultRowText(const SearchResults& results, const BrowserEntry& entry,
                   const std::function<EntryColumns(const BrowserEntry&)>& columns = {});
// Sorts the level in the mode of S: 1 by address (zone, net, node, point),
// 2 by sysop name, 3 by system name, as SortList sorts names; entries of
// equal keys keep their order.
void SortResults(const SearchResults& results, EntryList& list, std::uint8_t mode);
// The position (1-based) of the entry of the nodelist and line in the
// list; 1 when it is not there.
std::int32_t PositionOfLine(const EntryList& list, std::uint8_t fileNumber, std::int32_t offset);
// " Search: kracht (7) ", the text cut (and "..." put in) so that the
// title takes at most width columns.
std::string SearchTitle(std::string_view text, std::size_t count, std::size_t width);

}  // namespace orblex
