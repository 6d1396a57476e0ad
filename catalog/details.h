// What the catalog tells of one entry beside its names: its address at the
// level it is shown on, and the detail rows read from its line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "catalog/levels.h"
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
// The text added to a location for a telephone field of a nodelist of
// the given date (as NumberCountry takes it: "Germany " for 49-30-...,
// "Canada" for 1-416-..., "Czechoslovakia" for 42-7-... in a list of
// 1992), or empty when no code of one to three digits stands before the
// field's first "-" ("-Unpublished-"). A description of the table is cut
// before its first "/".
BoundedText<40> TelephoneCountry(std::string_view telephone, std::uint32_t listDate);
// The date of the configured nodelist's issue from its first line, as
// NodelistHeader's DateNumber (19961227); 0 when it names none or cannot be
// read.
std::uint32_t NodelistDateNumber(const ConfigState& config, std::uint8_t fileNumber);

// The four detail rows of an entry: the location (with the country of
// the telephone prefix), the telephone, the speed and the flags, each
// flag followed by a blank, as many as begin within `width` characters.
struct EntryDetails {
    Text Location;
    Text Telephone;
    Text Speed;
    Text Flags;
    CodePage Page = CodePage::Cp437;   // the code page of the four rows
};
// What a wide list row shows of an entry beyond the names the entry keeps:
// the system name at its widest, the location ("_" as blanks) and the
// telephone, cut to their widest columns. The capacities are those widths.
using WideSystemText = BoundedText<34>;
using LocationText = BoundedText<24>;
using TelephoneText = BoundedText<16>;
struct EntryColumns {
    WideSystemText System;
    LocationText Location;
    TelephoneText Telephone;
};
// The columns of the entry, from its line in the session's mapping of its
// nodelist (SessionNodelistBytes; outside a session the file is mapped
// for the call). The system name is the entry's own unless it filled its
// 28 characters, when the line gives the rest; an entry without a line of
// its own (a zone 0 entry, a line the index no longer names) or whose
// nodelist cannot be read has its own system name and nothing else.
EntryColumns ReadEntryColumns(const ConfigState& config, const BrowserEntry& entry);
// Reads the entry's line again into `details`. False when the nodelist
// cannot be opened (the rows are then empty).
bool ReadEntryDetails(const ConfigState& config, const BrowserEntry& entry, std::size_t width, EntryDetails& details);

}  // namespace orblex
