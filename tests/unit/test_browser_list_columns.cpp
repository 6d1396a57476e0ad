// The list's columns by the screen's width: below 100 columns the rows of
// an 80-column screen; from 100 on also the location and the telephone,
// read from the entry's line when its row is drawn; the search results'
// rows the same way, their address in place of the number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/list_view.h"
#include "browser/search_level.h"
#include "catalog/details.h"
#include "tests/unit/test_browser_fixture.h"

using namespace orblex;
using namespace browser_test;

namespace {

std::string Pad(std::string text, std::size_t width) {
    text.resize(width, ' ');   // cut or blank-filled
    return text;
}

// A nodelist whose hub has a sysop, system, location and telephone each
// longer than the narrowest column they get, whose net has a telephone
// longer than its widest column, and a hub that a search finds.
const std::vector<std::string> WideLines = {
    ";A Test Nodelist for Friday, May 2, 2014 -- Day number 122 : 00000",
    "Hub,65535,The_Very_Long_Name_Of_A_System!,Frankfurt_am_Main,Maximilian_Sommerfeldt_Jr,49-69-5550123,9600,CM",
    "Host,65535,Net_Host,Big_City,Host_Sysop,1-555-0100-12345678,9600,CM",
    "Hub,101,Elbe_Box,Hamburg,Ida_Elbe,49-40-5550003,33600,V34",   // a search result's
};

// The entry of line n (1-based) of WideLines, as a level loads it.
BrowserEntry EntryOfLine(std::size_t n, EntryKind kind) {
    std::int32_t offset = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) offset += static_cast<std::int32_t>(WideLines[i].size() + 2);
    BrowserEntry e;
    e.Number = 65535;
    e.Kind = kind;
    e.FileNumber = 1;
    e.LineOffset = offset;
    FillEntryNames(e, WideLines[n - 1]);
    return e;
}

class ListColumns : public ::testing::Test {
protected:
    Home home{"list-columns"};
    ListStore store;
    ListView view;

    void SetUp() override { home.AddNodelist(Lines(WideLines)); }
    // The entries drawn on a screen of the given width, their wide columns
    // read from their lines as the browser reads them.
    void Show(int cols, const std::vector<BrowserEntry>& entries) {
        StartScreen(cols, 25);
        Configure();
        OpenWindow(1, 1, Video().ScreenCols, Video().ScreenRows, 27, 23, 1, 0, 23, " Morvane nodelist lookup ");
        view.List = &store.list;
        view.PageSize = static_cast<std::uint8_t>(Video().ScreenRows - 7);
        view.Columns = [](const BrowserEntry& e) { return ReadEntryColumns(Config(), e); };
        ClearEntryList(store.list);
        for (std::size_t i = 0; i < entries.size(); ++i) store.list[static_cast<std::uint32_t>(i + 1)] = entries[i];
        store.list.Count = static_cast<std::uint32_t>(entries.size());
        DrawPage(view);
    }
    void TearDown() override { StopScreen(); }
    // The home's nodelist configured again (a stopped screen gave the start
    // state back).
    void Configure() {
        Config().ProgramDir = home.dir;
        Config().NodelistConfig.NodelistCount = 1;
        Config().NodelistConfig.NodelistSpecs[1] = home.NodelistPath(1);
    }
};

