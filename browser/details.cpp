#include "browser/details.h"

#include <algorithm>

#include "nodelist/config.h"
#include "screen/primitives.h"
#include "screen/video.h"
#include "text/strings.h"

namespace orblex {

namespace {
void WriteDetailRow(std::uint8_t row, std::string_view text) {
    std::uint8_t width = static_cast<std::uint8_t>(Video().ScreenCols - 4);
    Text shown = text.substr(0, width);
    WriteAtAttr(2, row, Config().NodelistConfig.WindowColour, PadRight(shown, width));
}
}  // namespace

void ShowDetails(const ConfigState& config, const BrowserEntry& entry) {
    EntryDetails details;
    if (!ReadEntryDetails(config, entry, static_cast<std::size_t>(Video().ScreenCols - 4), details)) return;
    WriteDetailRow(1, details.Location);
    WriteDetailRow(2, details.Telephone);
    WriteDetailRow(3, details.Speed);
    WriteDetailRow(4, details.Flags);
}

}  // namespace orblex
