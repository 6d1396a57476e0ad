#include "browser/list_view.h"

#include <cstring>
#include <utility>

#include "driver/config.h"
#include "screen/console.h"
#include "screen/primitives.h"
#include "screen/video.h"
#include "text/case_map.h"
#include "text/strings.h"

namespace {
// Page row r stands on window row r + 5, below the details and the separator.
constexpr int ListTopOffset = 5;

std::uint8_t RowWidth() { return static_cast<std::uint8_t>(ScreenCols - 2); }

std::uint16_t CountOf(const ListView& view) { return view.List ? view.List->Count : 0; }

// Byte-wise comparison of the upper-cased forms of two names, a prefix
// before the longer name. The forms are taken one character at a time:
// the sort compares names several thousand times, and most pairs differ
// within their first characters.
int CompareUpcased(std::string_view a, std::string_view b) {
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t x = UpcaseChar(static_cast<std::uint8_t>(a[i]));
        std::uint8_t y = UpcaseChar(static_cast<std::uint8_t>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

// The key of entry a is strictly greater than that of entry b. Name keys
// are the upper-cased names, formed anew at each comparison.
bool KeyGreater(const BrowserEntry& a, const BrowserEntry& b, std::uint8_t mode) {
    switch (mode) {
        case 2:
            return CompareUpcased(a.SysopName.view(), b.SysopName.view()) > 0;
        case 3:
            return CompareUpcased(a.SystemName.view(), b.SystemName.view()) > 0;
        default:
            return a.Number > b.Number;
    }
}
}  // namespace

BoundedText<10> EntryTag(const ListView& view, const BrowserEntry& entry) {
    std::uint16_t netNumber = entry.Number != 0 ? entry.Number : view.BrowsedNet;
    Text tag;
    switch (entry.Kind) {
        case KindZone:
            tag = "(ZC";
            tag += IntToStr(entry.Number);
            tag += ")";
            break;
        case KindRegion:
            tag = "(RC";
            tag += IntToStr(netNumber);
            tag += ")";
            break;
        case KindNet:
            tag = "(NC";
            tag += IntToStr(netNumber);
            tag += ")";
            break;
        case KindHub: tag = "(Hub)"; break;
        case KindPvt: tag = "(Pvt)"; break;
        case KindHold: tag = "(Hold)"; break;
        case KindDown: tag = "(Down)"; break;
        case KindBoss: tag = "(Boss)"; break;
        default: break;
    }
    return tag;
}

Text EntryRowText(const ListView& view, const BrowserEntry& entry) {
    Text row = " ";
    row += PadRight(IntToStr(entry.Number), 6);
    row += PadRight(entry.SysopName, 33);
    row += PadRight(entry.SystemName, 28);
    row += " ";
    row += EntryTag(view, entry);
    return row;
}

void SortList(EntryList& list, std::uint8_t mode, std::uint16_t first, std::uint16_t last) {
    int n = static_cast<int>(last) - static_cast<int>(first) + 1;
    int gap = (static_cast<int>(last) - static_cast<int>(first)) / 2;
    if (gap == 0 && n == 2) gap = 1;
    // Position p (1-based within the range) is entry first + p - 1.
    auto at = [&](int p) -> BrowserEntry& { return list[static_cast<std::uint16_t>(first + p - 1)]; };
    while (gap > 0) {
        for (int i = gap + 1; i <= n; ++i) {
            int j = i - gap;
            while (j > 0) {
                int k = j + gap;
                if (KeyGreater(at(j), at(k), mode)) {
                    BrowserEntry temporary = at(j);
                    at(j) = at(k);
                    at(k) = temporary;
                    j -= gap;
                } else {
                    j = 0;
                }
            }
        }
        gap /= 2;
    }
}

void DrawEntryLine(ListView& view, std::uint8_t pageRow, std::uint16_t entryNumber) {
    TextAttribute = NodelistConfig.WindowColour;
    Text row = PadRight(EntryRowText(view, (*view.List)[entryNumber]), RowWidth());
    WriteAt(1, static_cast<std::uint8_t>(pageRow + ListTopOffset), row);
}

void DrawBar(ListView& view) {
    std::uint8_t y = static_cast<std::uint8_t>(view.CursorRow + ListTopOffset);
    FillAttr(1, y, RowWidth(), y, NodelistConfig.BarColour);
}

void DrawPage(ListView& view) {
    std::uint16_t count = CountOf(view);
    if (view.CurrentIndex > static_cast<int>(count)) view.CurrentIndex = static_cast<std::int16_t>(count);
    if (view.CurrentIndex < 1) view.CurrentIndex = 1;
    // Both limits hold afterwards: a row past the page would put the bar
    // below the list area.
    if (view.CursorRow > view.CurrentIndex) view.CursorRow = view.CurrentIndex;
    if (view.CursorRow > view.PageSize) view.CursorRow = view.PageSize;
    if (view.CursorRow < 1) view.CursorRow = 1;
    // An empty list shows blank rows: the rows of the level shown before
    // would otherwise stand under the bar as if they could be picked.
    for (int r = 1; r <= view.PageSize; ++r) {
        int i = view.CurrentIndex - view.CursorRow + r;
        if (count > 0 && i <= static_cast<int>(count)) {
            DrawEntryLine(view, static_cast<std::uint8_t>(r), static_cast<std::uint16_t>(i));
        } else {
            WriteAtAttr(1, static_cast<std::uint8_t>(r + ListTopOffset), NodelistConfig.WindowColour,
                        CharStr(' ', RowWidth()));
        }
    }
    DrawBar(view);
}

void LineUp(ListView& view) {
    if (view.CursorRow > 1) {
        DrawEntryLine(view, static_cast<std::uint8_t>(view.CursorRow), static_cast<std::uint16_t>(view.CurrentIndex));
        --view.CursorRow;
        --view.CurrentIndex;
        DrawBar(view);
    } else if (view.CurrentIndex > 1) {
        --view.CurrentIndex;
        DrawPage(view);
    }
}

void LineDown(ListView& view) {
    if (view.CurrentIndex >= static_cast<int>(CountOf(view))) return;
    DrawEntryLine(view, static_cast<std::uint8_t>(view.CursorRow), static_cast<std::uint16_t>(view.CurrentIndex));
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
    view.CurrentIndex = view.PageSize < view.CurrentIndex
                            ? static_cast<std::int16_t>(view.CurrentIndex - view.PageSize)
                            : std::int16_t{1};
    view.CursorRow = 1;
    DrawPage(view);
}

void PageDown(ListView& view) {
    int count = CountOf(view);
    if (view.CurrentIndex >= count) return;
    int index = view.CurrentIndex + view.PageSize;
    view.CurrentIndex = static_cast<std::int16_t>(index < count ? index : count);
    view.CursorRow = static_cast<std::int16_t>(view.PageSize < count ? view.PageSize : count);
    DrawPage(view);
}

void GoHome(ListView& view) {
    if (view.CurrentIndex <= 1) return;
    view.CurrentIndex = 1;
    DrawPage(view);
}

void GoEnd(ListView& view) {
    int count = CountOf(view);
    if (view.CurrentIndex >= count) return;
    view.CursorRow = static_cast<std::int16_t>(view.PageSize < count ? view.PageSize : count);
    view.CurrentIndex = static_cast<std::int16_t>(count);
    DrawPage(view);
}
