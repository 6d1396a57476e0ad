// Drawing, moving and sorting the loaded level in the list area of the
// browser window (window rows 6 onwards, one entry per row).
#pragma once

#include <cstdint>
#include <functional>

#include "catalog/levels.h"
#include "catalog/sort.h"
#include "text/bounded_text.h"

namespace orblex {

struct ListView {
    std::int32_t CurrentIndex = 1;
    std::int32_t CursorRow = 1;
    std::uint8_t PageSize = 18;
    std::uint8_t SortMode = 1;
    std::uint16_t BrowsedNet = 0;
    EntryList* List = nullptr;
    // The text of a row on a level that lays out its own rows (the search
    // results); unset, EntryRowText.
    std::function<Text(const BrowserEntry&)> RowText;
};

// The text of one row before blank-filling: a blank, the number in six
// columns, the sysop and system names, a blank and the kind's tag.
Text EntryRowText(const ListView& view, const BrowserEntry& entry);
// The tag of the entry's kind, e.g. "(NC280)", "(Hub)"; empty for a node.
BoundedText<10> EntryTag(const ListView& view, const BrowserEntry& entry);
void DrawEntryLine(ListView& view, std::uint8_t pageRow, std::uint32_t entryNumber);
void DrawBar(ListView& view);
void DrawPage(ListView& view);
void LineUp(ListView& view);
void LineDown(ListView& view);
void PageUp(ListView& view);
void PageDown(ListView& view);
void GoHome(ListView& view);
void GoEnd(ListView& view);

}  // namespace orblex
