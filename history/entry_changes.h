// What changed between two lines of one address: the fields as --lookup
// --json names them (system, location, sysop, phone, speed, flags, kind),
// each with its old and new value. Two lines that differ only in the order
// of their flags, or the letter case of their keyword, hold the same entry.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orblex {

struct FieldChange {
    std::string_view Field;              // "system", ..., "flags", "kind"
    std::string Old, New;                // as the lines write them ("_" kept); the kind's word; the flags joined by ","
    std::vector<std::string> Added;      // flags only: each flag added
    std::vector<std::string> Removed;    // and each taken away
};

std::vector<FieldChange> ChangedFields(std::string_view oldLine, std::string_view newLine);
// Whether the two lines hold different entries (ChangedFields not empty),
// told at once when their bytes are equal.
bool EntriesDiffer(std::string_view oldLine, std::string_view newLine);
// The kind's word of a line's keyword: Zone, Region, Net, Hub, Pvt, Hold,
// Down, Boss or Node (Point for a line of that keyword).
std::string_view LineKindWord(std::string_view line);

}  // namespace orblex
