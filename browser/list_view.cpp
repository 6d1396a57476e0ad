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
// byte by byte, a prefix before the longer name; their first 8 bytes,
// read as one big-endian number, decide most comparisons at once.
struct NameKey {
    std::uint64_t Words[5] = {};   // the 33 bytes, zero-padded, 8 to a word
    std::uint32_t Position = 0;    // in the range before the sort
    std::uint8_t Length = 0;
};

NameKey MakeNameKey(std::string_view name, std::uint32_t position) {
    NameKey key;
    key.Position = position;
    key.Length = static_cast<std::uint8_t>(name.size() < 33 ? name.size() : 33);
    for (std::size_t i = 0; i < key.Length; ++i) {
        std::uint64_t c = UpcaseChar(static_cast<std::uint8_t>(name[i]));
        key.Words[i / 8] |= c << (8 * (7 - i % 8));
    }
    return key;
}

// Name order (zero padding sorts a prefix first, and the lengths part
// names that differ only in trailing zero bytes), equal names in the order
// they had.
bool NameKeyBefore(const NameKey& a, const NameKey& b) {
    for (std::size_t w = 0; w < 5; ++w) {
        if (a.Words[w] != b.Words[w]) return a.Words[w] < b.Words[w];
    }
    if (a.Length != b.Length) return a.Length < b.Length;
    return a.Position < b.Position;
}

// The positions of the range in number order, equal numbers in the order
// they had: a counting sort on the 16-bit numbers.
std::vector<std::uint32_t> NumberOrder(const BrowserEntry* range, std::size_t n) {
    std::vector<std::uint32_t> start(65537, 0);
    for (std::size_t i = 0; i < n; ++i) ++start[range[i].Number + 1u];
    for (std::size_t v = 1; v < start.size(); ++v) start[v] += start[v - 1];
    std::vector<std::uint32_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[start[range[i].Number]++] = static_cast<std::uint32_t>(i);
    return order;
}

std::vector<std::uint32_t> NameOrder(const BrowserEntry* range, std::size_t n, bool sysop) {
    std::vector<NameKey> keys(n);
    for (std::size_t i = 0; i < n; ++i)
        keys[i] = MakeNameKey(sysop ? range[i].SysopName.view() : range[i].SystemName.view(), static_cast<std::uint32_t>(i));
    // The sort moves small items, each a key's first 16 bytes and its
    // position; only items whose 16 bytes are equal look at the rest.
    struct Item {
        std::uint64_t Head;
        std::uint64_t Next;
        std::uint32_t Position;
    };
    std::vector<Item> items(n);
    for (std::size_t i = 0; i < n; ++i) items[i] = {keys[i].Words[0], keys[i].Words[1], static_cast<std::uint32_t>(i)};
    std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        if (a.Head != b.Head) return a.Head < b.Head;
        if (a.Next != b.Next) return a.Next < b.Next;
        return NameKeyBefore(keys[a.Position], keys[b.Position]);
    });
    std::vector<std::uint32_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = items[i].Position;
    return order;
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
    // The order is found on keys taken once, then the entries are moved to
    // their places in one pass.
    std::vector<std::uint32_t> order = mode == 2 || mode == 3 ? NameOrder(range, n, mode == 2) : NumberOrder(range, n);
    // Entry order[p] belongs at position p: each cycle of the permutation
    // is moved round through one temporary entry, in place.
    constexpr std::uint32_t Placed = 0xFFFFFFFF;
    for (std::size_t p = 0; p < n; ++p) {
        if (order[p] == Placed || order[p] == p) continue;
        BrowserEntry temporary = range[p];
        std::size_t at = p;
        for (;;) {
            std::size_t from = order[at];
            order[at] = Placed;
            if (from == p) {
                range[at] = temporary;
                break;
            }
            range[at] = range[from];
            at = from;
        }
    }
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
