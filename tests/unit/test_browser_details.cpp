// The four detail rows of the highlighted entry as the browser draws them
// (the country table and the address are test_catalog_details.cpp).
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "browser/details.h"
#include "tests/unit/test_browser_fixture.h"

using namespace orblex;

using namespace browser_test;

namespace {

// Draws the detail rows of single entries into the browser window on a headless screen and
// compares the screen cells with the expected text. A test writes a small nodelist into a Home
// folder, points an entry at one of its lines by FileNumber and LineOffset, calls ShowDetails and
// reads the cells back. The screen and window must be open before that call, and tests of other
// widths stop the fixture's 80-column screen first. Several tests fill the rows with '#'
// beforehand, so that a cell ShowDetails fails to overwrite shows up in the comparison.
class Details : public ::testing::Test {
protected:
    ListStore store;
    void SetUp() override {
        StartScreen(80, 25);
        OpenBrowserWindow(" Morvane nodelist lookup ");
        ClearEntryList(store.list);
    }
    void TearDown() override { StopScreen(); }

    BrowserEntry& Add(std::uint16_t number, EntryKind kind) { return store.Add(number, kind); }
    // Detail row n (1 to 4): screen row n + 1, columns 3 to 78.
    std::string DetailRow(int n) { return CellsText(3, 78, n + 1); }
};

TEST_F(Details, TheDetailRowsShowLocationCountryTelephoneSpeedAndFlags) {
    Home home("details-rows");
    std::string line = ",5,Some_BBS,Big_Town,Joe_Sysop,49-30-123456,9600,CM,XA,V32B";
    home.AddNodelist(Lines({"Zone,2,Z,,Zs,,,", line}));
    BrowserEntry& e = Add(5, EntryKind::Node);
    e.FileNumber = 1;
    // LineOffset counts bytes from the start of the file, line ends included: the zone line has 15
    // characters plus CR LF, so the node line starts at 17.
    e.LineOffset = static_cast<std::int32_t>(std::string("Zone,2,Z,,Zs,,,\r\n").size());
    ShowDetails(Config(), e);
    // Takes at most 76 characters; a longer text would wrap the unsigned subtraction round to a
    // huge count.
    auto pad = [](std::string s) { return s + std::string(76 - s.size(), ' '); };
    EXPECT_EQ(DetailRow(1), pad("Big Town, Germany "));
    EXPECT_EQ(DetailRow(2), pad("49-30-123456"));
    EXPECT_EQ(DetailRow(3), pad("9600"));
    EXPECT_EQ(DetailRow(4), pad("CM XA V32B "));
    // The first cell of the first detail row and the last cell of the fourth, so the colour is
    // checked at both ends of the block.
    EXPECT_EQ(AttrAt(3, 2), 23);
    EXPECT_EQ(AttrAt(78, 5), 23);
    EXPECT_EQ(CharAt(2, 2), ' ');
    EXPECT_EQ(CharAt(80, 2), 0xB3);   // the frame stays
}

TEST_F(Details, RowRulesForFieldsThatAreLongMissingOrEmpty) {
    struct Case {
        const char* name;
        std::string line;
        std::string rows[4];
    };
    std::string longPlace(60, 'p');
    std::string manyFlags;
    // Each flag brings its own leading comma, so the string can follow the speed field directly.
    // FLAG0 to FLAG9 with their blanks take 60 cells, FLAG10 and FLAG11 another 14, which leaves
    // two cells for "FL".
    for (int i = 0; i < 20; ++i) manyFlags += ",FLAG" + std::to_string(i);
    // In the case of the long location, 45 characters of place leave 31 of the 76 cells, so the 33
    // characters of ", Russian Fed. etc. (former USSR)" lose their last two.
    const Case cases[] = {
        {"flags stop at an empty field", ",1,S,P,O,1-1,300,CM,,XA", {"P, North America", "1-1", "300", "CM "}},
        {"long flag lists fill the row", ",1,S,P,O,,300" + manyFlags,
         {"P", "", "300",
          "FLAG0 FLAG1 FLAG2 FLAG3 FLAG4 FLAG5 FLAG6 FLAG7 FLAG8 FLAG9 FLAG10 FLAG11 FL"}},
        {"an unpublished number gives no country", ",1,S,P,O,-Unpublished-,300,CM",
         {"P", "-Unpublished-", "300", "CM "}},
        {"a number of no country", ",1,S,P,O,000-000-000,300", {"P, Unknown country code", "000-000-000", "300", ""}},
        {"no fourth field", ",1,S", {"", "", "", ""}},
        {"country without a location", ",1,S,,O,44-1", {", Great Britain ", "44-1", "", ""}},
        {"no dash, no country", ",1,S,Here,O,1234-5678,2400", {"Here", "1234-5678", "2400", ""}},
        {"location cut to 45 before the country", ",1,S," + longPlace + ",O,7-1",
         {std::string(45, 'p') + ", Russian Fed. etc. (former USS", "7-1", "", ""}},
        {"telephone and speed cut to 45", ",1,S,P,O," + std::string(50, '9') + "," + std::string(50, '8'),
         {"P", std::string(45, '9'), std::string(45, '8'), ""}},
        {"the empty line", "", {"", "", "", ""}},
    };
    Home home("details-rules");
    std::string text;
    std::vector<std::int32_t> offsets;
    for (const Case& c : cases) {
        // The offset is taken before the line is appended, so it is where that line will begin: 0
        // for the first case, 25 for the second, after 23 characters and CR LF.
        offsets.push_back(static_cast<std::int32_t>(text.size()));
        text += c.line + "\r\n";
    }
    home.AddNodelist(text);
    BrowserEntry& e = Add(1, EntryKind::Node);
    e.FileNumber = 1;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Stale text that every row must cover.
        for (std::uint8_t r = 1; r <= 4; ++r) WriteAt(2, r, std::string(76, '#'));
        // One entry serves all the cases; moving its offset is enough to make ShowDetails read
        // another line of the same file.
        e.LineOffset = offsets[i];
        ShowDetails(Config(), e);
        for (int r = 0; r < 4; ++r) {
            std::string want = cases[i].rows[r];
            want.resize(76, ' ');
            EXPECT_EQ(DetailRow(r + 1), want) << cases[i].name << ", row " << r + 1;
        }
    }
}

