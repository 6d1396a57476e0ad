// The highlighted entry's address and its four detail rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "browser/list_view.h"
#include "catalog/details.h"
#include "text/bounded_text.h"

namespace orblex {

// Reads the entry's line again and writes location (with the country of
// the telephone prefix), telephone, speed and flags on window rows 1 to 4,
// each as wide as the window's inside (ScreenCols - 4).
// Nothing changes when the nodelist cannot be opened.
void ShowDetails(const ConfigState& config, const BrowserEntry& entry);
// Writes the texts (UTF-8, at most four) on window rows 1 to 4 in the
// page, each cut or blank-filled to the window's inside; a row without a
// text is blank.
void ShowDetailTexts(const std::vector<std::string>& rows, CodePage page);

}  // namespace orblex
