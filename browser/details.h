// The highlighted entry's address and its four detail rows.
#pragma once

#include <cstdint>

#include "browser/list_view.h"
#include "text/bounded_text.h"

namespace orblex {

// The address of entry currentIndex of the level: zone:net/node at the
// zone and net levels, zone:net/node.point at the node level (the points of
// the boss when the list's first entry carries a boss address). A boss
// whose address gives its zone (a pointlist's Boss line) is shown in that
// zone, whatever zone it was reached through.
// The boss entry of a node level, the net's own line when it carries a
// boss address, wherever a sort has put it: null when the level has none.
const BrowserEntry* LevelBoss(const EntryList& list);

BoundedText<50> ComposeAddress(std::uint8_t level, std::uint16_t zone, std::uint16_t net, EntryList& list,
                               std::int32_t currentIndex);
// Reads the entry's line again and writes location (with the country of
// the telephone prefix), telephone, speed and flags on window rows 1 to 4,
// each as wide as the window's inside (ScreenCols - 4).
// Nothing changes when the nodelist cannot be opened.
void ShowDetails(const BrowserEntry& entry);
// The text added to a location for a telephone field ("Germany " for
// 49-30-...), or empty when the field's first four characters hold no "-"
// or no digit stands before it ("-Unpublished-").
BoundedText<40> TelephoneCountry(std::string_view telephone);

}  // namespace orblex
