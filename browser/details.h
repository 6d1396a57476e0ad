// The highlighted entry's address and its detail rows.
#pragma once

#include <cstdint>

#include "browser/list_view.h"
#include "text/bounded_text.h"

BoundedText<50> ComposeAddress(std::uint8_t level, std::uint16_t zone, std::uint16_t net, EntryList& list,
                               std::int16_t currentIndex);
void ShowDetails(const BrowserEntry& entry);
