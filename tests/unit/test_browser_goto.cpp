// G: what a typed text leads to, and the browser going there (and coming
// back up from there) on the headless screen; `orblex ADDRESS` through
// BrowseNodelistAt; F1's help window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/goto.h"
#include "browser/help_window.h"
#include "tests/unit/test_browser_session.h"

using namespace orblex;
using namespace browser_session;

namespace {

struct GotoCase {
    const char* text;
    GotoContext context;
    // Found: the level, zone, nodelist, net and the line under the bar
    // (its start); not found: the start of the message.
    bool found;
    std::uint8_t level;
    std::uint16_t zone;
    std::uint8_t file;
    std::uint16_t net;
    const char* netLine;
    const char* entryLine;
    const char* message;
};

class Goto : public BrowserKeys {};

TEST_F(Goto, WhatATypedTextLeadsTo) {
    browser_test::Home home("goto-resolve");
    WriteNodelists(home);
    const GotoContext zones{1, 0, 0}, zone2{2, 2, 0}, net281{3, 2, 281}, results{4, 0, 0};
    const std::string longText(300, '7');
    const GotoCase cases[] = {
        {"2:281/2", zones, true, 3, 2, 1, 281, "Host,281", ",2,Kiel", ""},
        {" 2:281/100 ", zones, true, 3, 2, 1, 281, "Host,281", "Hub,100", ""},
        {"2:281", zones, true, 3, 2, 1, 281, "Host,281", "Host,281", ""},
        {"2:281/0", zones, true, 3, 2, 1, 281, "Host,281", "Host,281", ""},
        {"2:", zones, true, 2, 2, 1, 0, "", "Zone,2,Euro", ""},
        {"2:2", zones, true, 3, 2, 1, 2, "Zone,2,Euro", "Zone,2,Euro", ""},
        {"2:2/1", zones, true, 3, 2, 1, 2, "Zone,2,Euro", ",1,Zone_Node", ""},
        {"2:24", zones, true, 3, 2, 1, 24, "Region,24", "Region,24", ""},
        {"2:24/1", zones, true, 3, 2, 1, 24, "Region,24", ",1,Region_Node", ""},
        // A point of the boss that net 280's host names.
        {"2:280/1027.1", zones, true, 3, 2, 1, 280, "Host,280", ",1,Alster", ""},
        {"2:280/1027", zones, true, 3, 2, 1, 280, "Host,280", "Host,280", ""},
        // Zone 2 is in two nodelists: net 290 only in the second.
        {"2:290/7", zones, true, 3, 2, 2, 290, "Host,290", ",7,Node_Seven", ""},
        {"0:10/3", zones, true, 3, 0, 3, 10, "Region,10", ",3,Early_Node", ""},
        // The short forms where the browser stands.
        {"281/2", zone2, true, 3, 2, 1, 281, "Host,281", ",2,Kiel", ""},
        {"100", net281, true, 3, 2, 1, 281, "Host,281", "Hub,100", ""},
        {"282/35", net281, true, 3, 2, 1, 282, "Host,282", ",35,Long_35", ""},
        {"281/2", zones, false, 0, 0, 0, 0, "", "", "281/2 needs its zone here"},
        {"281/2", results, false, 0, 0, 0, 0, "", "", "281/2 needs its zone here"},
        {"2", zone2, false, 0, 0, 0, 0, "", "", "2 needs its net here"},
        // Addresses the index does not hold.
        {"2:9999/1", zones, false, 0, 0, 0, 0, "", "", "2:9999/1 is not in the nodelists."},
        {"3:", zones, false, 0, 0, 0, 0, "", "", "3: is not in the nodelists."},
        {"2:280/1", zones, false, 0, 0, 0, 0, "", "", "2:280/1 is not in the nodelists."},
        {"2:280/1027.9", zones, false, 0, 0, 0, 0, "", "", "2:280/1027.9 is not in the nodelists."},
        {"2:281/2.1", zones, false, 0, 0, 0, 0, "", "", "2:281/2.1 is not in the nodelists."},
        {"7", net281, false, 0, 0, 0, 0, "", "", "2:281/7 is not in the nodelists."},
        // Texts that are no address.
        {"2:28l/2", zones, false, 0, 0, 0, 0, "", "", "\"2:28l/2\" is not an address"},
        {"kracht", zone2, false, 0, 0, 0, 0, "", "", "\"kracht\" is not an address"},
        {"2:281/", zones, false, 0, 0, 0, 0, "", "", "\"2:281/\" is not an address"},
        {"70000:1/1", zones, false, 0, 0, 0, 0, "", "", "\"70000:1/1\" is not an address"},
        // No nodelist is of that network.
        {"2:281/2@fidonet", zones, false, 0, 0, 0, 0, "", "", "2:281/2@fidonet is not in the nodelists."},
        {"", zones, false, 0, 0, 0, 0, "", "", "\"\" is not an address"},
        {longText.c_str(), zones, false, 0, 0, 0, 0, "", "",
         "\"7777777777777777777777777777777777777...\" is not an address"},
    };
    for (const GotoCase& c : cases) {
        SCOPED_TRACE(std::string(c.text).substr(0, 20));
        GotoAnswer a = ResolveGoto(Config(), c.text, c.context);
        ASSERT_EQ(a.Found, c.found) << a.Message;
        if (!c.found) {
            EXPECT_EQ(a.Message.substr(0, std::string(c.message).size()), c.message);
            EXPECT_LT(a.Message.size(), 200u);
            continue;
        }
        const std::string& text = home.texts[c.file - 1];
        EXPECT_EQ(a.Place.Level, c.level);
        EXPECT_EQ(a.Place.Zone, c.zone);
        EXPECT_EQ(a.Place.FileNumber, c.file);
        EXPECT_EQ(a.Place.EntryOffset, OffsetOf(text, c.entryLine));
        if (c.level == 3) {
            EXPECT_EQ(a.Place.Net, c.net);
            EXPECT_EQ(a.Place.NetOffset, OffsetOf(text, c.netLine));
        }
        EXPECT_EQ(a.Place.ZoneOffset, c.zone == 0 ? -1 : OffsetOf(text, "Zone," + std::to_string(c.zone)));
    }
}

TEST_F(Goto, GAndEnterShowTheNetWithTheBarOnTheNodeAndLeftGoesUpFromThere) {
    browser_test::Home home("goto-browse");
    WriteNodelists(home);
    Session run = Browse({{KeyG}, Typed("2:281/2"), {Left}, {Left}, {Esc}});
    ASSERT_EQ(run.script.screens.size(), 12u);
    // 0: the zones; 1 to 8: the box, before each of its keys; 9: net 281,
    // the bar on node 2.
    EXPECT_EQ(run.Address(0), "0:0/0");
    EXPECT_TRUE(run.Shows(1, "Go to address"));
    EXPECT_EQ(run.Cells(9, 2, 7, 7), " 0    ");
    EXPECT_EQ(run.BarRow(9), 2);
    EXPECT_EQ(run.BarNumber(9), 2);
    EXPECT_EQ(run.Address(9), "2:281/2.0");
    EXPECT_EQ(run.Cells(9, 3, 78, 2).substr(0, 4), "Kiel");
    // 10: the nets of zone 2 of the first nodelist, the bar on net 281;
    // 11: the zones, the bar on that zone 2.
    EXPECT_EQ(run.BarNumber(10), 281);
    EXPECT_EQ(run.NumberOn(10, 1), 2);
    EXPECT_EQ(run.NumberOn(10, 5), 282);
    EXPECT_EQ(run.NumberOn(10, 6), 0);
    EXPECT_EQ(run.BarRow(11), 3);
    EXPECT_TRUE(run.ListRow(11, 3).find("Erik Euro") != std::string::npos);
}

TEST_F(Goto, AZoneInTwoNodelistsIsReachedInTheOneThatHoldsTheNet) {
    browser_test::Home home("goto-twice");
    WriteNodelists(home);
    Session run = Browse({{KeyG}, Typed("2:290/7"), {Left}, {Left}, {KeyG}, Typed("2:"), {Left}, {Esc}});
    const std::size_t net = 9, nets = 10, zones = 11, again = 15, zonesAgain = 16;
    EXPECT_EQ(run.Address(net), "2:290/7.0");
    EXPECT_EQ(run.BarRow(net), 2);
    // The nets of the second zone 2 only: 2 and 290.
    EXPECT_EQ(run.NumberOn(nets, 1), 2);
    EXPECT_EQ(run.NumberOn(nets, 2), 290);
    EXPECT_EQ(run.ListRow(nets, 3), "");
    EXPECT_EQ(run.BarRow(nets), 2);
    // The zones, the bar on the second zone 2 (after zone 0 and zone 1).
    EXPECT_EQ(run.NumberOn(zones, 3), 2);
    EXPECT_EQ(run.NumberOn(zones, 4), 2);
    EXPECT_EQ(run.BarRow(zones), 4);
    EXPECT_TRUE(run.ListRow(zones, 4).find("Bob Second") != std::string::npos);
    // "2:" takes the first nodelist's zone 2: its nets, the bar on the
    // zone's own; Left puts the bar on that zone.
    EXPECT_EQ(run.BarRow(again), 1);
    EXPECT_EQ(run.NumberOn(again, 2), 24);
    EXPECT_EQ(run.Address(again), "2:2/0");
    EXPECT_EQ(run.BarRow(zonesAgain), 3);
}

TEST_F(Goto, AnAddressNotHeldOrNoAddressLeavesTheViewAndSaysSo) {
    browser_test::Home home("goto-missing");
    WriteNodelists(home);
    // At the zones, down at net 100, then each bad text, a key after each
    // message; an empty text and Esc change nothing without a message.
    Session run = Browse({{Down, Right, Down, Right, Down},
                          {KeyG},
                          Typed("2:9999/1"),
                          {Esc},
                          {KeyG},
                          Typed("2:28l/2"),
                          {Enter},
                          {KeyG},
                          Typed(std::string(300, '1')),
                          {Enter},
                          {KeyG},
                          {Enter},
                          {KeyG},
                          Typed("2:281/2", {Esc}),
                          {Esc}});
    // 5: at node 1 of net 100; 6 to 14: the box; 15: the message.
    const std::size_t before = 5;
    EXPECT_EQ(run.Address(before), "1:100/1.0");
    const std::size_t message = 15;
    EXPECT_TRUE(run.Shows(message, "2:9999/1 is not in the nodelists.")) << run.Row(message, 11);
    EXPECT_TRUE(run.Screen(message + 1) == run.Screen(before));
    const std::size_t letters = 25;
    EXPECT_TRUE(run.Shows(letters, "\"2:28l/2\" is not an address"));
    EXPECT_TRUE(run.Screen(letters + 1) == run.Screen(before));
    const std::size_t longOne = 328;
    EXPECT_TRUE(run.Shows(longOne, "\"1111111111111111111111111111111111111...\" is not an address"));
    EXPECT_TRUE(run.Screen(longOne + 1) == run.Screen(before));
    // The empty text, and Esc after typing: no message, nothing changed.
    EXPECT_TRUE(run.Screen(longOne + 3) == run.Screen(before));
    EXPECT_EQ(run.Screen(run.script.screens.size() - 1), run.Screen(before));
}

TEST_F(Goto, UpInTheBoxBringsBackTheAddressAndALongNetPutsTheNodeAtTheTopOfThePage) {
    browser_test::Home home("goto-again");
    WriteNodelists(home);
    Session run = Browse({{KeyG}, Typed("2:282/35"), {Left}, {KeyG, Up, Enter}, {Enter}});
    const std::size_t there = 10, up = 11, back = 14;
    EXPECT_EQ(run.BarRow(there), 1);
    EXPECT_EQ(run.BarNumber(there), 35);
    EXPECT_EQ(run.NumberOn(there, 2), 36);
    EXPECT_EQ(run.BarNumber(up), 282);
    EXPECT_EQ(run.BarNumber(back), 35);
    EXPECT_EQ(run.Address(back), "2:282/35.0");
    EXPECT_EQ(run.name.str(), "Sysop 35");
    EXPECT_EQ(run.address, "2:282/35");
}

TEST_F(Goto, ZoneZeroNetsAreReachedAndLeftLeadsToTheirZoneEntry) {
    browser_test::Home home("goto-zero");
    WriteNodelists(home);
    Session run = Browse({{KeyG}, Typed("0:10/3"), {Left}, {Left}, {Esc}});
    EXPECT_EQ(run.Address(8), "0:10/3.0");
    EXPECT_EQ(run.BarNumber(9), 10);
    EXPECT_EQ(run.BarRow(10), 1);
    EXPECT_EQ(run.NumberOn(10, 1), 0);
    EXPECT_TRUE(run.ListRow(10, 1).find("NL3.TXT") != std::string::npos) << run.ListRow(10, 1);
}

TEST_F(Goto, TheBrowserOpensAtAnAddressAsGGoesThere) {
    browser_test::Home home("goto-start");
    WriteNodelists(home);
    Session at = Browse({{Left}, {Esc}}, "2:280/1027.5");
    EXPECT_EQ(at.Address(0), "2:280/1027.5");
    EXPECT_EQ(at.BarRow(0), 3);
    EXPECT_EQ(at.BarNumber(1), 280);
    // Not held: the zone list, the message over it until a key.
    Session missing = Browse({{Enter}, {Esc}}, "2:9999/1");
    EXPECT_TRUE(missing.Shows(0, "2:9999/1 is not in the nodelists."));
    EXPECT_FALSE(missing.Shows(1, "is not in the nodelists"));
    EXPECT_EQ(missing.Address(1), "0:0/0");
    EXPECT_EQ(missing.NumberOn(1, 2), 1);
}

TEST_F(Goto, F1ShowsEveryKeyAndAnyOtherKeyClosesIt) {
    browser_test::Home home("goto-help");
    WriteNodelists(home);
    Session run = Browse({{F1}, {PgDn}, {End}, {Up}, {Esc}, {Esc}});
    ASSERT_EQ(run.script.screens.size(), 6u);
    // 1: the window over the browser, its first lines.
    EXPECT_EQ(run.Cells(1, 5, 5, 2), "\xC9");
    EXPECT_TRUE(run.Shows(1, "\xB9 Keys \xCC"));
    EXPECT_EQ(run.Cells(1, 7, 17, 3), "The browser");
    EXPECT_EQ(run.Cells(1, 7, 30, 4), "  Up, Down         move ");
    EXPECT_EQ(run.Cells(1, 75, 75, 23), "\x19");
    // 2: a page on; 3: the end, the last line on the last row.
    const auto& lines = HelpWindowLines();
    EXPECT_EQ(run.Cells(2, 7, 7 + lines[21].size() - 1, 3), lines[21]);
    EXPECT_EQ(run.Cells(3, 7, 7 + lines.back().size() - 1, 23), lines.back());
    EXPECT_EQ(run.Cells(3, 75, 75, 3), "\x18");
    EXPECT_EQ(run.Cells(3, 75, 75, 23), " ");
    EXPECT_EQ(run.Cells(4, 7, 7 + lines[lines.size() - 2].size() - 1, 23), lines[lines.size() - 2]);
    // 5: closed, the browser as before.
    EXPECT_TRUE(run.Screen(5) == run.Screen(0));
    // Every key of the browser, the mark mode and the boxes is named.
    std::string all;
    for (std::string_view l : lines) all += std::string(l) + "\n";
    for (const char* key : {"Up, Down", "PgUp, PgDn", "Home, End", "Right", "Left", "  S ", "  G ", "0-9", "  / ",
                            "Tab", "  C ", "Enter", "Esc, Alt-X", "F1", "Alt-K", "Shift+arrows", "Tab, Shift+Tab",
                            "  Z ", "Backspace", "Delete", "typing", "  Up "}) {
        EXPECT_NE(all.find(key), std::string::npos) << key;
    }
    for (std::string_view l : lines) EXPECT_LE(l.size(), 68u) << l;
    // The search's fields, as --help lists them.
    for (const char* field : {"sysop:", "system:", "location:", "phone:", "flag:", "zone:", "net:", "kind:"}) {
        EXPECT_NE(all.find(field), std::string::npos) << field;
    }
}

}  // namespace
