// Drawing, moving and sorting the loaded level.
#pragma once

#include <cstdint>

#include "browser/loaders.h"
#include "text/bounded_text.h"

struct ListView {
    std::int16_t CurrentIndex = 1;
    std::int16_t CursorRow = 1;
    std::uint8_t PageSize = 18;
    std::uint8_t SortMode = 1;
    std::uint16_t BrowsedNet = 0;
    EntryList* List = nullptr;
};

// The text of one row before blank-filling.
Text EntryRowText(const ListView& view, const BrowserEntry& entry);
void SortList(EntryList& list, std::uint8_t mode, std::uint16_t first, std::uint16_t last);
void DrawEntryLine(ListView& view, std::uint8_t pageRow, std::uint16_t entryNumber);
void DrawBar(ListView& view);
void DrawPage(ListView& view);
void LineUp(ListView& view);
void LineDown(ListView& view);
void PageUp(ListView& view);
void PageDown(ListView& view);
void GoHome(ListView& view);
void GoEnd(ListView& view);
