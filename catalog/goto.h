// Going to an entry: where the browser stands to show an entry found by
// its address (G, `orblex ADDRESS`) or by a search (Right on a result),
// and what G makes of a typed text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/search.h"

namespace orblex {

// A level of the browser and the entry the bar goes on.
struct BrowserPlace {
    std::uint8_t Level = 2;          // 2 the regions and nets of a zone, 3 the nodes of a net
    std::uint16_t Zone = 0;
    std::uint8_t FileNumber = 0;     // the nodelist the level comes from
    std::int32_t ZoneOffset = -1;    // the zone's line; -1 for a zone without one (a list's records before its first zone)
    std::uint16_t Net = 0;           // level 3: the net and its line
    std::int32_t NetOffset = 0;
    std::int32_t EntryOffset = 0;    // the line of the entry under the bar
};

// The place of a found entry, from the records of its nodelist (the last
// zone, region or net record at or before its line): with zoneLevel the
// nets of its zone, else the nodes of its net, the bar on the entry. False
// when no record stands at or before the line.
bool PlaceOfEntry(const FoundEntry& entry, bool zoneLevel, const std::vector<ContextRecord>& records,
                  BrowserPlace& place);
// The same, reading the records from the index.
bool PlaceOfFoundEntry(const ConfigState& config, const FoundEntry& entry, bool zoneLevel, BrowserPlace& place);

// Where the browser stands when G is pressed: the level (1 the zones, 2 the
// nets of Zone, 3 the nodes of Zone:Net; any other level gives no zone or
// net to the short forms) and the nodelist browsed (0: none, or the nets
// of a zone gathered from every nodelist).
struct GotoContext {
    std::uint8_t Level = 1;
    std::uint16_t Zone = 0;
    std::uint16_t Net = 0;
    std::uint8_t FileNumber = 0;
};

// What G makes of a text: the place to go to, or the message that says why
// there is none (a text that is no address, a short form where the browser
// stands in no zone or net, an address the index does not hold). "zone:"
// goes to the nets of the zone; every other form to the nodes of the net
// with the bar on the entry. Of entries with one address (a zone in two
// nodelists) the first in the index is taken. A full form without a
// domain may be found in any nodelist, with one in that network's; a short
// form is looked for in the nodelist browsed only, never in another that
// holds the same zone (another issue, another network), and a point of it
// also in the pointlists of its network (the nodelists of the same domain
// without a zone line). A short form's domain must be the one of the
// nodelist browsed.
struct GotoAnswer {
    bool Found = false;
    BrowserPlace Place;
    std::string Message;
};
GotoAnswer ResolveGoto(const ConfigState& config, std::string_view text, const GotoContext& context);

// A typed text for a message: at most 40 characters, longer ones cut with
// "..." after the first 37.
std::string ShownText(std::string_view text);

}  // namespace orblex