TEST_F(ListColumns, TheRowAt80To132Columns) {
    const BrowserEntry hub = EntryOfLine(2, EntryKind::Hub);
    const BrowserEntry net = EntryOfLine(3, EntryKind::Net);
    const std::string longSystem = "The Very Long Name Of A System!";   // 31: an entry keeps 28
    ASSERT_EQ(hub.SystemName.str(), longSystem.substr(0, 28));
    const std::string narrowHub =
        " 65535 " + Pad(hub.SysopName.str(), 33) + Pad(hub.SystemName.str(), 28) + " (Hub)";
    const std::string narrowNet = " 65535 " + Pad("Host Sysop", 33) + Pad("Net Host", 28) + " (NC65535)";
    struct Case {
        int cols;
        std::string hub, net;
    } cases[] = {
        {80, narrowHub, narrowNet},
        // One below: still the 80-column row, the rest blank.
        {99, narrowHub, narrowNet},
        // The least wide row: sysop 20, system 28, location 14, telephone
        // 16, and the longest tag ends in the last column.
        {100, " 65535 " + Pad(hub.SysopName.str(), 20) + " " + Pad(hub.SystemName.str(), 28) + " " +
                  Pad("Frankfurt am Main", 14) + " " + Pad("49-69-5550123", 16) + " (Hub)",
         " 65535 " + Pad("Host Sysop", 20) + " " + Pad("Net Host", 28) + " " + Pad("Big City", 14) + " " +
             "1-555-0100-12345" + " (NC65535)"},
        // The room grows the location first, then the sysop, then the system.
        {110, " 65535 " + Pad(hub.SysopName.str(), 20) + " " + Pad(hub.SystemName.str(), 28) + " " +
                  Pad("Frankfurt am Main", 24) + " " + Pad("49-69-5550123", 16) + " (Hub)",
         ""},
        // The whole system name, read from the line.
        {132, " 65535 " + Pad(hub.SysopName.str(), 33) + " " + Pad(longSystem, 34) + " " +
                  Pad("Frankfurt am Main", 24) + " " + Pad("49-69-5550123", 16) + " (Hub)",
         " 65535 " + Pad("Host Sysop", 33) + " " + Pad("Net Host", 34) + " " + Pad("Big City", 24) + " " +
             "1-555-0100-12345" + " (NC65535)"},
    };
    for (const Case& c : cases) {
        Show(c.cols, {hub, net});
        const std::size_t width = static_cast<std::size_t>(c.cols - 2);
        EXPECT_EQ(CellsText(2, c.cols - 1, 7), Pad(c.hub, width)) << c.cols << " columns";
        if (!c.net.empty()) {
            ASSERT_LE(c.net.size(), width) << c.cols << " columns";
            EXPECT_EQ(CellsText(2, c.cols - 1, 8), Pad(c.net, width)) << c.cols << " columns";
        }
        EXPECT_EQ(CharAt(c.cols, 7), 0xB3) << "the frame stays, " << c.cols << " columns";
        StopScreen();
    }
}

TEST_F(ListColumns, EveryWidthFromTheWideOnFitsItsRowAndNeverNarrowsAColumn) {
    RowColumns last = ListRowColumns(WideListScreen, 6);
    for (int cols = WideListScreen; cols <= 200; ++cols) {
        RowColumns c = ListRowColumns(cols, 6);
        ASSERT_TRUE(c.Wide) << cols;
        EXPECT_LE(1 + 6 + c.Sysop + 1 + c.System + 1 + c.Location + 1 + c.Telephone + 1 + ListTagWidth,
                  static_cast<std::size_t>(cols - 2))
            << cols;
        EXPECT_GE(c.System, 28u) << "never narrower than on 80 columns, " << cols;
        EXPECT_TRUE(c.Sysop >= last.Sysop && c.System >= last.System && c.Location >= last.Location) << cols;
        EXPECT_LE(c.System, WideSystemText::Capacity);
        EXPECT_LE(c.Location, LocationText::Capacity);
        last = c;
    }
    EXPECT_FALSE(ListRowColumns(WideListScreen - 1, 6).Wide);
    EXPECT_FALSE(ListRowColumns(80, 6).Wide);
}

class LoadedColumns : public ::testing::Test {
protected:
    void SetUp() override { StartScreen(80, 25); }
    void TearDown() override { StopScreen(); }
};

