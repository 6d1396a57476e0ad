// The sort of a level (SortList) on its three keys: by number unsigned and
// ascending, by the upper-cased names, equal keys in the order they had,
// levels of any length sorted whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "catalog/levels.h"
#include "catalog/sort.h"
#include "tests/unit/test_catalog_fixture.h"
#include "text/strings.h"

using namespace orblex;
using namespace catalog_test;

namespace {

class Sort : public ::testing::Test {
protected:
    ListStore store;
    void SetUp() override {
        StartCatalog();
        ClearEntryList(store.list);
    }
};

std::vector<std::uint16_t> Numbers(EntryList& list) {
    std::vector<std::uint16_t> v;
    for (std::uint16_t i = 1; i <= list.Count; ++i) v.push_back(list[i].Number);
    return v;
}

void SetList(EntryList& list, const std::vector<std::uint16_t>& numbers, const std::vector<std::string>& sysops = {},
             const std::vector<std::string>& systems = {}) {
    ClearEntryList(list);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        BrowserEntry& e = list[static_cast<std::uint16_t>(i + 1)];
        e.Number = numbers[i];
        if (i < sysops.size()) e.SysopName = sysops[i];
        if (i < systems.size()) e.SystemName = systems[i];
    }
    list.Count = static_cast<std::uint16_t>(numbers.size());
}

TEST_F(Sort, SortByNumberIsUnsignedAndAscending) {
    EntryList& l = store.list;
    SetList(l, {7});
    SortList(l, 1, 1, 1);
    EXPECT_EQ(Numbers(l), (std::vector<std::uint16_t>{7}));
    SetList(l, {9, 3});
    SortList(l, 1, 1, 2);
    EXPECT_EQ(Numbers(l), (std::vector<std::uint16_t>{3, 9}));
    SetList(l, {65535, 1, 32768, 0, 32767, 280, 2, 2});
    SortList(l, 1, 1, 8);
    EXPECT_EQ(Numbers(l), (std::vector<std::uint16_t>{0, 1, 2, 2, 280, 32767, 32768, 65535}));
    // An empty range changes nothing.
    SetList(l, {});
    SortList(l, 1, 1, 0);
    EXPECT_EQ(l.Count, 0);
    // Only the range given is sorted.
    SetList(l, {9, 8, 7, 6, 5});
    SortList(l, 1, 2, 4);
    EXPECT_EQ(Numbers(l), (std::vector<std::uint16_t>{9, 6, 7, 8, 5}));
}

TEST_F(Sort, EqualKeysKeepTheOrderTheyHad) {
    EntryList& l = store.list;
    SetList(l, {1, 1, 2, 1, 1}, {"a", "b", "c", "d", "e"});
    SortList(l, 1, 1, 5);
    std::string order;
    for (std::uint16_t i = 1; i <= 5; ++i) order += l[i].SysopName.str();
    EXPECT_EQ(order, "abdec");
    // Equal names as well, in either case.
    SetList(l, {1, 2, 3, 4}, {"Smith", "abel", "SMITH", "smith"});
    SortList(l, 2, 1, 4);
    EXPECT_EQ(Numbers(l), (std::vector<std::uint16_t>{2, 1, 3, 4}));
}

// Levels of any length are sorted whole: every entry once, in the order
// of the key, equal keys in the order they had.
TEST_F(Sort, LongListsAreSortedWhole) {
    EntryList& l = store.list;
    for (std::uint32_t n : {801u, 2000u, 100000u}) {
        SCOPED_TRACE(n);
        ClearEntryList(l);
        for (std::uint32_t i = 1; i <= n; ++i) {
            BrowserEntry& e = l[i];
            e.Number = static_cast<std::uint16_t>((i * 7919u) % 1000u);
            e.SysopName = "Sysop " + std::to_string((i * 104729u) % 997u);
            e.SystemName = "System " + std::to_string(i % 13u);
            e.LineOffset = static_cast<std::int32_t>(i);   // the order before the sort
        }
        l.Count = n;
        for (std::uint8_t mode : {1, 2, 3}) {
            SortList(l, mode, 1, n);
            ASSERT_EQ(l.Count, n);
            std::vector<bool> seen(n + 1, false);
            for (std::uint32_t i = 1; i <= n; ++i) {
                auto at = static_cast<std::uint32_t>(l[i].LineOffset);
                ASSERT_FALSE(seen[at]) << "entry " << at << " twice";
                seen[at] = true;
            }
            for (std::uint32_t i = 1; i < n; ++i) {
                const BrowserEntry& a = l[i];
                const BrowserEntry& b = l[i + 1];
                if (mode == 1) {
                    ASSERT_LE(a.Number, b.Number) << "at " << i;
                } else {
                    std::string x = mode == 2 ? a.SysopName.str() : a.SystemName.str();
                    std::string y = mode == 2 ? b.SysopName.str() : b.SystemName.str();
                    ASSERT_LE(x, y) << "at " << i;
                }
            }
            // Back to the load order for the next mode: sorting by offset
            // is not a mode, so put the entries back by hand.
            std::vector<BrowserEntry> back(n);
            for (std::uint32_t i = 1; i <= n; ++i) back[static_cast<std::size_t>(l[i].LineOffset) - 1] = l[i];
            for (std::uint32_t i = 1; i <= n; ++i) l[i] = back[i - 1];
        }
        // Equal keys by number keep the order they had.
        SortList(l, 1, 1, n);
        for (std::uint32_t i = 1; i < n; ++i) {
            if (l[i].Number == l[i + 1].Number) {
                ASSERT_LT(l[i].LineOffset, l[i + 1].LineOffset) << "at " << i;
            }
        }
    }
}

TEST_F(Sort, NameSortsCompareUpperCasedBytesShorterPrefixFirst) {
    EntryList& l = store.list;
    // 0x9A is the capital U with diaeresis, 0x81 the small one; 0xE1 has
    // no capital and stays above every letter.
    SetList(l, {1, 2, 3, 4, 5, 6, 7}, {"smithson", "\xE1" "ta", "SMITH", "abel", "\x81" "ber", "Zed", "smith"},
            {"b", "B", "a", "A", "", "c", "C"});
    SortList(l, 2, 1, 7);
    std::vector<std::uint16_t> byName = Numbers(l);
    // smith and SMITH are equal keys; either order is what the steps give.
    ASSERT_EQ(byName.size(), 7u);
    EXPECT_EQ(byName[0], 4);   // abel
    EXPECT_TRUE((byName[1] == 3 && byName[2] == 7) || (byName[1] == 7 && byName[2] == 3));
    EXPECT_EQ(byName[3], 1);   // smithson after smith
    EXPECT_EQ(byName[4], 6);   // Zed
    EXPECT_EQ(byName[5], 5);   // \x81ber upper-cases to \x9A, below \xE1
    EXPECT_EQ(byName[6], 2);

    SortList(l, 3, 1, 7);
    std::vector<std::uint16_t> bySystem = Numbers(l);
    EXPECT_EQ(bySystem[0], 5);   // the empty name first
    for (std::uint16_t i = 2; i <= 7; ++i) {
        EXPECT_LE(UpcaseString(l[i - 1].SystemName).str(), UpcaseString(l[i].SystemName).str());
    }
    SortList(l, 1, 1, 7);
    EXPECT_EQ(Numbers(l), (std::vector<std::uint16_t>{1, 2, 3, 4, 5, 6, 7}));
}

}  // namespace
