// The browser: a modal full-screen lookup over the compiled index. It
// opens at the zone list, or at the nodes of StartZone:StartNet when both
// are given and the index holds that net; Enter picks the highlighted
// entry (its sysop name and address), Esc or Alt-X leave with both results
// empty. With too little memory it returns at once and changes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/bounded_text.h"

namespace orblex {

struct ConfigState;

// The free block the browser needs: its list and index buffer and 4,096
// bytes to spare.
constexpr std::size_t BrowserMemoryNeeded = 74336;

// The member initialisers are the start state.
struct BrowserState {
    // The compile the browser runs when a line it reads is not the one the
    // index names. The browser knows no compiler: the program sets it to the
    // compile window's CompileNodelists before browsing; tests put their own
    // in its place. Unset, the index is not compiled again. It is given the
    // configuration the browser was opened with.
    void (*BrowserCompile)(const ConfigState& config, bool Force) = nullptr;
};
extern BrowserState TheBrowser;
inline BrowserState& Browsing() { return TheBrowser; }

// The browser reads the index and the nodelists of the configuration it
// is given (the screen's colours still come from the program's one).
void BrowseNodelist(const ConfigState& config, std::uint16_t StartZone, std::uint16_t StartNet,
                    BoundedText<50>& PickedName, std::string& PickedAddress);
// The browser opened at a typed address (zone:net/node.point, zone:net or
// zone:) as G goes there; at an address the index does not hold it stays
// at the zone list and says so in a message box.
void BrowseNodelistAt(const ConfigState& config, std::string_view StartAddress, BoundedText<50>& PickedName,
                      std::string& PickedAddress);

}  // namespace orblex
