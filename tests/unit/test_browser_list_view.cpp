// The list view: row layout and tags read back from the screen cells, the
// bar and its moves, and the bar kept over a sort (the sort itself is
// test_catalog_sort.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/list_view.h"
#include "catalog/sort.h"
#include "text/strings.h"
#include "tests/unit/test_browser_fixture.h"

using namespace orblex;

using namespace browser_test;

namespace {

constexpr std::uint8_t Window = 23, Bar = 7;

// Each test gets a new 80 by 25 screen and a list the view reaches by pointer. Tests change the
// list or the view's index and row directly; the screen follows only at DrawPage or a move.
class ListViewTest : public ::testing::Test {
protected:
    ListStore store;
    ListView view;

    void SetUp() override {
        StartScreen(80, 25);
        // The browser's full-screen window: list rows on screen rows 7 to 24.
        OpenBrowserWindow(" Morvane nodelist lookup ");
        view.List = &store.list;
        // 25 - 7 gives 18 rows, so page row r is screen row r + 6; the helpers below depend on
        // that offset.
        view.PageSize = static_cast<std::uint8_t>(Video().ScreenRows - 7);
        ClearEntryList(store.list);
    }
    void TearDown() override { StopScreen(); }

    // Entries numbered 1..n, named after their number.
    void Fill(int n) {
        // Clearing first keeps entries of a longer earlier list from staying behind the new count.
        // The view's index and row are left as they were.
        ClearEntryList(store.list);
        for (int i = 1; i <= n; ++i) {
            BrowserEntry& e = store.list[static_cast<std::uint16_t>(i)];
            e.Number = static_cast<std::uint16_t>(i);
            e.SysopName = "Sysop " + std::to_string(i);
        }
        store.list.Count = static_cast<std::uint16_t>(n);
    }
    // Number shown on page row r (0 when the row is blank).
    int NumberOnRow(int r) { return std::atoi(CellsText(3, 8, r + 6).c_str()); }
    // The page row that carries the bar (0 when none does).
    int BarRow() {
        int found = 0;
        for (int r = 1; r <= view.PageSize; ++r) {
            if (AttrAt(2, r + 6) == Bar && AttrAt(79, r + 6) == Bar) {
                EXPECT_EQ(found, 0) << "two bars";
                found = r;
            }
        }
        return found;
    }
    // The three arguments are tied together: the first entry shown is index - row + 1, so index 19
    // on row 18 means a page starting at entry 2.
    void ExpectPage(int index, int row, int firstShown) {
        EXPECT_EQ(view.CurrentIndex, index);
        EXPECT_EQ(view.CursorRow, row);
        EXPECT_EQ(BarRow(), row);
        EXPECT_EQ(NumberOnRow(1), firstShown);
        EXPECT_EQ(NumberOnRow(row), index);
    }
};

TEST_F(ListViewTest, ARowHoldsNumberNamesAndTagInFixedColumns) {
    BrowserEntry e;
    e.Number = 65535;
    e.SysopName = "Joe Sysop";
    e.SystemName = "Main Street BBS";
    e.Kind = EntryKind::Net;
    store.list[1] = e;
    store.list.Count = 1;
    DrawPage(view);
    // Offset k in this string is screen column k + 2. The parts add up to the 78 cells: 7 for the
    // number and its blanks, 33, 28, one blank and 9 for the tag.
    std::string row = CellsText(2, 79, 7);
    EXPECT_EQ(row.substr(0, 7), " 65535 ");
    EXPECT_EQ(row.substr(7, 33), "Joe Sysop" + std::string(24, ' '));
    EXPECT_EQ(row.substr(40, 28), "Main Street BBS" + std::string(13, ' '));
    EXPECT_EQ(row.substr(68, 1), " ");
    // The longest tag ends exactly at the last column of the row.
    EXPECT_EQ(row.substr(69), "(NC65535)");
    EXPECT_EQ(CharAt(1, 7), 0xB3);   // the frame stays
    EXPECT_EQ(CharAt(80, 7), 0xB3);
    EXPECT_EQ(EntryRowText(view, e).size(), 78u);
}

TEST_F(ListViewTest, TagsFollowTheKind) {
    struct Case {
        EntryKind kind;
        std::uint16_t number;
        const char* tag;
    };
    // A net or region numbered 0 takes BrowsedNet, 5020, into its tag, while a zone numbered 0
    // keeps its 0. The value 200 ends with no tag, like a plain node.
    const Case cases[] = {
        {EntryKind::Zone, 2, "(ZC2)"},    {EntryKind::Region, 24, "(RC24)"}, {EntryKind::Net, 280, "(NC280)"},
        {EntryKind::Net, 0, "(NC5020)"},  {EntryKind::Region, 0, "(RC5020)"}, {EntryKind::Zone, 0, "(ZC0)"},
        {EntryKind::Hub, 1, "(Hub)"},     {EntryKind::Pvt, 1, "(Pvt)"},     {EntryKind::Hold, 1, "(Hold)"},
        {EntryKind::Down, 1, "(Down)"},   {EntryKind::Boss, 1, "(Boss)"},   {EntryKind::Node, 1, ""},
        {static_cast<EntryKind>(200), 1, ""},
    };
    view.BrowsedNet = 5020;
    for (const Case& c : cases) {
        BrowserEntry e;
        e.Kind = c.kind;
        e.Number = c.number;
        EXPECT_EQ(EntryTag(view, e).str(), c.tag) << int(c.kind) << " " << c.number;
        std::string row = EntryRowText(view, e).str();
        // substr throws when its start is past the end, so even a row without a tag must be 69
        // characters long; nothing is padded after the tag.
        EXPECT_EQ(row.substr(69), c.tag);
        EXPECT_EQ(row.substr(1, 6), PadRight(std::to_string(c.number), 6).str());
    }
}

TEST_F(ListViewTest, RowsAreInTheWindowColourAndTheBarInTheBarColour) {
    Fill(3);
    DrawPage(view);
    for (int x = 2; x <= 79; ++x) {
        ASSERT_EQ(AttrAt(x, 7), Bar) << x;
        ASSERT_EQ(AttrAt(x, 8), Window) << x;
    }
    EXPECT_EQ(AttrAt(1, 7), 27);
    EXPECT_EQ(AttrAt(80, 7), 27);
    // Rows past the end of the list are blank.
    EXPECT_EQ(CellsText(2, 79, 10), std::string(78, ' '));
    EXPECT_EQ(AttrAt(2, 10), Window);
}

TEST_F(ListViewTest, AnEmptyListShowsBlankRowsAndTheBar) {
    Fill(20);
    DrawPage(view);
    ASSERT_NE(CellsText(2, 79, 8), std::string(78, ' '));
    ClearEntryList(store.list);
    // A position left over from a longer list: with no entries, both values must come back to 1,
    // not 0.
    view.CurrentIndex = 5;
    view.CursorRow = 5;
    DrawPage(view);
    EXPECT_EQ(view.CurrentIndex, 1);
    EXPECT_EQ(view.CursorRow, 1);
    EXPECT_EQ(BarRow(), 1);
    // Nothing of the previous level stays under the bar or below it.
    for (int y = 7; y <= 24; ++y) EXPECT_EQ(CellsText(2, 79, y), std::string(78, ' ')) << y;
    EXPECT_EQ(AttrAt(2, 7), Bar);
    EXPECT_EQ(AttrAt(2, 8), Window);
}

TEST_F(ListViewTest, DrawPageBringsIndexAndRowIntoRange) {
    Fill(30);
    struct Case {
        int index, row, wantIndex, wantRow;
    };
    // In order: index 40 is cut to the 30 entries; 0 is raised to 1; row 9 cannot hold entry 5, as
    // the page would begin at -3, so the row drops to 5; row 30 is cut to the page's 18; row -2 is
    // raised to 1.
    const Case cases[] = {{40, 18, 30, 18}, {0, 1, 1, 1}, {5, 9, 5, 5}, {25, 30, 25, 18}, {3, -2, 3, 1}};
    for (const Case& c : cases) {
        view.CurrentIndex = static_cast<std::int16_t>(c.index);
        view.CursorRow = static_cast<std::int16_t>(c.row);
        DrawPage(view);
        EXPECT_EQ(view.CurrentIndex, c.wantIndex);
        EXPECT_EQ(view.CursorRow, c.wantRow);
        EXPECT_EQ(BarRow(), c.wantRow);
        EXPECT_EQ(NumberOnRow(c.wantRow), c.wantIndex);
    }
}

TEST_F(ListViewTest, PagesOfEighteenOverThirtyEntries) {
    Fill(30);
    DrawPage(view);
    ExpectPage(1, 1, 1);
    // A page down adds 18 to the index and puts the bar on the last row: 1 becomes 19, then 37 is
    // cut to 30.
    PageDown(view);
    ExpectPage(19, 18, 2);
    PageDown(view);
    ExpectPage(30, 18, 13);
    std::string before = ScreenBytes();
    PageDown(view);
    EXPECT_EQ(ScreenBytes(), before);
    // A page up takes 18 off and puts the bar on the first row: 30 becomes 12, then -6 is raised
    // to 1.
    PageUp(view);
    ExpectPage(12, 1, 12);
    PageUp(view);
    ExpectPage(1, 1, 1);
    before = ScreenBytes();
    PageUp(view);
    GoHome(view);
    EXPECT_EQ(ScreenBytes(), before);
    GoEnd(view);
    ExpectPage(30, 18, 13);
    GoHome(view);
    ExpectPage(1, 1, 1);
}

TEST_F(ListViewTest, AListShorterThanAPageEndsOnItsOwnRow) {
    Fill(10);
    DrawPage(view);
    // 19 is cut to 10, and the bar stops on row 10 because the page cannot begin before entry 1.
    PageDown(view);
    ExpectPage(10, 10, 1);
    GoHome(view);
    GoEnd(view);
    ExpectPage(10, 10, 1);
}

TEST_F(ListViewTest, LineMovesStopAtTheEndsAndScrollAtThePageEdges) {
    Fill(30);
    DrawPage(view);
    std::string before = ScreenBytes();
    LineUp(view);
    EXPECT_EQ(ScreenBytes(), before);   // nothing redrawn
    // Seventeen steps take the bar from row 1 to row 18 with the page still; only the next one
    // scrolls.
    for (int i = 0; i < 17; ++i) LineDown(view);
    ExpectPage(18, 18, 1);
    LineDown(view);
    ExpectPage(19, 18, 2);   // scrolled by one row
    GoEnd(view);
    before = ScreenBytes();
    LineDown(view);
    EXPECT_EQ(ScreenBytes(), before);
    for (int i = 0; i < 17; ++i) LineUp(view);
    ExpectPage(13, 1, 13);
    LineUp(view);
    ExpectPage(12, 1, 12);
}

TEST_F(ListViewTest, MovingTheBarWithinThePageRewritesTwoRowsOnly) {
    Fill(30);
    view.CurrentIndex = 5;
    view.CursorRow = 5;
    DrawPage(view);
    std::string oldRow = CellsText(2, 79, 11);
    // Mark every list row; only the two rows of the move may change.
    for (int r = 1; r <= 18; ++r) {
        // Positions here count inside the frame, so column 1 and row r + 5 fall on screen column 2
        // and row r + 6.
        WriteAtAttr(1, static_cast<std::uint8_t>(r + 5), 0x4E, std::string(78, '#'));
    }
    LineDown(view);
    for (int r = 1; r <= 18; ++r) {
        if (r == 5) {
            EXPECT_EQ(CellsText(2, 79, r + 6), oldRow);   // redrawn without the bar
            EXPECT_EQ(AttrAt(2, r + 6), Window);
        } else if (r == 6) {
            EXPECT_EQ(CellsText(2, 79, r + 6), std::string(78, '#'));   // only recoloured
            EXPECT_EQ(AttrAt(40, r + 6), Bar);
        } else {
            EXPECT_EQ(CellsText(2, 79, r + 6), std::string(78, '#')) << "row " << r;
            EXPECT_EQ(AttrAt(40, r + 6), 0x4E) << "row " << r;
        }
    }
}

TEST_F(ListViewTest, ASortKeepsTheBarOnItsRowAndIndex) {
    Fill(30);
    // Names run from "y" at entry 1 down to "a" at 25, then "z" at 26 and "y" to "v" again, so
    // ordering by them differs from ordering by number.
    for (std::uint16_t i = 1; i <= 30; ++i) store.list[i].SysopName = std::string(1, static_cast<char>('z' - i % 26));
    view.CurrentIndex = 7;
    view.CursorRow = 4;
    DrawPage(view);
    // Only the list is passed, so the view keeps index 7 and row 4 while the entry there may
    // change; the number drawn is therefore compared with whatever is at index 7 now.
    SortList(store.list, 2, 1, 30);
    DrawPage(view);
    EXPECT_EQ(view.CurrentIndex, 7);
    EXPECT_EQ(view.CursorRow, 4);
    EXPECT_EQ(NumberOnRow(4), store.list[7].Number);
}

TEST_F(ListViewTest, WideScreensGetRowsAcrossTheWholeInterior) {
    StopScreen();
    StartScreen(200, 50);
    OpenBrowserWindow();
    // 50 - 7 gives 43; the 18 from SetUp would leave the lower rows outside the page.
    view.PageSize = static_cast<std::uint8_t>(Video().ScreenRows - 7);
    Fill(3);
    // Something stale on a row the list does not reach.
    WriteAtAttr(150, 10, 0x4E, "stale");
    DrawPage(view);
    EXPECT_EQ(CellsText(2, 199, 10), std::string(198, ' '));
    EXPECT_EQ(AttrAt(199, 7), Bar);
    EXPECT_EQ(CellsText(80, 199, 8), std::string(120, ' '));
}

}  // namespace
