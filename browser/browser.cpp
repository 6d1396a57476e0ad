// Placeholder until the browser lands; replaced by its real implementation.
#include "browser/browser.h"

void BrowseNodelist(std::uint16_t, std::uint16_t, BoundedText<50>& PickedName, BoundedText<30>& PickedAddress) {
    PickedName.clear();
    PickedAddress.clear();
}