// The wide columns of every level's entries come from their lines, in a
// session (its mapping of each nodelist) and outside one alike.
TEST_F(LoadedColumns, EveryLevelReadsTheLocationAndTheTelephoneOfItsLines) {
    Home home("list-columns-load");
    home.AddNodelist(Lines({
        "Zone,2,Europe,Zone_Town,Zed,49-30-000000,9600,CM",
        "Region,24,Germany,Region_Town,Rita,49-31-000000,9600,CM",
        "Host,280,Hamburg_Net,Hamburg,Karl,49-40-5550000,9600,CM",
        ",1,Short,Bad_Oldesloe_an_der_Trave_in_Holstein,Ann,49-4531-555000-0001-2,9600,",
        "Hub,2,Fields,,,",
        ",3,Two_Fields",
    }));
    home.WriteIndex();
    for (bool session : {false, true}) {
        SCOPED_TRACE(session ? "in a session" : "outside a session");
        if (session) BeginNodelistSession();
        ListStore s;
        auto columns = [&](std::uint32_t i) { return ReadEntryColumns(Config(), s.list[i]); };
        LoadZones(Config(), s.list, s.scan);
        ASSERT_EQ(s.list.Count, 1u);
        EXPECT_EQ(columns(1).Location.str(), "Zone Town");
        EXPECT_EQ(columns(1).Telephone.str(), "49-30-000000");
        LoadNetsOfZone(Config(), s.list, s.scan, 2, 0);
        ASSERT_EQ(s.list.Count, 3u);
        EXPECT_EQ(columns(2).Location.str(), "Region Town");
        EXPECT_EQ(columns(3).Telephone.str(), "49-40-5550000");
        LoadNodesOfNet(Config(), s.list, s.scan, 2, 280, 0);
        ASSERT_EQ(s.list.Count, 4u);
        struct Case {
            std::uint32_t index;
            const char* location;
            const char* telephone;
        } cases[] = {
            {1, "Hamburg", "49-40-5550000"},
            // Cut to the widest columns, "_" as blanks.
            {2, "Bad Oldesloe an der Trav", "49-4531-555000-0"},
            {3, "", ""},
            {4, "", ""},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(columns(c.index).Location.str(), c.location) << c.index;
            EXPECT_EQ(columns(c.index).Telephone.str(), c.telephone) << c.index;
            EXPECT_EQ(columns(c.index).System.str(), s.list[c.index].SystemName.str()) << c.index;
        }
        // An entry the index no longer names shows nothing of its line.
        s.list[2].LineMismatch = true;
        EXPECT_EQ(columns(2).Location.str(), "");
        if (session) EndNodelistSession();
    }
}

TEST_F(ListColumns, SearchResultsTakeTheWideRowWhereItFits) {
    FoundEntry found;
    found.Address = NodeAddress{2, 280, 101, 0};
    found.Kind = EntryKind::Hub;
    found.FileNumber = 1;
    found.LineOffset = static_cast<std::int32_t>(WideLines[0].size() + 2 + WideLines[1].size() + 2 + WideLines[2].size() + 2);
    found.Line = "Hub,101,Elbe_Box,Hamburg,Ida_Elbe,49-40-5550003,33600,V34";
    EntryList list;
    SearchResults results = MakeSearchResults("elbe", {found}, list);
    ASSERT_EQ(list.Count, 1u);
    const std::string narrow = " " + Pad("2:280/101", 10) + Pad("Ida Elbe", 9) + Pad("Elbe Box", 8) + " (Hub)";
    struct Case {
        int cols;
        std::string row;
    } cases[] = {
        {80, narrow},
        // The address takes more than the number: on 100 columns the
        // wide row has no room yet.
        {100, narrow},
        {132, " " + Pad("2:280/101", 10) + Pad("Ida Elbe", 33) + " " + Pad("Elbe Box", 33) + " " + Pad("Hamburg", 24) +
                  " " + Pad("49-40-5550003", 16) + " (Hub)"},
    };
    for (const Case& c : cases) {
        StartScreen(c.cols, 25);
        Configure();
        EXPECT_EQ(ResultRowText(results, list[1], [](const BrowserEntry& e) { return ReadEntryColumns(Config(), e); }).str(),
                  c.row)
            << c.cols << " columns";
        StopScreen();
    }
}

}  // namespace
