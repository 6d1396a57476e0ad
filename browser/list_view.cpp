/*
 * Draws the list of entries in the window and moves the highlighted bar through it. Row texts are
 * put together from column widths that depend on the screen's width. The movement functions share
 * two positions counted from 1: CurrentIndex, the highlighted entry, and CursorRow, its row on the
 * page, so page row r shows entry CurrentIndex - CursorRow + r. A step inside the page redraws one
 * row and moves the bar; other moves set the positions and leave the rest to DrawPage, which
 * brings them into range.
 */
#include "browser/list_view.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "catalog/kinds.h"
#include "nodelist/config.h"
#include "screen/console.h"
#include "screen/primitives.h"
#include "screen/video.h"
#include "text/case_map.h"
#include "text/strings.h"

namespace orblex {

namespace {
// Page row r stands on window row r + 5, below the details and the separator.
constexpr int ListTopOffset = 5;

std::uint8_t RowWidth() { return static_cast<std::uint8_t>(Video().ScreenCols - 2); }

// A view without a list counts as empty, so DrawPage shows blank rows instead of reading through a
// null pointer.
std::uint32_t CountOf(const ListView& view) { return view.List ? view.List->Count : 0; }

}  // namespace

BoundedText<10> EntryTag(const ListView& view, const BrowserEntry& entry) {
    // Region and net entries numbered 0 are tagged with the net being browsed; the zone tag uses
    // the entry's own number.
    std::uint16_t netNumber = entry.Number != 0 ? entry.Number : view.BrowsedNet;
    Text tag;
    switch (entry.Kind) {
        case EntryKind::Zone:
            tag = "(ZC";
            tag += IntToStr(entry.Number);
            tag += ")";
            break;
        case EntryKind::Region:
            tag = "(RC";
            tag += IntToStr(netNumber);
            tag += ")";
            break;
        case EntryKind::Net:
            tag = "(NC";
            tag += IntToStr(netNumber);
            tag += ")";
            break;
        case EntryKind::Hub:
        case EntryKind::Pvt:
        case EntryKind::Hold:
        case EntryKind::Down:
        case EntryKind::Boss:
            tag = "(";
            tag += KindWord(entry.Kind);
            tag += ")";
            break;
        case EntryKind::Node: break;
    }
    return tag;
}

// Shares out a row's width among its columns. lead is the width the caller has already used after
// the first blank; when the screen or what remains is too narrow, the struct's default widths come
// back with Wide unset.
RowColumns ListRowColumns(int screenCols, std::size_t lead) {
    RowColumns c;
    if (screenCols < WideListScreen) return c;
    // The least a wide row shows; its first columns are the blank, the lead,
    // and a blank after each of the four names but the tag's.
    constexpr std::size_t MinSysop = 20, MinSystem = 28, MinLocation = 14;
    constexpr std::size_t Fixed = 1 + 4 + ListTagWidth;
    const std::size_t row = static_cast<std::size_t>(screenCols - 2);
    const std::size_t least = MinSysop + MinSystem + MinLocation + TelephoneText::Capacity;
    // Tested before the subtraction below, which is unsigned and would wrap. A longer lead can
    // fail here on a screen where a shorter one passes.
    if (row < Fixed + lead + least) return c;
    std::size_t room = row - Fixed - lead - least;
    // Each call takes its share out of room, so the order of the calls is the order of preference.
    // With 5 columns left, a least of 14 and a most of 20 or more, it returns 19 and leaves none.
    // The most must not be below the least, or the difference wraps.
    auto grow = [&room](std::size_t least, std::size_t most) {
        std::size_t more = std::min(room, most - least);
        room -= more;
        return least + more;
    };
    c.Wide = true;
    c.Telephone = TelephoneText::Capacity;
    // Location is filled first, then sysop, and system gets what they leave; columns beyond all
    // three limits stay unused.
    c.Location = grow(MinLocation, LocationText::Capacity);
    c.Sysop = grow(MinSysop, SysopText::Capacity);
    c.System = grow(MinSystem, WideSystemText::Capacity);
    return c;
}

// Adds exactly width columns, cut or blank-filled, so whatever follows lines up from row to row.
void AddListColumn(Text& row, std::string_view text, std::size_t width) {
    std::string_view cut = text.substr(0, width);
    row += cut;
    for (std::size_t i = cut.size(); i < width; ++i) row += ' ';
}

// Adds all that follows the lead, ending with the tag. lead must equal the columns the caller has
// written after the first blank, as the widths are worked out from it. Only the wide form puts a
// blank between the sysop and the system.
void AddEntryColumns(Text& row, const BrowserEntry& entry, const std::function<EntryColumns(const BrowserEntry&)>& columns,
                     std::string_view tag, int screenCols, std::size_t lead) {
    const RowColumns c = ListRowColumns(screenCols, lead);
    AddListColumn(row, entry.SysopName.view(), c.Sysop);
    if (!c.Wide) {
        AddListColumn(row, entry.SystemName.view(), c.System);
    } else {
        EntryColumns wide;
        // The callback supplies the longer texts for wide rows; without one the system name is
        // used and location and telephone stay blank.
        if (columns) {
            wide = columns(entry);
        } else {
            wide.System = entry.SystemName.view();
        }
        row += " ";
        AddListColumn(row, wide.System.view(), c.System);
        row += " ";
        AddListColumn(row, wide.Location.view(), c.Location);
        row += " ";
        AddListColumn(row, wide.Telephone.view(), c.Telephone);
    }
    row += " ";
    row += tag;
}

Text EntryRowText(const ListView& view, const BrowserEntry& entry) {
    Text row = " ";
    AddListColumn(row, IntToStr(entry.Number).view(), 6);
    // The last argument repeats the 6 columns just written for the number, and the two have to
    // change together.
    AddEntryColumns(row, entry, view.Columns, EntryTag(view, entry).view(), Video().ScreenCols, 6);
    return row;
}

// Like EntryRowText, with the issue between the number and the names.
Text ZoneRowText(const ListView& view, const BrowserEntry& entry, std::string_view issue) {
    Text row = " ";
    AddListColumn(row, IntToStr(entry.Number).view(), 6);
    // The date stays whole: a domain too long for the column gives way.
    std::string shown(issue);
    // The text from the last blank on is kept and the part before it cut. Were the width 12,
    // "longdomainname 123" would keep " 123" and 8 characters of the domain: "longdoma 123".
    // Without a blank the text is simply cut at the width.
    if (shown.size() > ZoneIssueWidth) {
        std::size_t blank = shown.rfind(' ');
        std::string date = blank == std::string::npos ? std::string() : shown.substr(blank);
        shown = shown.substr(0, ZoneIssueWidth > date.size() ? ZoneIssueWidth - date.size() : 0) + date;
    }
    // The extra column keeps a blank between a full-width issue and the sysop.
    AddListColumn(row, shown, ZoneIssueWidth + 1);
    constexpr std::size_t lead = 6 + ZoneIssueWidth + 1;
    const int cols = Video().ScreenCols;
    // Asked again with the longer lead, since the issue can leave too little room for the wide
    // form.
    if (ListRowColumns(cols, lead).Wide) {
        AddEntryColumns(row, entry, view.Columns, EntryTag(view, entry).view(), cols, lead);
        return row;
    }
    // The room the issue takes is taken from the names, half from each.
    const RowColumns c = ListRowColumns(cols, 6);
    // The two halves round differently so that they always add up to ZoneIssueWidth + 1: a width
    // of 10 takes 5 and 6, a width of 11 takes 6 and 6. The tag thus keeps the column it would
    // have without the issue.
    AddListColumn(row, entry.SysopName.view(), c.Sysop - (ZoneIssueWidth + 1) / 2);
    AddListColumn(row, entry.SystemName.view(), c.System - (ZoneIssueWidth + 2) / 2);
    row += " ";
    row += EntryTag(view, entry);
    return row;
}

// Draws one entry in the window's colour, which also removes the bar from that row. entryNumber
// counts from 1 and must lie within the list; a RowText set in the view takes the place of
// EntryRowText.
void DrawEntryLine(ListView& view, std::uint8_t pageRow, std::uint32_t entryNumber) {
    TextConsole().TextAttribute = Config().NodelistConfig.WindowColour;
    const BrowserEntry& entry = (*view.List)[entryNumber];
    Text row = PadRight(view.RowText ? view.RowText(entry) : EntryRowText(view, entry), RowWidth());
    WriteAtInPage(1, static_cast<std::uint8_t>(pageRow + ListTopOffset), row.view(), entry.Page);
}

// Only the colour changes, so the row's text has to be on the screen already.
void DrawBar(ListView& view) {
    std::uint8_t y = static_cast<std::uint8_t>(view.CursorRow + ListTopOffset);
    FillAttr(1, y, RowWidth(), y, Config().NodelistConfig.BarColour);
}

// Redraws all rows of the page after bringing both positions into range, so callers may leave them
// out of step.
void DrawPage(ListView& view) {
    std::uint32_t count = CountOf(view);
    // The upper limit comes before the lower one, so an empty list ends with index 1 rather than
    // 0.
    if (view.CurrentIndex > static_cast<std::int64_t>(count)) view.CurrentIndex = static_cast<std::int32_t>(count);
    if (view.CurrentIndex < 1) view.CurrentIndex = 1;
    // Both limits hold afterwards: a row past the page would put the bar
    // below the list area.
    if (view.CursorRow > view.CurrentIndex) view.CursorRow = view.CurrentIndex;
    if (view.CursorRow > view.PageSize) view.CursorRow = view.PageSize;
    if (view.CursorRow < 1) view.CursorRow = 1;
    // An empty list shows blank rows: the rows of the level shown before
    // would otherwise stand under the bar as if they could be picked.
    for (int r = 1; r <= view.PageSize; ++r) {
        // Entry 12 on row 4 puts entry 9 on row 1. Since CursorRow is at most CurrentIndex, the
        // result is never below 1 and only the upper end needs a test.
        std::int64_t i = static_cast<std::int64_t>(view.CurrentIndex) - view.CursorRow + r;
        if (count > 0 && i <= static_cast<std::int64_t>(count)) {
            DrawEntryLine(view, static_cast<std::uint8_t>(r), static_cast<std::uint32_t>(i));
        } else {
            WriteAtAttr(1, static_cast<std::uint8_t>(r + ListTopOffset), Config().NodelistConfig.WindowColour,
                        CharStr(' ', RowWidth()));
        }
    }
    // Comes last, as drawing the row would paint over the bar.
    DrawBar(view);
}

// Inside the page only two rows change; from the top row the bar stays and the entries move down
// by one, which takes a full redraw.
void LineUp(ListView& view) {
    if (view.CursorRow > 1) {
        // The old row is restored while both positions still point to it; after the decrements the
        // bar would remain there.
        DrawEntryLine(view, static_cast<std::uint8_t>(view.CursorRow), static_cast<std::uint32_t>(view.CurrentIndex));
        --view.CursorRow;
        --view.CurrentIndex;
        DrawBar(view);
    } else if (view.CurrentIndex > 1) {
        --view.CurrentIndex;
        DrawPage(view);
    }
}

void LineDown(ListView& view) {
    // Covers the last entry and the empty list, so the row drawn next always has an entry.
    if (view.CurrentIndex >= static_cast<std::int64_t>(CountOf(view))) return;
    DrawEntryLine(view, static_cast<std::uint8_t>(view.CursorRow), static_cast<std::uint32_t>(view.CurrentIndex));
    if (view.CursorRow < view.PageSize) {
        ++view.CursorRow;
        ++view.CurrentIndex;
        DrawBar(view);
    } else {
        ++view.CurrentIndex;
        DrawPage(view);
    }
}

void PageUp(ListView& view) {
    if (view.CurrentIndex <= 1) return;
    // On a page of 20, entry 45 leads to 25 and the rows show 25 to 44; from entry 15 the move
    // stops at 1.
    view.CurrentIndex = view.PageSize < view.CurrentIndex ? view.CurrentIndex - view.PageSize : 1;
    view.CursorRow = 1;
    DrawPage(view);
}

void PageDown(ListView& view) {
    std::int64_t count = CountOf(view);
    if (view.CurrentIndex >= count) return;
    // The sum is made in 64 bits, so it cannot overflow before it is limited to the count.
    std::int64_t index = static_cast<std::int64_t>(view.CurrentIndex) + view.PageSize;
    view.CurrentIndex = static_cast<std::int32_t>(index < count ? index : count);
    // The bar goes to the bottom row, or to the last entry's row in a list shorter than the page.
    // On a page of 20, entry 5 of 50 leads to 25 with 6 to 25 shown; entry 40 leads to 50 with 31
    // to 50 shown.
    view.CursorRow = static_cast<std::int32_t>(view.PageSize < count ? view.PageSize : count);
    DrawPage(view);
}

void GoHome(ListView& view) {
    if (view.CurrentIndex <= 1) return;
    // CursorRow needs no change here: DrawPage lowers it to CurrentIndex, which puts the bar on
    // row 1.
    view.CurrentIndex = 1;
    DrawPage(view);
}

void GoEnd(ListView& view) {
    std::int64_t count = CountOf(view);
    if (view.CurrentIndex >= count) return;
    // Placing the last entry on the lowest row it can take fills the page: 50 entries on a page of
    // 20 show 31 to 50, and 7 entries stand on rows 1 to 7.
    view.CursorRow = static_cast<std::int32_t>(view.PageSize < count ? view.PageSize : count);
    view.CurrentIndex = static_cast<std::int32_t>(count);
    DrawPage(view);
}

}  // namespace orblex
