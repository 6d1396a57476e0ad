// The fields of one nodelist line: keyword, number, system name, location,
// sysop, telephone, speed and the flags, as the line writes them. The
// fields are views into the line: nothing is cut, whatever its length.
#pragma once

#include <string_view>
#include <vector>

namespace orblex {

struct NodeLineFields {
    std::string_view Keyword;    // "Zone", "Host", "Hub", ...; empty for a plain node
    std::string_view Number;
    std::string_view System;     // names as written, "_" not yet a blank
    std::string_view Location;
    std::string_view Sysop;
    std::string_view Phone;
    std::string_view Speed;
    std::vector<std::string_view> Flags;   // the fields after the speed, empty ones kept
};

// The same fields with the flags left as one text ("CM,XA,V34"), nothing
// allocated: for a pass over many lines.
struct NodeLineHead {
    std::string_view Keyword, Number, System, Location, Sysop, Phone, Speed;
    std::string_view Flags;
    bool HasFlags = false;   // a comma follows the speed (the flags may still be empty)
};

// Splits a line at its commas. A line end (CR, LF) and an end-of-file mark
// (Ctrl-Z) at the end are not part of the last field. False, with the
// fields cleared, for a comment (";" first), an empty line, and a line
// whose first field is longer than any keyword (6 characters): such a line
// is no entry.
bool SplitNodeLine(std::string_view line, NodeLineFields& fields);
bool SplitNodeLineHead(std::string_view line, NodeLineHead& head);

// The flags as one text, as they follow the speed in the line ("CM,XA,V34").
std::string_view FlagsText(std::string_view line);

}  // namespace orblex
