// The order of a level's entries: by number, by sysop name or by system name.
#pragma once

#include <cstdint>

#include "catalog/levels.h"

namespace orblex {

// Sorts entries first..last on the key of the mode: 1 number, 2 sysop
// name, 3 system name (names upper-cased, compared byte by byte, a prefix
// before the longer name). The sort is stable: entries with equal keys
// keep the order they had, which after a load is the order of the
// nodelists.
void SortList(EntryList& list, std::uint8_t mode, std::uint32_t first, std::uint32_t last);

}  // namespace orblex
