// The search results as a level of the browser: their rows and title,
// sorting, Right into a result's net or zone and Left back, and every bad
// text; on the headless screen with keys from a script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/search_level.h"
#include "tests/unit/test_browser_session.h"

using namespace orblex;
using namespace browser_session;

namespace {

class SearchLevelTest : public BrowserKeys {};

// Screens of a run that searches from the start: 0 the zones, 1 to
// text + 1 the box, then the results.
std::size_t ResultsScreen(const std::string& text) { return text.size() + 2; }

TEST_F(SearchLevelTest, ListsEveryEntryHoldingTheTextWithItsFullAddressSortedWithS) {
    browser_test::Home home("search-rows");
    WriteNodelists(home);
    Session run = Browse({{Slash}, Typed("kracht"), {KeyS}, {KeyS}, {KeyS}, {Down, Down}, {Enter}});
    const std::size_t r = ResultsScreen("kracht");
    ASSERT_EQ(run.script.screens.size(), r + 6);
    EXPECT_TRUE(run.Shows(1, "Search every nodelist"));
    EXPECT_EQ(run.Cells(r, 1, 25, 1), "\xDA\xC4\xB4 Search: kracht (4) \xC3\xC4");
    EXPECT_EQ(run.Attr(r, 5, 1), 23);
    EXPECT_EQ(run.Attr(r, 3, 1), 27);
    EXPECT_EQ(run.Cells(r, 49, 80, 1), run.Cells(0, 49, 80, 1));
    // By address, across both nodelists; names as the levels show them.
    EXPECT_EQ(run.ListRow(r, 1), "1:100/1   Olga Kracht  Node One");
    EXPECT_EQ(run.ListRow(r, 2), "2:281/0   Bernd Kracht Kiel Net   (NC281)");
    EXPECT_EQ(run.ListRow(r, 3), "2:281/100 Hans Hub     KRACHT Hub (Hub)");
    EXPECT_EQ(run.ListRow(r, 4), "2:290/0   Hilde Kracht Net 290    (NC290)");
    EXPECT_EQ(run.ListRow(r, 5), "");
    EXPECT_EQ(run.BarRow(r), 1);
    EXPECT_EQ(run.Address(r), "1:100/1");
    EXPECT_EQ(run.Cells(r, 3, 19, 2), "Boston MA, United");
    // S: by sysop, by system, by address again; the bar stays on its entry.
    EXPECT_EQ(run.ListRow(r + 1, 1).substr(0, 22), "2:281/0   Bernd Kracht");
    EXPECT_EQ(run.ListRow(r + 1, 2).substr(0, 18), "2:281/100 Hans Hub");
    EXPECT_EQ(run.ListRow(r + 1, 4).substr(0, 21), "1:100/1   Olga Kracht");
    EXPECT_EQ(run.Address(r + 1), "1:100/1");
    EXPECT_EQ(run.BarRow(r + 1), 4);
    EXPECT_EQ(run.ListRow(r + 2, 1).substr(23, 8), "Kiel Net");
    EXPECT_EQ(run.ListRow(r + 2, 2).substr(23, 10), "KRACHT Hub");
    EXPECT_EQ(run.ListRow(r + 2, 3).substr(23, 7), "Net 290");
    EXPECT_EQ(run.ListRow(r + 2, 4).substr(23, 8), "Node One");
    EXPECT_EQ(run.BarRow(r + 2), 4);
    EXPECT_TRUE(run.Screen(r + 3) == run.Screen(r));
    // Enter on the third: its sysop and full address.
    EXPECT_EQ(run.Address(r + 5), "2:281/100");
    EXPECT_EQ(run.name.str(), "Hans Hub");
    EXPECT_EQ(run.address, "2:281/100");
}

TEST_F(SearchLevelTest, RightOpensTheResultsNetLeftComesBackToItThenToWhereTheSearchBegan) {
    browser_test::Home home("search-right");
    WriteNodelists(home);
    Session run = Browse({{Down, Down}, {Slash}, Typed("kracht"), {Down, Down}, {Right}, {Left}, {Left}, {Esc}});
    const std::size_t start = 2, results = 10, net = 13, back = 14, origin = 15;
    ASSERT_EQ(run.script.screens.size(), 16u);
    EXPECT_EQ(run.BarRow(start), 3);
    EXPECT_EQ(run.Address(results + 2), "2:281/100");
    // The net of the hub: its head, node 2 and the hub, the bar on the hub;
    // the frame without the search's title.
    EXPECT_EQ(run.BarRow(net), 3);
    EXPECT_EQ(run.BarNumber(net), 100);
    EXPECT_EQ(run.Address(net), "2:281/100.0");
    EXPECT_EQ(run.Row(net, 1), run.Row(start, 1));
    EXPECT_EQ(run.NumberOn(net, 2), 2);
    // Back at the results, the bar on the hub.
    EXPECT_TRUE(run.Screen(back) == run.Screen(results + 2));
    // Back where the search began: the zones, the bar on the second zone.
    EXPECT_TRUE(run.Screen(origin) == run.Screen(start));
}

TEST_F(SearchLevelTest, AZoneOrRegionResultOpensItsZoneAPointItsBossNet) {
    browser_test::Home home("search-kinds");
    WriteNodelists(home);
    struct Case {
        const char* text;
        const char* row;
        int barRow;
        int barNumber;
        const char* address;
    } cases[] = {
        {"erik", "2:2/0   Erik Euro Euro Zone (ZC2)", 1, 2, "2:2/0"},
        {"zora", "2:24/0  Zora Region Germany  (RC24)", 2, 24, "2:24/0"},
        {"alster", "2:280/1027.1 Yvonne Alster Alster BBS", 2, 1, "2:280/1027.1"},
        // Zone 2 of the second nodelist: the nets of that nodelist only.
        {"second_europe", "2:2/0   Bob Second Second Europe (ZC2)", 1, 2, "2:2/0"},
        {"tulsa", "0:10/0  Ed Early  Early Region (RC10)", 1, 10, "0:10/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Session run = Browse({{Slash}, Typed(c.text), {Right}, {Left}, {Esc}});
        const std::size_t r = ResultsScreen(c.text);
        std::string title = " Search: " + std::string(c.text) + " (";
        EXPECT_EQ(run.Cells(r, 4, 3 + title.size(), 1), title);
        EXPECT_EQ(run.ListRow(r, 1), c.row);
        EXPECT_EQ(run.BarRow(r + 1), c.barRow);
        EXPECT_EQ(run.BarNumber(r + 1), c.barNumber);
        EXPECT_EQ(run.Address(r + 1), c.address);
        EXPECT_TRUE(run.Screen(r + 2) == run.Screen(r));
    }
    // The second zone 2 lists its own nets, 2 and 290, and no others.
    Session second = Browse({{Slash}, Typed("second_europe"), {Right}, {Esc}});
    const std::size_t level = ResultsScreen("second_europe") + 1;
    EXPECT_EQ(second.NumberOn(level, 2), 290);
    EXPECT_EQ(second.ListRow(level, 3), "");
}

TEST_F(SearchLevelTest, NoMatchAnEmptyTextAndALongTextLeaveTheViewAsItWas) {
    browser_test::Home home("search-bad");
    WriteNodelists(home);
    const std::string longText(300, 'q');
    Session run = Browse({{Slash}, Typed("zzzz"), {Esc}, {Slash}, {Enter}, {Slash}, Typed(longText), {Esc}, {Esc}});
    ASSERT_EQ(run.script.screens.size(), 313u);
    EXPECT_TRUE(run.Shows(6, "No entry holds \"zzzz\"."));
    EXPECT_TRUE(run.Screen(7) == run.Screen(0));
    EXPECT_TRUE(run.Screen(9) == run.Screen(0));
    EXPECT_TRUE(run.Shows(311, "No entry holds \"" + std::string(37, 'q') + "...\"."));
    EXPECT_TRUE(run.Screen(312) == run.Screen(0));
}

TEST_F(SearchLevelTest, ResultsOfAnyLengthAndABlankMatchingAnUnderscore) {
    browser_test::Home home("search-many");
    WriteNodelists(home);
    Session run = Browse({{Slash}, Typed("long"), {End}, {Slash}, Typed("sysop 4"), {Esc}});
    const std::size_t r = ResultsScreen("long");
    EXPECT_EQ(run.Cells(r, 4, 22, 1), " Search: long (41) ");
    EXPECT_EQ(run.ListRow(r, 1).substr(0, 7), "2:282/0");
    EXPECT_EQ(run.ListRow(r, 18).substr(0, 8), "2:282/17");
    EXPECT_EQ(run.BarRow(r + 1), 18);
    EXPECT_EQ(run.Address(r + 1), "2:282/40");
    const std::size_t blank = r + 1 + 9;
    EXPECT_EQ(run.Cells(blank, 4, 24, 1), " Search: sysop 4 (2) ");
    EXPECT_EQ(run.ListRow(blank, 1).substr(0, 16), "2:282/4  Sysop 4");
    EXPECT_EQ(run.ListRow(blank, 2).substr(0, 17), "2:282/40 Sysop 40");
    EXPECT_EQ(run.ListRow(blank, 3), "");
}

TEST_F(SearchLevelTest, GFromTheResultsAndANewSearchFromThem) {
    browser_test::Home home("search-then");
    WriteNodelists(home);
    // G from the results: Left then goes up as from any net.
    Session g = Browse({{Slash}, Typed("kracht"), {KeyG}, Typed("1:100/2"), {Left}, {Esc}});
    const std::size_t net = ResultsScreen("kracht") + 9;
    EXPECT_EQ(g.Address(net), "1:100/2.0");
    EXPECT_EQ(g.Row(net, 1), g.Row(0, 1));
    EXPECT_EQ(g.BarNumber(net + 1), 100);
    EXPECT_EQ(g.Address(net + 1), "1:100/0");
    // A search from the results replaces them; Left goes back to where the
    // first search began.
    Session again = Browse({{Down}, {Slash}, Typed("kracht"), {Slash}, Typed("erik"), {Left}, {Esc}});
    // 1: at zone 1; 2 to 8: the box; 9: the first results; 10 to 14: the
    // box; 15: the second results; 16: zone 1 again.
    EXPECT_EQ(again.Cells(15, 4, 21, 1), " Search: erik (1) ");
    EXPECT_TRUE(again.Screen(16) == again.Screen(1));
    // A sort changed in a net opened from the results sorts them too when
    // Left comes back, the bar still on its result.
    Session sorted = Browse({{Slash}, Typed("kracht"), {Down}, {Right}, {KeyS}, {Left}, {Esc}});
    const std::size_t back = ResultsScreen("kracht") + 4;
    EXPECT_EQ(sorted.ListRow(back, 1).substr(0, 22), "2:281/0   Bernd Kracht");
    EXPECT_EQ(sorted.BarRow(back), 1);
    EXPECT_EQ(sorted.Address(back), "2:281/0");
}

TEST_F(SearchLevelTest, EachBoxBringsBackItsOwnText) {
    browser_test::Home home("search-memory");
    WriteNodelists(home);
    // After G 2:281/2, Up in the search box has nothing to bring back (an
    // empty text searches nothing); after a search, Up brings that text.
    Session run = Browse({{KeyG}, Typed("2:281/2"), {Slash, Up, Enter}, {Slash}, Typed("erik"), {Left},
                          {Slash, Up, Enter}, {Esc}});
    const std::size_t net = 9, afterEmpty = 12, again = 12 + 6 + 1 + 3;
    EXPECT_EQ(run.Address(net), "2:281/2.0");
    EXPECT_TRUE(run.Screen(afterEmpty) == run.Screen(net));
    EXPECT_EQ(run.Cells(again, 4, 21, 1), " Search: erik (1) ");
}

TEST(SearchLevelParts, TitleRowsAndSortOfFoundEntries) {
    // A title cut to its width keeps the count.
    std::string title = SearchTitle(std::string(300, 'a'), 7, 47);
    EXPECT_EQ(title.size(), 47u);
    EXPECT_EQ(title.substr(0, 10), " Search: a");
    EXPECT_EQ(title.substr(title.size() - 10), "aa... (7) ");
    EXPECT_EQ(SearchTitle("kracht", 12345, 47), " Search: kracht (12345) ");

    auto found = [](std::uint16_t zone, std::uint16_t net, std::uint16_t node, std::uint8_t file, std::int32_t offset,
                    const std::string& line) {
        FoundEntry f;
        f.Address = {zone, net, node, 0};
        f.FileNumber = file;
        f.LineOffset = offset;
        f.Line = line;
        return f;
    };
    std::string longName(40, 'S');
    EntryList list;
    SearchResults r = MakeSearchResults(
        "x", {found(2, 5020, 1, 2, 100, ",1,Sys_B,Moscow,Bob,7-095,9600,"),
              found(1, 100, 7, 1, 50, ",7,Sys_A," + std::string(30, 'L') + "," + longName + ",1-617,9600,"),
              found(1, 100, 3, 1, 10, ",3,Sys_C,Here,Cid,1-617,9600,")},
        list);
    // Kept by nodelist and line whatever order they came in.
    EXPECT_EQ(r.Found[0].LineOffset, 10);
    EXPECT_EQ(r.Found[2].FileNumber, 2);
    // The sysop name is cut at 33 as on every level; the row fits 78.
    EXPECT_EQ(r.AddressWidth, 9);
    EXPECT_EQ(r.SysopWidth, 33);
    ASSERT_EQ(list.Count, 3u);
    // By address, whatever order they were found in.
    EXPECT_EQ(ResultAddress(r, list[1]).str(), "1:100/3");
    EXPECT_EQ(ResultAddress(r, list[2]).str(), "1:100/7");
    SortResults(r, list, 3);
    EXPECT_EQ(ResultAddress(r, list[1]).str(), "1:100/7");
    EXPECT_EQ(ResultAddress(r, list[3]).str(), "1:100/3");
    for (std::uint32_t i = 1; i <= 3; ++i) EXPECT_LE(ResultRowText(r, list[i]).size(), 78u);
    SortResults(r, list, 1);
    EXPECT_EQ(ResultRowText(r, list[2]).view().substr(0, 49), " 1:100/7  " + std::string(33, 'S') + "Sys A ");
    SortResults(r, list, 1);
    EXPECT_EQ(ResultAddress(r, list[1]).str(), "1:100/3");
    EXPECT_EQ(ResultAddress(r, list[3]).str(), "2:5020/1");
    SortResults(r, list, 2);
    EXPECT_EQ(ResultAddress(r, list[1]).str(), "2:5020/1");
    EXPECT_EQ(PositionOfLine(list, 1, 50), 3);
    EXPECT_EQ(PositionOfLine(list, 3, 50), 1);
    BrowserEntry stranger;
    stranger.FileNumber = 1;
    stranger.LineOffset = 11;
    EXPECT_EQ(ResultOf(r, stranger), nullptr);
    EXPECT_EQ(ResultAddress(r, stranger).str(), "");
}

}  // namespace
