// A found entry of nodelist 1 as the commands print it, made by hand for
// the driver's tests of the output forms: its line, address, kind and line
// number (7 unless given).
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "catalog/search.h"

inline orblex::FoundEntry EntryOf(std::string line, orblex::NodeAddress address,
                                  orblex::EntryKind kind = orblex::EntryKind::Node, std::uint32_t lineNumber = 7) {
    orblex::FoundEntry e;
    e.Address = address;
    e.Kind = kind;
    e.FileNumber = 1;
    e.LineNumber = lineNumber;
    e.Line = std::move(line);
    return e;
}
