/*
 * Paints the browser's four detail rows, either from an entry's nodelist data or from ready-made
 * UTF-8 texts; both ways end in WriteDetailRow.
 */
#include "browser/details.h"

#include <algorithm>

#include "history/history_words.h"
#include "nodelist/config.h"
#include "screen/console.h"
#include "screen/primitives.h"
#include "screen/video.h"
#include "text/strings.h"

namespace orblex {

namespace {
// Cutting and padding to one width, 76 on 80 columns, makes each row wipe out the text before it.
void WriteDetailRow(std::uint8_t row, std::string_view text, CodePage page) {
    std::uint8_t width = static_cast<std::uint8_t>(Video().ScreenCols - 4);
    Text shown = text.substr(0, width);
    TextConsole().TextAttribute = Config().NodelistConfig.WindowColour;
    WriteAtInPage(2, row, PadRight(shown, width).view(), page);
}
}  // namespace

void ShowDetails(const ConfigState& config, const BrowserEntry& entry) {
    EntryDetails details;
    // When the details can't be read, the rows already on the screen stay.
    if (!ReadEntryDetails(config, entry, static_cast<std::size_t>(Video().ScreenCols - 4), details)) return;
    WriteDetailRow(1, details.Location, details.Page);
    WriteDetailRow(2, details.Telephone, details.Page);
    WriteDetailRow(3, details.Speed, details.Page);
    WriteDetailRow(4, details.Flags, details.Page);
}

void ShowDetailTexts(const std::vector<std::string>& rows, CodePage page) {
    // Rows missing from the vector are painted blank, so an empty one clears all four.
    for (std::uint8_t row = 1; row <= 4; ++row)
        WriteDetailRow(row, row <= rows.size() ? Utf8InPage(rows[row - 1], page) : std::string(), page);
}

}  // namespace orblex