TEST_F(Details, AnUnreadableNodelistLeavesTheRowsAsTheyWere) {
    Home home("details-missing");
    home.AddNodelist(Lines({"Zone,2,Z,Place,Zs,1-1,,"}));
    BrowserEntry& e = Add(2, EntryKind::Zone);
    e.FileNumber = 1;
    ShowDetails(Config(), e);
    std::string shown = DetailRow(1);
    // Makes sure the rows really were drawn from the file; otherwise the comparisons after its
    // removal would only match blank rows with blank rows.
    ASSERT_EQ(shown.substr(0, 7), "Place, ");
    std::remove(home.NodelistPath(1).c_str());
    e.FileNumber = 1;
    ShowDetails(Config(), e);
    EXPECT_EQ(DetailRow(1), shown);
    e.FileNumber = 0;   // not a configured nodelist
    ShowDetails(Config(), e);
    EXPECT_EQ(DetailRow(1), shown);
}

TEST_F(Details, WideScreensGetRowsOfTheirWidthAndTheWholeLocation) {
    // SetUp has already started an 80-column screen, which must end before the wide one starts;
    // TearDown then stops the wide one.
    StopScreen();
    StartScreen(132, 30);
    OpenBrowserWindow();
    Home home("details-wide");
    home.AddNodelist(Lines({",1,S," + std::string(45, 'p') + ",O,7-1,,"}));
    BrowserEntry e;
    e.FileNumber = 1;
    WriteAt(2, 1, std::string(128, '#'));
    ShowDetails(Config(), e);
    // The same location and country as in the 80-column case, now uncut: 45 and 33 characters make
    // 78, and blanks must cover the other 50 of the 128 cells.
    std::string want = std::string(45, 'p') + ", Russian Fed. etc. (former USSR)";
    EXPECT_EQ(CellsText(3, 130, 2), want + std::string(128 - want.size(), ' '));
}

TEST_F(Details, FlagsFillTheRowAtEveryWidth) {
    // An INA flag with a long host name: shown whole while it fits, cut only
    // at the window's edge, never at a fixed 50 characters.
    const std::string host = "INA:binkp.fidonet-gateway.example-long-host-name.node.example.org";   // 65
    const std::string wide = "INA:" + std::string(100, 'h') + ".example.org";                      // 116
    struct Case {
        int cols;
        std::string flags;   // the 8th field onwards, comma-separated
        std::string shown;   // row 4, before the blank fill
    };
    // The second case fills its row exactly: "CM IBN " is 7, the host 65 and " XA " 4, together
    // 76. In the fifth, 7, 116 and the 8 of " XA V34 " make 131, so the last three characters fall
    // off at 128.
    const Case cases[] = {
        {80, "CM,IBN," + host, "CM IBN " + host + " "},
        {80, "CM,IBN," + host + ",XA", ("CM IBN " + host + " XA ").substr(0, 76)},
        {80, wide, wide.substr(0, 76)},
        {132, "CM,IBN," + host + ",XA", "CM IBN " + host + " XA "},
        {132, "CM,IBN," + wide + ",XA,V34", ("CM IBN " + wide + " XA V34 ").substr(0, 128)},
        {132, wide + ",XA", wide + " XA "},
    };
    int at = 0;
    for (const Case& c : cases) {
        // Ends the screen of SetUp or of the case before, as the width can only be given when a
        // screen starts.
        StopScreen();
        StartScreen(c.cols, 30);
        OpenBrowserWindow();
        Home home("details-flags-" + std::to_string(at++));
        home.AddNodelist(Lines({",1,S,P,O,7-1,300," + c.flags}));
        BrowserEntry e;
        e.FileNumber = 1;
        WriteAt(2, 4, std::string(static_cast<std::size_t>(c.cols - 4), '#'));
        ShowDetails(Config(), e);
        std::size_t width = static_cast<std::size_t>(c.cols - 4);
        // Guards the subtraction in the next check, which would wrap round if the expected text
        // were longer than the row.
        ASSERT_LE(c.shown.size(), width);
        EXPECT_EQ(CellsText(3, c.cols - 2, 5), c.shown + std::string(width - c.shown.size(), ' '))
            << c.cols << " columns: " << c.flags;
        // A row filled to its last cell must stop short of the right border, which stands in the
        // screen's last column.
        EXPECT_EQ(CharAt(c.cols, 5), 0xB3) << "the frame stays";
    }
}

}  // namespace
