#include "browser/list_view.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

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

std::uint32_t CountOf(const ListView& view) { return view.List ? view.List->Count : 0; }

// The key of an entry under a name sort: the name upper-cased byte by
// byte under the country case mapping, taken once per entry. Keys compare
// byte by byte, a prefix before the longer name.
struct NameKey {
    std::uint8_t Length = 0;
    char Bytes[33] = {};
};

NameKey MakeNameKey(std::string_view name) {
    NameKey key;
    key.Length = static_cast<std::uint8_t>(name.size() < sizeof key.Bytes ? name.size() : sizeof key.Bytes);
    for (std::size_t i = 0; i < key.Length; ++i)
        key.Bytes[i] = static_cast<char>(UpcaseChar(static_cast<std::uint8_t>(name[i])));
    return key;
}

bool NameKeyLess(const NameKey& a, const NameKey& b) {
    std::size_t n = a.Length < b.Length ? a.Length : b.Length;
    int c = std::memcmp(a.Bytes, b.Bytes, n);
    if (c != 0) return c < 0;
    return a.Length < b.Length;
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

void SortList(EntryList& list, std::uint8_t mode, std::uint32_t first, std::uint32_t last) {
    if (first < 1 || last <= first) return;
    if (last > list.Entries.size()) list.Entries.resize(last);
    const std::size_t n = last - first + 1;
    BrowserEntry* range = list.Entries.data() + (first - 1);
    // The positions are sorted on keys taken once, and the entries then
    // moved to their places in one pass.
    std::vector<std::uint32_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(i);
    if (mode == 2 || mode == 3) {
        std::vector<NameKey> keys(n);
        for (std::size_t i = 0; i < n; ++i)
            keys[i] = MakeNameKey(mode == 2 ? range[i].SysopName.view() : range[i].SystemName.view());
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return NameKeyLess(keys[a], keys[b]); });
    } else {
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return range[a].Number < range[b].Number; });
    }
    std::vector<BrowserEntry> sorted;
    sorted.reserve(n);
    for (std::uint32_t i : order) sorted.push_back(range[i]);
    std::copy(sorted.begin(), sorted.end(), range);
}

void DrawEntryLine(ListView& view, std::uint8_t pageRow, std::uint32_t entryNumber) {
    TextAttribute = NodelistConfig.WindowColour;
    Text row = PadRight(EntryRowText(view, (*view.List)[entryNumber]), RowWidth());
    WriteAt(1, static_cast<std::uint8_t>(pageRow + ListTopOffset), row);
}

void DrawBar(ListView& view) {
    std::uint8_t y = static_cast<std::uint8_t>(view.CursorRow + ListTopOffset);
    FillAttr(1, y, RowWidth(), y, NodelistConfig.BarColour);
}

void DrawPage(ListView& view) {
    std::uint32_t count = CountOf(view);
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
        std::int64_t i = static_cast<std::int64_t>(view.CurrentIndex) - view.CursorRow + r;
        if (count > 0 && i <= static_cast<std::int64_t>(count)) {
            DrawEntryLine(view, static_cast<std::uint8_t>(r), static_cast<std::uint32_t>(i));
        } else {
            WriteAtAttr(1, static_cast<std::uint8_t>(r + ListTopOffset), NodelistConfig.WindowColour,
                        CharStr(' ', RowWidth()));
        }
    }
    DrawBar(view);
}

void LineUp(ListView& view) {
    if (view.CursorRow > 1) {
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
    view.CurrentIndex = view.PageSize < view.CurrentIndex ? view.CurrentIndex - view.PageSize : 1;
    view.CursorRow = 1;
    DrawPage(view);
}

void PageDown(ListView& view) {
    std::int64_t count = CountOf(view);
    if (view.CurrentIndex >= count) return;
    std::int64_t index = static_cast<std::int64_t>(view.CurrentIndex) + view.PageSize;
    view.CurrentIndex = static_cast<std::int32_t>(index < count ? index : count);
    view.CursorRow = static_cast<std::int32_t>(view.PageSize < count ? view.PageSize : count);
    DrawPage(view);
}

void GoHome(ListView& view) {
    if (view.CurrentIndex <= 1) return;
    view.CurrentIndex = 1;
    DrawPage(view);
}

void GoEnd(ListView& view) {
    std::int64_t count = CountOf(view);
    if (view.CurrentIndex >= count) return;
    view.CursorRow = static_cast<std::int32_t>(view.PageSize < count ? view.PageSize : count);
    view.CurrentIndex = static_cast<std::int32_t>(count);
    DrawPage(view);
}
