/*
 * Turns the lines found by a search into a list level of their own. The results stay ordered by
 * nodelist and line offset, while the entry list shown is ordered by address or by a sort mode.
 * ResultOf joins the two: it looks an entry's line up among the results to get the address that
 * the entry itself doesn't hold. Column widths are measured once, when the results are made, and
 * each row is then laid out from them.
 */
#include "browser/search_level.h"

#include <algorithm>

#include "browser/list_view.h"
#include "screen/video.h"

namespace orblex {

namespace {
constexpr std::size_t RowWidth = 78;   // the list's width on the 80 columns every screen has

// The order of SearchResults::Found. MakeSearchResults sorts by it and ResultOf searches by it, so
// both must use this same comparison.
bool LineBefore(const FoundEntry& a, std::uint8_t file, std::int32_t offset) {
    return a.FileNumber != file ? a.FileNumber < file : a.LineOffset < offset;
}

// The number a row of the kind stands for: the zone of a zone, the net of
// a region or net, the point of a point, else the node.
std::uint16_t NumberOf(const FoundEntry& f) {
    switch (f.Kind) {
        case EntryKind::Zone: return f.Address.zone;
        case EntryKind::Region:
        case EntryKind::Net: return f.Address.net;
        default: return f.Address.point != 0 ? f.Address.point : f.Address.node;
    }
}

// Zone, net, node and point take 16 bits each, the zone highest, so comparing two keys compares
// the addresses part by part: 1:5000/1 comes before 2:1/1.
std::uint64_t AddressKey(const NodeAddress& a) {
    return static_cast<std::uint64_t>(a.zone) << 48 | static_cast<std::uint64_t>(a.net) << 32 |
           static_cast<std::uint64_t>(a.node) << 16 | a.point;
}

std::size_t Digits(std::uint16_t n) { return n >= 10000 ? 5 : n >= 1000 ? 4 : n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// The length of FormatAddress's text.
std::size_t AddressLength(const NodeAddress& a) {
    // For 2:280/464.1 this is 1 + 1 + 3 + 1 + 3 + 2 = 11. A point of 0 is not written and adds
    // nothing.
    return Digits(a.zone) + 1 + Digits(a.net) + 1 + Digits(a.node) + (a.point != 0 ? 1 + Digits(a.point) : 0);
}

BrowserEntry EntryOf(const FoundEntry& f) {
    BrowserEntry e;
    e.Kind = f.Kind;
    e.FileNumber = f.FileNumber;
    e.LineOffset = f.LineOffset;
    e.Number = NumberOf(f);
    FillEntryNames(e, f.Line, f.Page);
    return e;
}
}  // namespace

SearchResults MakeSearchResults(std::string text, std::vector<FoundEntry> found, EntryList& list) {
    SearchResults r;
    r.Text = std::move(text);
    r.Found = std::move(found);
    auto byLine = [](const FoundEntry& a, const FoundEntry& b) { return LineBefore(a, b.FileNumber, b.LineOffset); };
    // Usually skips the sort when the lines already come in order; the stable sort keeps results
    // for the same line as they were found.
    if (!std::is_sorted(r.Found.begin(), r.Found.end(), byLine)) std::stable_sort(r.Found.begin(), r.Found.end(), byLine);
    ClearEntryList(list);
    list.Entries.reserve(r.Found.size());
    std::size_t address = 0, sysop = 0, system = 0, tag = 0;
    const ListView view;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> keys;
    keys.reserve(r.Found.size());
    bool inOrder = true;
    for (const FoundEntry& f : r.Found) {
        list.Entries.push_back(EntryOf(f));
        const BrowserEntry& e = list.Entries.back();
        address = std::max(address, AddressLength(f.Address));
        sysop = std::max(sysop, e.SysopName.size());
        system = std::max(system, e.SystemName.size());
        if (e.Kind != EntryKind::Node) tag = std::max(tag, EntryTag(view, e).size());
        const std::uint64_t key = AddressKey(f.Address);
        if (!keys.empty() && key < keys.back().first) inOrder = false;
        // The second value is the entry's place in the list. It breaks ties between equal
        // addresses and tells where to fetch the entry from after the keys are sorted.
        keys.emplace_back(key, static_cast<std::uint32_t>(keys.size()));
    }
    list.Count = static_cast<std::uint32_t>(list.Entries.size());
    // By address, equal addresses in the order found.
    if (!inOrder) {
        std::sort(keys.begin(), keys.end());
        std::vector<BrowserEntry> sorted;
        sorted.reserve(list.Count);
        for (const auto& k : keys) sorted.push_back(list.Entries[k.second]);
        list.Entries.swap(sorted);
    }
    // Every address whole and a blank after it; the names as long as the
    // longest of the results needs, up to their full widths; where the row
    // is too short for all, the system name gives way first, then the
    // sysop name, neither below 16 columns.
    std::size_t a = std::clamp<std::size_t>(address + 1, 8, 24);
    std::size_t s = std::clamp<std::size_t>(sysop + 1, 8, 33);
    std::size_t y = std::clamp<std::size_t>(system, 8, 28);
    // The 2 are the leading blank and the one before the tag. With an address column of 12 and a
    // tag of 7, room is 57: names wanting 33 and 28 don't fit, so the system name drops to 24 and
    // the sysop name keeps 33.
    std::size_t room = RowWidth - 2 - a - tag;
    if (s + y > room) y = std::max<std::size_t>(16, room > s ? room - s : 0);
    if (s + y > room) s = std::max<std::size_t>(16, room > y ? room - y : 0);
    r.AddressWidth = static_cast<std::uint8_t>(a);
    r.SysopWidth = static_cast<std::uint8_t>(s);
    r.SystemWidth = static_cast<std::uint8_t>(y);
    return r;
}

// A binary search, valid only while Found keeps its order. It gives the first place not before the
// entry's line, which may be another line, hence the check for equality. The pointer leads into
// Found and lasts only until that changes; null means the entry is not among the results.
const FoundEntry* ResultOf(const SearchResults& results, const BrowserEntry& entry) {
    auto at = std::lower_bound(results.Found.begin(), results.Found.end(), entry,
                               [](const FoundEntry& f, const BrowserEntry& e) {
                                   return LineBefore(f, e.FileNumber, e.LineOffset);
                               });
    if (at == results.Found.end() || at->FileNumber != entry.FileNumber || at->LineOffset != entry.LineOffset)
        return nullptr;
    return &*at;
}

BoundedText<50> ResultAddress(const SearchResults& results, const BrowserEntry& entry) {
    const FoundEntry* f = ResultOf(results, entry);
    return f != nullptr ? BoundedText<50>(FormatAddress(f->Address)) : BoundedText<50>();
}

Text ResultRowText(const SearchResults& results, const BrowserEntry& entry,
                   const std::function<EntryColumns(const BrowserEntry&)>& columns) {
    static const ListView view;
    Text row = " ";
    // An entry without a result has an empty address, and the column is filled with blanks so that
    // the names stay aligned.
    AddListColumn(row, ResultAddress(results, entry).view(), results.AddressWidth);
    // A screen wide enough lays the row out as the other levels do, the
    // address in place of the number.
    if (ListRowColumns(Video().ScreenCols, results.AddressWidth).Wide) {
        AddEntryColumns(row, entry, columns, EntryTag(view, entry).view(), Video().ScreenCols, results.AddressWidth);
        return row;
    }
    AddListColumn(row, entry.SysopName.view(), results.SysopWidth);
    AddListColumn(row, entry.SystemName.view(), results.SystemWidth);
    row += " ";
    row += EntryTag(view, entry);
    return row;
}

// Modes 2 and 3 go to SortList; any other mode restores the address order.
void SortResults(const SearchResults& results, EntryList& list, std::uint8_t mode) {
    if (mode == 2 || mode == 3) {
        SortList(list, mode, 1, list.Count);
        return;
    }
    std::vector<std::pair<std::uint64_t, std::uint32_t>> keys;
    keys.reserve(list.Count);
    for (std::uint32_t i = 0; i < list.Count; ++i) {
        const FoundEntry* f = ResultOf(results, list.Entries[i]);
        // An entry not found among the results gets key 0 and so moves to the front.
        keys.emplace_back(f != nullptr ? AddressKey(f->Address) : 0, i);
    }
    // The position decides between equal addresses: the order they had.
    std::sort(keys.begin(), keys.end());
    std::vector<BrowserEntry> sorted;
    sorted.reserve(list.Count);
    for (const auto& k : keys) sorted.push_back(list.Entries[k.second]);
    list.Entries.swap(sorted);
}

// Positions count from 1, and 1 is also the answer when the line is not in the list or the list is
// empty.
std::int32_t PositionOfLine(const EntryList& list, std::uint8_t fileNumber, std::int32_t offset) {
    for (std::uint32_t i = 0; i < list.Count && i < list.Entries.size(); ++i) {
        const BrowserEntry& e = list.Entries[i];
        if (e.FileNumber == fileNumber && e.LineOffset == offset) return static_cast<std::int32_t>(i + 1);
    }
    return 1;
}

std::string SearchTitle(std::string_view text, std::size_t count, std::size_t width) {
    const std::string head = " Search: ";
    const std::string tail = " (" + std::to_string(count) + ") ";
    if (head.size() + text.size() + tail.size() <= width) return head + std::string(text) + tail;
    // Room for the text once the head, the tail and the dots are placed. At width 30 with 12
    // results, 30 - 9 - 6 - 3 leaves 12 characters. The comparison comes first because the
    // unsigned subtraction would wrap on a narrow width.
    std::size_t room = width > head.size() + tail.size() + 3 ? width - head.size() - tail.size() - 3 : 0;
    std::string title = head + std::string(text.substr(0, room)) + "..." + tail;
    // Matters only when the head, dots and tail alone are wider than the space.
    return title.substr(0, width);
}

}  // namespace orblex
