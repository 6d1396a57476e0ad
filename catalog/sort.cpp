#include "catalog/sort.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "text/case_map.h"

namespace orblex {

namespace {
// The key of an entry under a name sort: the name upper-cased byte by
// byte under the country case mapping, taken once per entry. Keys compare
// byte by byte, a prefix before the longer name; their first 8 bytes,
// read as one big-endian number, decide most comparisons at once.
// Every byte of the longer of the two names an entry keeps.
constexpr std::size_t KeyBytes = std::max(SysopText::Capacity, SystemText::Capacity);
static_assert(KeyBytes <= 40, "a name key holds 40 bytes");

struct NameKey {
    std::uint64_t Words[5] = {};   // the name's bytes, zero-padded, 8 to a word
    std::uint32_t Position = 0;    // in the range before the sort
    std::uint8_t Length = 0;
};

// The upper-case form of every byte, taken from the case mapping once per
// sort.
struct UpcaseBytes {
    std::uint8_t Of[256];
    UpcaseBytes() {
        for (int c = 0; c < 256; ++c) Of[c] = UpcaseChar(static_cast<std::uint8_t>(c));
    }
};

std::uint64_t BigEndianWord(const std::uint8_t* bytes) {
    std::uint64_t w = 0;
    for (int i = 0; i < 8; ++i) w = w << 8 | bytes[i];
    return w;
}

NameKey MakeNameKey(std::string_view name, std::uint32_t position, const UpcaseBytes& upcase) {
    NameKey key;
    key.Position = position;
    key.Length = static_cast<std::uint8_t>(std::min(name.size(), KeyBytes));
    std::uint8_t bytes[40] = {};
    for (std::size_t i = 0; i < key.Length; ++i) bytes[i] = upcase.Of[static_cast<std::uint8_t>(name[i])];
    for (std::size_t w = 0; w < 5; ++w) key.Words[w] = BigEndianWord(bytes + 8 * w);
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
// they had: a counting sort on the 16-bit numbers for a long range.
std::vector<std::uint32_t> NumberOrder(const BrowserEntry* range, std::size_t n) {
    if (n < 4096) {
        std::vector<std::uint32_t> order(n);
        for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(i);
        std::stable_sort(order.begin(), order.end(),
                         [range](std::uint32_t a, std::uint32_t b) { return range[a].Number < range[b].Number; });
        return order;
    }
    std::vector<std::uint32_t> start(65537, 0);
    for (std::size_t i = 0; i < n; ++i) ++start[range[i].Number + 1u];
    for (std::size_t v = 1; v < start.size(); ++v) start[v] += start[v - 1];
    std::vector<std::uint32_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[start[range[i].Number]++] = static_cast<std::uint32_t>(i);
    return order;
}

std::vector<std::uint32_t> NameOrder(const BrowserEntry* range, std::size_t n, bool sysop) {
    const UpcaseBytes upcase;
    std::vector<NameKey> keys(n);
    for (std::size_t i = 0; i < n; ++i)
        keys[i] = MakeNameKey(sysop ? range[i].SysopName.view() : range[i].SystemName.view(), static_cast<std::uint32_t>(i),
                              upcase);
    // Small items, each a key's first 16 bytes and its position, go into
    // buckets by their first two bytes (in the order they had); each
    // bucket is then sorted on the items, and only items whose 16 bytes
    // are equal look at the rest of their keys.
    struct Item {
        std::uint64_t Head;
        std::uint64_t Next;
        std::uint32_t Position;
    };
    // A short list is one bucket.
    const int shift = n >= 4096 ? 48 : 64;
    auto bucket = [shift](std::uint64_t head) -> std::size_t { return shift == 64 ? 0 : head >> shift; };
    std::vector<std::uint32_t> start(shift == 64 ? 2 : 65537, 0);
    for (std::size_t i = 0; i < n; ++i) ++start[bucket(keys[i].Words[0]) + 1];
    for (std::size_t v = 1; v < start.size(); ++v) start[v] += start[v - 1];
    std::vector<Item> items(n);
    {
        std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
        for (std::size_t i = 0; i < n; ++i)
            items[next[bucket(keys[i].Words[0])]++] = {keys[i].Words[0], keys[i].Words[1], static_cast<std::uint32_t>(i)};
    }
    auto before = [&](const Item& a, const Item& b) {
        if (a.Head != b.Head) return a.Head < b.Head;
        if (a.Next != b.Next) return a.Next < b.Next;
        return NameKeyBefore(keys[a.Position], keys[b.Position]);
    };
    for (std::size_t v = 0; v + 1 < start.size(); ++v) {
        if (start[v + 1] - start[v] > 1) std::sort(items.begin() + start[v], items.begin() + start[v + 1], before);
    }
    std::vector<std::uint32_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = items[i].Position;
    return order;
}
}  // namespace

void SortList(EntryList& list, std::uint8_t mode, std::uint32_t first, std::uint32_t last) {
    if (first < 1 || last <= first) return;
    if (last > list.Entries.size()) list.Entries.resize(last);
    const std::size_t n = last - first + 1;
    BrowserEntry* range = list.Entries.data() + (first - 1);
    // The order is found on keys taken once, then the entries are moved to
    // their places in one pass.
    std::vector<std::uint32_t> order = mode == 2 || mode == 3 ? NameOrder(range, n, mode == 2) : NumberOrder(range, n);
    // Entry order[p] belongs at position p: each cycle of the permutation
    // is moved round through one temporary entry, in place. The entries a
    // cycle reaches next are fetched ahead, so that their loads overlap.
    constexpr std::uint32_t Placed = 0xFFFFFFFF;
    constexpr int Lookahead = 8;
    for (std::size_t p = 0; p < n; ++p) {
        if (order[p] == Placed || order[p] == p) continue;
        BrowserEntry temporary = range[p];
        std::size_t at = p;
        std::size_t ahead = p;
        for (int k = 0; k < Lookahead && order[ahead] != p; ++k) {
            ahead = order[ahead];
            __builtin_prefetch(&range[ahead]);
        }
        for (;;) {
            std::size_t from = order[at];
            order[at] = Placed;
            if (from == p) {
                range[at] = temporary;
                break;
            }
            if (ahead != p && order[ahead] != Placed) {
                ahead = order[ahead];
                if (ahead != p) __builtin_prefetch(&range[ahead]);
            }
            range[at] = range[from];
            at = from;
        }
    }
}

}  // namespace orblex
