// Drawing, moving and sorting the loaded level in the list area of the
// browser window (window rows 6 onwards, one entry per row).
#pragma once

#include <cstdint>
#include <cstddef>
#include <functional>
#include <string_view>

#include "catalog/details.h"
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
    // What a wide row shows beside the names (the browser reads it from the
    // entry's line, ReadEntryColumns); unset, the entry's own names alone.
    std::function<EntryColumns(const BrowserEntry&)> Columns;
};

// A level's list put aside while a level opened from one of its rows is
// shown (the search results, the changes): the list and the bar on it, for
// Left to bring back.
struct ListAside {
    EntryList List;
    std::int32_t CurrentIndex = 1;
    std::int32_t CursorRow = 1;
};

// The columns of a list row. Below WideListScreen columns a row is the
// blank, the lead column (the entry's number in 6, or a search result's
// address), the sysop name in 33 and the system name in 28, a blank and
// the kind's tag. From WideListScreen columns on, where the room is there,
// the row also shows the location and the telephone, each column cut to
// its width and a blank after it, the tag last: the location grows first
// (to its widest column), then the sysop and then the system name.
constexpr int WideListScreen = 100;
constexpr std::size_t ListTagWidth = 9;   // "(NC65535)"
struct RowColumns {
    bool Wide = false;
    std::size_t Sysop = 33;
    std::size_t System = 28;
    std::size_t Location = 0;
    std::size_t Telephone = 0;
};
// The columns on a screen of the given width, after a lead column of the
// given width.
RowColumns ListRowColumns(int screenCols, std::size_t lead);

// The text of one row before blank-filling: a blank, the number in six
// columns, the sysop and system names (from 100 screen columns on also the
// location and the telephone, see ListRowColumns), a blank and the kind's
// tag.
Text EntryRowText(const ListView& view, const BrowserEntry& entry);
// A row of the zone level: the number, then the network and issue of its
// nodelist ("fidonet 2014-05-02", ZoneIssueWidth columns with a blank
// after, a long domain cut before the date), then the names and the tag
// as EntryRowText lays them, the sysop and system names narrower below
// WideListScreen columns.
constexpr std::size_t ZoneIssueWidth = 19;
Text ZoneRowText(const ListView& view, const BrowserEntry& entry, std::string_view issue);
// The tag of an entry: the number of the coordinator's level for a zone,
// region or net ("(ZC2)", "(RC10)", "(NC280)"), the kind's word for a hub,
// a private, held or down node and a boss ("(Hub)", "(Pvt)", "(Boss)"),
// empty for a plain node.
BoundedText<10> EntryTag(const ListView& view, const BrowserEntry& entry);
// The text cut or blank-filled to the width.
void AddListColumn(Text& row, std::string_view text, std::size_t width);
// A row's columns after its lead column, for a screen of the given width:
// the names (and on a wide screen the location and the telephone, from
// `columns`, asked only then), a blank and the tag.
void AddEntryColumns(Text& row, const BrowserEntry& entry, const std::function<EntryColumns(const BrowserEntry&)>& columns,
                     std::string_view tag, int screenCols, std::size_t lead);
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
