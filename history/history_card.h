// The history section of an entry's card, as data: every issue in which
// the entry at the address changed, oldest first, one row each (a change
// of several fields a row for each field), each row named by its issue's
// date and day number. The texts are UTF-8 in the words of --history.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "catalog/card.h"
#include "history/history_query.h"

namespace orblex {

struct ConfigState;

// The section for the address in the network of the NODELIST line at
// `position`: a heading "History" and its rows; one line when the address
// is in no issue held, or was listed in the first one and never changed;
// nothing at all when the network holds no issue.
std::vector<CardLine> HistoryCardLines(const ConfigState& config, const HistoryView& view, std::uint8_t position,
                                       const NodeAddress& address);
// The same from orblex.his, for an address as the browser writes it
// ("1:100/3", "2:5020/1@fidonet"); nothing when there is no history file
// or the address is none.
std::vector<CardLine> EntryHistoryLines(const ConfigState& config, std::uint8_t position, std::string_view address);

}  // namespace orblex
