// The browser: a modal full-screen lookup over the compiled index.
#pragma once

#include <cstdint>

#include "text/bounded_text.h"

void BrowseNodelist(std::uint16_t StartZone, std::uint16_t StartNet, BoundedText<50>& PickedName,
                    BoundedText<30>& PickedAddress);
