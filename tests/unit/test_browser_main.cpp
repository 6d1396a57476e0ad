// The browser as a person uses it, on the headless screen: keys from a
// script, the test clock passing the pause, the screen read back before
// every key.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "browser/browser.h"
#include "tests/support/quiet_compile.h"
#include "tests/unit/test_browser_fixture.h"

using namespace orblex;

using namespace browser_test;

namespace {

constexpr std::uint16_t Right = 0x4D00, Left = 0x4B00, Down = 0x5000, Up = 0x4800, PgDn = 0x5100, End = 0x4F00,
                        Home = 0x4700, Enter = 0x1C0D, Esc = 0x011B, AltX = 0x2D00, KeyS = 0x1F53,
                        Keys = 0x1F73, F2 = 0x3C00;
constexpr std::uint16_t ShiftEsc = 0xFFFF;   // Esc with a Shift key held
constexpr std::uint8_t Title = 27, Window = 23, Bar = 7;
// The key row, sorted by number (68 columns).
const std::string KeyRow =
    "\xB4 \x1B\x1A Change level   S Sort: by number   0-9 Go to number   W Diff   F1 Help \xC3";

// The keys come in batches: a batch is pushed when the browser waits for a
// key with none left, so the keys of one batch follow each other at once
// (as when a key is held) and the pause before the details passes only
// between batches. The screen is taken before every key is read.
struct Script {
    std::vector<std::vector<std::uint16_t>> batches;
    std::size_t next = 0;
    std::vector<std::string> screens;   // screens[k]: just before key k is read
};
Script* Running = nullptr;

void TakeScreen() { Running->screens.push_back(ScreenBytes()); }
void PushNextBatch() {
    if (Running->next >= Running->batches.size()) return;   // the run stops for want of keys
    for (std::uint16_t key : Running->batches[Running->next]) {
        if (key == ShiftEsc) {
            PushTestKey(Esc, true);
        } else {
            PushTestKey(key);
        }
    }
    ++Running->next;
}

struct Session {
    Script script;
    BoundedText<50> name = "untouched name";
    std::string address = "untouched address";
    // Row y of screen k.
    std::string Row(std::size_t k, int y) const {
        const std::string& s = script.screens.at(k);
        std::string row;
        for (int x = 1; x <= VideoCols(); ++x) row += s[((y - 1) * VideoCols() + x - 1) * 2];
        return row;
    }
    std::uint8_t Attr(std::size_t k, int x, int y) const {
        return static_cast<std::uint8_t>(script.screens.at(k)[((y - 1) * VideoCols() + x - 1) * 2 + 1]);
    }
    std::string Cells(std::size_t k, int x1, int x2, int y) const { return Row(k, y).substr(x1 - 1, x2 - x1 + 1); }
    // The address box and the number on the bar's row.
    std::string Address(std::size_t k) const {
        std::string a = Cells(k, 53, 76, 6);
        return a.substr(0, a.find_last_not_of(' ') + 1);
    }
    int BarRow(std::size_t k) const {
        for (int y = 7; y <= 24; ++y) {
            if (Attr(k, 2, y) == Bar && Attr(k, 79, y) == Bar) return y - 6;
        }
        return 0;
    }
    int NumberOn(std::size_t k, int pageRow) const { return std::atoi(Cells(k, 3, 8, pageRow + 6).c_str()); }
    int BarNumber(std::size_t k) const { return NumberOn(k, BarRow(k)); }
    std::string Sysop(std::size_t k, int pageRow) const {
        std::string s = Cells(k, 9, 41, pageRow + 6);
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    std::string Tag(std::size_t k, int pageRow) const {
        std::string s = Cells(k, 71, 79, pageRow + 6);
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    std::string Detail(std::size_t k, int n) const {
        std::string s = Cells(k, 3, 78, n + 1);
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
};

// An invented nodelist of three zones; zone 2 holds a region, a net whose
// host is a boss and an ordinary net.
const std::vector<std::string> Nodelist = {
    ";A Nodelist for Friday",
    "Zone,1,North_Zone,Boston_MA,Nora_North,1-617-555-0100,9600,CM,XA",
    "Host,100,Net_100,Boston_MA,Harry_Host,1-617-555-0101,9600,CM",
    ",1,Node_One,Boston_MA,Olga_One,1-617-555-0102,2400,",
    "Zone,2,Euro_Zone,Amsterdam,Erik_Euro,31-20-5550000,9600,CM,XA",
    ",1,Zone_Node,Utrecht,Ada_Zone,31-30-5550000,2400,",
    "Region,24,Germany,Berlin,Zora_Region,49-30-5550000,9600,CM",
    ",1,Region_Node,Potsdam,Bert_Region,49-331-5550000,9600,",
    "Host,280,Hamburg_Net,Hamburg,Karl_Host,49-40-5550000,9600,CM,UBOSS:2:280/1027",
    ",1,Alster_BBS,Hamburg,Yvonne_Alster,49-40-5550001,14400,CM,V32B",
    "Hub,100,Hub_Hamburg,Hamburg,Anton_Hub,49-40-5550002,9600,CM",
    "Pvt,5,Secret_Box,Hamburg,Moritz_Pvt,-Unpublished-,9600,",
    "Down,7,Gone_BBS,Hamburg,Dora_Down,49-40-5550003,2400,",
    "Host,281,Kiel_Net,Kiel,Bernd_Kiel,49-431-5550000,9600,CM",
    ",2,Kiel_Node,Kiel,Carla_Kiel,49-431-5550001,9600,",
    "Zone,3,Oz_Zone,Sydney,Olivia_Oz,61-2-5550000,9600,CM",
};

class Browser : public ::testing::Test {
protected:
    void SetUp() override {
        StartScreen(80, 25);
        KeyHooks().PreKeyHook = &TakeScreen;
        KeyHooks().KeyIdleHook = &PushNextBatch;
    }
    void TearDown() override {
        Running = nullptr;
        StopScreen();
    }

    Session Browse(std::uint16_t zone, std::uint16_t net, std::vector<std::vector<std::uint16_t>> batches) {
        Session run;
        run.script.batches = std::move(batches);
        Running = &run.script;
        std::string before = ScreenBytes();
        std::size_t free = LargestFreeBlock();
        BrowseNodelist(Config(), zone, net, run.name, run.address);
        Running = nullptr;
        // Leaving closes the window and gives both blocks back.
        EXPECT_EQ(OpenWindows().WindowDepth, 0);
        EXPECT_EQ(ScreenBytes(), before);
        EXPECT_EQ(LargestFreeBlock(), free);
        EXPECT_EQ(run.script.next, run.script.batches.size()) << "keys left unread";
        return run;
    }

    void WriteExample(browser_test::Home& home) {
        home.AddNodelist(Lines(Nodelist));
        home.WriteIndex();
    }
};

TEST_F(Browser, OpensAtTheZoneListWithItsFrameSeparatorAndKeyHelp) {
    browser_test::Home home("browse-zones");
    WriteExample(home);
    Session run = Browse(0, 0, {{Esc}});
    ASSERT_EQ(run.script.screens.size(), 1u);
    // Title at the right end of the top frame.
    EXPECT_EQ(run.Cells(0, 52, 80, 1), "\xC4\xB4 Morvane nodelist lookup \xC3\xBF");
    EXPECT_EQ(run.Attr(0, 60, 1), Window);
    EXPECT_EQ(run.Attr(0, 53, 1), Title);
    EXPECT_EQ(run.Cells(0, 1, 1, 1), "\xDA");
    // The separator with the address box.
    std::string separator = std::string("\xC3") + std::string(49, '\xC4') + "\xB4" + std::string(27, ' ') + "\xC3\xB4";
    std::string shown = run.Row(0, 6);
    EXPECT_EQ(shown.substr(0, 52), separator.substr(0, 52));
    EXPECT_EQ(shown.substr(76), separator.substr(76));
    EXPECT_EQ(run.Address(0), "1:1/0");
    EXPECT_EQ(run.Cells(0, 52, 52, 6), " ");
    EXPECT_EQ(run.Attr(0, 1, 6), Title);
    EXPECT_EQ(run.Attr(0, 51, 6), Title);
    EXPECT_EQ(run.Attr(0, 53, 6), Window);
    EXPECT_EQ(run.Attr(0, 76, 6), Window);
    EXPECT_EQ(run.Attr(0, 79, 6), Title);
    // The key row on the bottom frame, centred: columns 6 to 73. It names
    // F1 and says the order the list is sorted in.
    EXPECT_EQ(run.Cells(0, 1, 79, 25), std::string("\xC0") + KeyRow + "\xC4");
    EXPECT_EQ(run.Attr(0, 6, 25), Title);
    EXPECT_EQ(run.Attr(0, 73, 25), Title);
    // The zones sorted by number, the bar on the first.
    EXPECT_EQ(run.BarRow(0), 1);
    EXPECT_EQ(run.NumberOn(0, 1), 1);
    EXPECT_EQ(run.NumberOn(0, 2), 2);
    EXPECT_EQ(run.NumberOn(0, 3), 3);
    EXPECT_EQ(run.Sysop(0, 2), "Erik Euro");
    EXPECT_EQ(run.Tag(0, 3), "(ZC3)");
    EXPECT_EQ(run.Cells(0, 2, 79, 10), std::string(78, ' '));
    // The details of zone 1 after the pause.
    EXPECT_EQ(run.Detail(0, 1), "Boston MA, United States");
    EXPECT_EQ(run.Detail(0, 2), "1-617-555-0100");
    EXPECT_EQ(run.Detail(0, 3), "9600");
    EXPECT_EQ(run.Detail(0, 4), "CM XA");
    EXPECT_EQ(run.name.str(), "");
    EXPECT_EQ(run.address, "");
}

TEST_F(Browser, EnterPicksTheSysopAndAddressEscAndAltXLeaveEmpty) {
    browser_test::Home home("browse-pick");
    WriteExample(home);
    Session picked = Browse(0, 0, {{Down}, {Enter}});
    EXPECT_EQ(picked.name.str(), "Erik Euro");
    EXPECT_EQ(picked.address, "2:2/0");
    for (std::uint16_t key : {Esc, AltX}) {
        Session left = Browse(0, 0, {{Down}, {key}});
        EXPECT_EQ(left.name.str(), "");
        EXPECT_EQ(left.address, "");
    }
    // At the node level the address is that of the boss's points.
    Session node = Browse(2, 280, {{Down}, {Enter}});
    EXPECT_EQ(node.name.str(), "Yvonne Alster");
    EXPECT_EQ(node.address, "2:280/1027.1");
}

TEST_F(Browser, WithTooLittleMemoryItReturnsAtOnceAndChangesNothing) {
    browser_test::Home home("browse-memory");
    WriteExample(home);
    SetMemoryBudget(BrowserMemoryNeeded - 1);
    Session run = Browse(0, 0, {});
    EXPECT_TRUE(run.script.screens.empty());
    EXPECT_EQ(run.name.str(), "untouched name");
    EXPECT_EQ(run.address, "untouched address");
    // With room for the window's save buffer as well, it opens.
    SetMemoryBudget(BrowserMemoryNeeded + 10000);
    Session opened = Browse(0, 0, {{Esc}});
    EXPECT_EQ(opened.script.screens.size(), 1u);
    EXPECT_EQ(opened.name.str(), "");
}

TEST_F(Browser, TheBrowserTakesItsListAndIndexBlocksFromTheBudget) {
    browser_test::Home home("browse-blocks");
    WriteExample(home);
    static std::size_t freeInside = 0;
    SetMemoryBudget(200000);
    KeyHooks().PreKeyHook = [] {
        freeInside = LargestFreeBlock();
        TakeScreen();
    };
    Browse(0, 0, {{Esc}});
    // 60,000 and 10,240 bytes, and the window's save buffer of 80 x 25 cells.
    EXPECT_EQ(freeInside, 200000u - 60000u - 10240u - 4000u);
}

TEST_F(Browser, DownIntoAZoneAndANetAndBackUpToTheEntriesThatWereLeft) {
    browser_test::Home home("browse-levels");
    WriteExample(home);
    Session run = Browse(0, 0, {{Down}, {Right}, {Down, Down}, {Right}, {Left}, {Left}, {Esc}});
    ASSERT_EQ(run.script.screens.size(), 8u);
    // 0: zone 1; 1: zone 2; 2: nets of zone 2.
    EXPECT_EQ(run.BarNumber(1), 2);
    EXPECT_EQ(run.Address(2), "2:2/0");
    EXPECT_EQ(run.NumberOn(2, 1), 2);
    EXPECT_EQ(run.NumberOn(2, 2), 24);
    EXPECT_EQ(run.NumberOn(2, 3), 280);
    EXPECT_EQ(run.NumberOn(2, 4), 281);
    EXPECT_EQ(run.Tag(2, 1), "(NC2)");
    EXPECT_EQ(run.Tag(2, 2), "(RC24)");
    EXPECT_EQ(run.Tag(2, 3), "(Boss)");
    EXPECT_EQ(run.Sysop(2, 1), "Erik Euro");
    EXPECT_EQ(run.BarRow(2), 1);
    // 3: straight after the first of two Downs; 4: at rest on net 280,
    // shown with its boss address.
    EXPECT_EQ(run.BarNumber(3), 24);
    EXPECT_EQ(run.BarNumber(4), 280);
    EXPECT_EQ(run.Address(4), "2:280/1027");
    // 5: the nodes of net 280.
    EXPECT_EQ(run.BarRow(5), 1);
    EXPECT_EQ(run.NumberOn(5, 1), 0);
    EXPECT_EQ(run.Tag(5, 1), "(Boss)");
    EXPECT_EQ(run.NumberOn(5, 2), 1);
    EXPECT_EQ(run.NumberOn(5, 3), 5);
    EXPECT_EQ(run.Tag(5, 3), "(Pvt)");
    EXPECT_EQ(run.NumberOn(5, 4), 7);
    EXPECT_EQ(run.Tag(5, 4), "(Down)");
    EXPECT_EQ(run.NumberOn(5, 5), 100);
    EXPECT_EQ(run.Tag(5, 5), "(Hub)");
    EXPECT_EQ(run.Cells(5, 2, 79, 12), std::string(78, ' '));
    EXPECT_EQ(run.Address(5), "2:280/1027.0");
    EXPECT_EQ(run.Detail(5, 1), "Hamburg, Germany");
    EXPECT_EQ(run.Detail(5, 4), "CM UBOSS:2:280/1027");
    // 6: back at the nets with the bar on net 280 in its own row.
    EXPECT_EQ(run.BarRow(6), 3);
    EXPECT_EQ(run.BarNumber(6), 280);
    EXPECT_EQ(run.NumberOn(6, 1), 2);
    // 7: back at the zones with the bar on zone 2.
    EXPECT_EQ(run.BarRow(7), 2);
    EXPECT_EQ(run.BarNumber(7), 2);
    EXPECT_EQ(run.Address(7), "2:2/0");
}

TEST_F(Browser, StartingAtANetOpensItsNodesAndLeftShowsTheNetsOfItsZone) {
    browser_test::Home home("browse-start");
    WriteExample(home);
    Session run = Browse(2, 281, {{Left}, {Esc}});
    EXPECT_EQ(run.Address(0), "2:281/0.0");
    EXPECT_EQ(run.NumberOn(0, 2), 2);
    EXPECT_EQ(run.Sysop(0, 2), "Carla Kiel");
    EXPECT_EQ(run.Tag(0, 1), "(NC281)");
    EXPECT_EQ(run.BarRow(1), 4);
    EXPECT_EQ(run.BarNumber(1), 281);

    // Both numbers are needed, and the net must be in the index.
    for (auto [zone, net] : {std::pair<int, int>{2, 0}, {0, 280}, {2, 999}, {9, 280}}) {
        Session zones = Browse(static_cast<std::uint16_t>(zone), static_cast<std::uint16_t>(net), {{Esc}});
        EXPECT_EQ(zones.Address(0), "1:1/0") << zone << ":" << net;
        EXPECT_EQ(zones.Tag(0, 1), "(ZC1)");
    }
}

TEST_F(Browser, GoingUpToALongListPutsTheNetThatWasLeftAtTheTopOfThePage) {
    browser_test::Home home("browse-longup");
    std::vector<std::string> lines = {"Zone,4,Long_Zone,Here,Zed,,,"};
    for (int net = 400; net < 430; ++net) {
        lines.push_back("Host," + std::to_string(net) + ",Net,Here,Host" + std::to_string(net) + ",,,");
        lines.push_back(",1,Node,Here,Sysop,,,");
    }
    home.AddNodelist(Lines(lines));
    home.WriteIndex();
    Session run = Browse(4, 420, {{Left}, {Esc}});
    EXPECT_EQ(run.BarRow(1), 1);
    EXPECT_EQ(run.BarNumber(1), 420);
    EXPECT_EQ(run.NumberOn(1, 10), 429);
    EXPECT_EQ(run.Cells(1, 2, 79, 17), std::string(78, ' '));
}

TEST_F(Browser, SCyclesTheSortTheKeyRowSaysWhichAndTheBarKeepsItsEntry) {
    browser_test::Home home("browse-sort");
    WriteExample(home);
    Session run = Browse(2, 280, {{Down, Down}, {KeyS}, {Keys}, {KeyS}, {Esc}});
    auto order = [&](std::size_t k) { return run.Cells(k, 22, 38, 25); };
    // 2: by number, bar on entry 3 (node 5).
    EXPECT_EQ(run.BarRow(2), 3);
    EXPECT_EQ(run.BarNumber(2), 5);
    EXPECT_EQ(order(2), "S Sort: by number");
    // 3: by sysop name: Anton, Dora, Karl, Moritz, Yvonne; the bar on
    // Moritz's node 5 still.
    EXPECT_EQ(run.Sysop(3, 1), "Anton Hub");
    EXPECT_EQ(run.Sysop(3, 2), "Dora Down");
    EXPECT_EQ(run.Sysop(3, 3), "Karl Host");
    EXPECT_EQ(run.BarRow(3), 4);
    EXPECT_EQ(run.BarNumber(3), 5);
    EXPECT_EQ(order(3), "S Sort: by sysop ");
    // The net's own line carries the boss address: its nodes show as the
    // boss's points wherever the sort put the line.
    EXPECT_EQ(run.Address(3), "2:280/1027.5");
    // 4: by system name: Alster, Gone, Hamburg Net, Hub Hamburg, Secret.
    EXPECT_EQ(run.Cells(4, 42, 52, 7), "Alster BBS ");
    EXPECT_EQ(run.Cells(4, 42, 52, 9), "Hamburg Net");
    EXPECT_EQ(run.BarRow(4), 5);
    EXPECT_EQ(run.Address(4), "2:280/1027.5");
    EXPECT_EQ(order(4), "S Sort: by system");
    // 5: by number again.
    EXPECT_EQ(run.NumberOn(5, 1), 0);
    EXPECT_EQ(run.NumberOn(5, 5), 100);
    EXPECT_EQ(run.BarRow(5), 3);
    EXPECT_EQ(run.BarNumber(5), 5);
    EXPECT_EQ(run.Address(5), "2:280/1027.5");
    EXPECT_EQ(order(5), "S Sort: by number");
    EXPECT_EQ(run.Cells(5, 5, 74, 25), run.Cells(2, 5, 74, 25));
}

TEST_F(Browser, KeysWithoutAMeaningChangeNothing) {
    browser_test::Home home("browse-nothing");
    WriteExample(home);
    // Left at the zones; Right at the nodes; F2; Shift+Esc (code 0).
    Session run = Browse(0, 0, {{Left}, {F2}, {ShiftEsc}, {Right}, {Down}, {Right}, {Right}, {Esc}});
    EXPECT_EQ(run.script.screens[0], run.script.screens[1]);
    EXPECT_EQ(run.script.screens[1], run.script.screens[2]);
    EXPECT_EQ(run.script.screens[2], run.script.screens[3]);
    EXPECT_EQ(run.script.screens[6], run.script.screens[7]);
    EXPECT_EQ(run.Address(7), "1:100/0.0");
}

TEST_F(Browser, HeldKeysLeaveTheDetailsAloneUntilTheBarRests) {
    browser_test::Home home("browse-held");
    WriteExample(home);
    Session run = Browse(2, 280, {{Down, Down, Down}, {Esc}});
    // 0: details of the net's own line.
    EXPECT_EQ(run.Detail(0, 2), "49-40-5550000");
    // 1 and 2: the bar moves on, the details stay.
    EXPECT_EQ(run.BarRow(1), 2);
    EXPECT_EQ(run.Address(1), "2:280/1027.1");
    EXPECT_EQ(run.Detail(1, 2), "49-40-5550000");
    EXPECT_EQ(run.BarRow(2), 3);
    EXPECT_EQ(run.Detail(2, 2), "49-40-5550000");
    // 3: at rest on node 7, its details.
    EXPECT_EQ(run.BarNumber(3), 7);
    EXPECT_EQ(run.Detail(3, 2), "49-40-5550003");
    EXPECT_EQ(run.Detail(3, 1), "Hamburg, Germany");
    EXPECT_EQ(run.Detail(3, 3), "2400");
}

TEST_F(Browser, AZoneInTwoNodelistsIsListedTwiceAndGoingUpFindsTheOneLeft) {
    browser_test::Home home("browse-twice");
    home.AddNodelist(Lines({"Zone,2,First_Europe,Here,Anna_First,31-1-1,,", "Host,280,H,Here,Hs,,,"}));
    home.AddNodelist(Lines({"Zone,2,Second_Europe,There,Bob_Second,32-1-1,,", "Host,290,H2,There,Hs2,,,"}));
    home.WriteIndex();
    Session run = Browse(0, 0, {{Down}, {Right}, {Left}, {Esc}});
    EXPECT_EQ(run.NumberOn(0, 1), 2);
    EXPECT_EQ(run.NumberOn(0, 2), 2);
    EXPECT_EQ(run.Detail(1, 1), "There, Belgium");
    // The second zone 2's nets: only those of its own nodelist.
    EXPECT_EQ(run.NumberOn(2, 1), 2);
    EXPECT_EQ(run.NumberOn(2, 2), 290);
    EXPECT_EQ(run.Cells(2, 2, 79, 9), std::string(78, ' '));
    EXPECT_EQ(run.BarRow(3), 2);
    EXPECT_EQ(run.Sysop(3, 2), "Bob Second");
}

// Zone 1 in four nodelists, and net 100 twice in one: going up finds the
// entry that was left by its nodelist and offset, not the first of its
// number.
TEST_F(Browser, GoingUpFindsTheEntryLeftAmongEntriesOfItsNumber) {
    browser_test::Home home("browse-four");
    const char* sysops[] = {"Ann", "Ben", "Cid", "Dot"};
    for (const char* sysop : sysops) {
        std::string s = sysop;
        home.AddNodelist(Lines({"Zone,1,Z_" + s + ",Here," + s + "_Zone,1-1-1,,", "Host,100,First_" + s + ",Here," + s +
                                    "_Host,,,", ",1,N,Here," + s + "_Node,,,", "Host,100,Second_" + s + ",Here," + s +
                                    "_Again,,,", ",2,N,Here," + s + "_Other,,,"}));
    }
    home.WriteIndex();
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(sysops[k]);
        std::vector<std::vector<std::uint16_t>> keys;
        for (int i = 0; i < k; ++i) keys.push_back({Down});
        // Into the zone of nodelist k, to its second net 100, into it, up, up.
        keys.insert(keys.end(), {{Right}, {Down, Down}, {Right}, {Left}, {Left}, {Esc}});
        Session run = Browse(0, 0, keys);
        std::size_t atNodes = static_cast<std::size_t>(k) + 4;
        EXPECT_EQ(run.Sysop(atNodes, 1), std::string(sysops[k]) + " Again");
        EXPECT_EQ(run.BarRow(atNodes + 1), 3);
        EXPECT_EQ(run.Sysop(atNodes + 1, 3), std::string(sysops[k]) + " Again");
        EXPECT_EQ(run.BarRow(atNodes + 2), k + 1);
        EXPECT_EQ(run.Sysop(atNodes + 2, k + 1), std::string(sysops[k]) + " Zone");
    }
}

TEST_F(Browser, NetsBeforeTheFirstZoneAreReachedThroughZoneZeroAndBack) {
    browser_test::Home home("browse-early");
    home.AddNodelist(Lines({";A Friday, October 3, 1986", "Region,10,Calif_Nevada,CA_NV,Rex_Region,1-209-1,2400,",
                            ",1,Reg_Node,Fresno_CA,Ria_Reg,1-209-2,1200,", "Host,102,LA_Net,Los_Angeles,Hal_Host,1-213-1,2400,",
                            ",2,LA_Node,Los_Angeles,Lou_Node,1-213-2,1200,"}));
    home.WriteIndex();
    Session run = Browse(0, 0, {{Right}, {Down}, {Right}, {Left}, {Left}, {Esc}});
    ASSERT_EQ(run.script.screens.size(), 6u);
    EXPECT_EQ(run.NumberOn(0, 1), 0);
    EXPECT_EQ(run.Tag(0, 1), "(ZC0)");
    EXPECT_EQ(run.Cells(0, 42, 48, 7), "NL1.TXT");
    EXPECT_EQ(run.Address(0), "0:0/0");
    EXPECT_EQ(run.Detail(0, 1), "");   // no line of its own
    // Its region and net, then the net's nodes.
    EXPECT_EQ(run.Tag(1, 1), "(RC10)");
    EXPECT_EQ(run.Sysop(1, 2), "Hal Host");
    EXPECT_EQ(run.Address(2), "0:102/0");
    EXPECT_EQ(run.Sysop(3, 2), "Lou Node");
    EXPECT_EQ(run.Address(3), "0:102/0.0");
    EXPECT_EQ(run.BarNumber(4), 102);
    EXPECT_EQ(run.BarRow(5), 1);
    EXPECT_EQ(run.Tag(5, 1), "(ZC0)");
}

// A nodelist replaced by another of the same name and time: the index
// still passes as current, but its offsets name other lines now. The
// browser finds a line that is not its record's, compiles again (once) and
// shows the names of the new list.
TEST_F(Browser, ANodelistReplacedUnderTheIndexIsCompiledAgain) {
    browser_test::Home home("browse-replaced");
    WriteExample(home);
    SetFileTime(home.NodelistPath(1), "2024-01-01 10:00:00");
    std::vector<std::string> other = {";A Another issue, its lines elsewhere", ";A",
                                      "Zone,1,Zone_One,Quebec,Quinn_Quebec,1-418-555-0100,9600,CM",
                                      "Host,100,Net_One,Quebec,Hector_Quebec,1-418-555-0101,9600,CM",
                                      ",1,Node_Q,Quebec,Nadia_Quebec,1-418-555-0102,9600,",
                                      "Zone,2,Zone_Two,Oslo,Olaf_Oslo,47-22-555000,9600,CM"};
    WriteFileBytes(home.NodelistPath(1), Lines(other));
    SetFileTime(home.NodelistPath(1), "2024-01-01 10:00:00");
    static int compiles = 0;
    compiles = 0;
    Browsing().BrowserCompile = [](const ConfigState& config, bool force) {
        ++compiles;
        CompileQuietly(config, force);
    };
    Session run = Browse(0, 0, {{Right}, {Left}, {Esc}});
    EXPECT_EQ(compiles, 1);
    EXPECT_EQ(run.Sysop(0, 1), "Quinn Quebec");
    EXPECT_EQ(run.Sysop(0, 2), "Olaf Oslo");
    EXPECT_EQ(run.Cells(0, 2, 79, 9), std::string(78, ' '));
    EXPECT_EQ(run.Detail(0, 2), "1-418-555-0100");
    EXPECT_EQ(run.Sysop(1, 2), "Hector Quebec");
    EXPECT_EQ(run.BarRow(2), 1);
    for (const std::string& screen : run.script.screens) EXPECT_EQ(screen.find("out of date"), std::string::npos);
}

// When the index cannot be made current, one message box says so and why;
// no row shows a line that is not its own, on any level.
TEST_F(Browser, AnIndexThatCannotBeMadeCurrentIsReportedOnceAndShowsNoWrongLine) {
    struct Case {
        const char* what;
        const char* why;
        bool readOnly;
    };
    const Case cases[] = {{"the compile fails", "compiling it again failed", false},
                          {"a read-only home", "cannot be written to", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.readOnly && geteuid() == 0) {
            // Permissions do not stop root; the failing compile stands for it.
            continue;
        }
        browser_test::Home home(std::string("browse-stale-") + (c.readOnly ? "ro" : "fail"));
        WriteExample(home);
        // Every line moves on by the length of a new first line.
        std::vector<std::string> moved = Nodelist;
        moved.insert(moved.begin(), ";A A line more at the top");
        WriteFileBytes(home.NodelistPath(1), Lines(moved));
        static int compiles = 0;
        compiles = 0;
        Browsing().BrowserCompile = [](const ConfigState&, bool) { ++compiles; };
        if (c.readOnly) chmod(home.dir.c_str(), 0555);
        // The first key closes the box.
        Session run = Browse(0, 0, {{Esc}, {Down}, {Right}, {Down, Down}, {Right}, {Left}, {Left}, {Esc}});
        if (c.readOnly) chmod(home.dir.c_str(), 0755);
        EXPECT_EQ(compiles, c.readOnly ? 0 : 1);
        int boxes = 0;
        for (std::size_t k = 0; k < run.script.screens.size(); ++k) {
            std::string all;
            for (int y = 1; y <= 25; ++y) all += run.Row(k, y);
            if (all.find("The index is out of date") != std::string::npos) {
                ++boxes;
                EXPECT_NE(all.find(c.why), std::string::npos) << all;
            }
            // No sysop column and no detail row shows a line: every line
            // read is another's.
            if (k == 0) continue;   // the box stands over the rows
            for (int r = 1; r <= 18; ++r) EXPECT_EQ(run.Sysop(k, r), "") << "screen " << k << " row " << r;
            for (int n = 1; n <= 4; ++n) EXPECT_EQ(run.Detail(k, n), "") << "screen " << k << " detail " << n;
        }
        EXPECT_EQ(boxes, 1);
        ASSERT_EQ(run.script.screens.size(), 9u);
        // Zone 2's nets are listed (from the index), net 280 holds only
        // its own entry, and the walk comes back to zone 2.
        EXPECT_EQ(run.NumberOn(3, 3), 280);
        EXPECT_EQ(run.NumberOn(6, 1), 0);
        EXPECT_EQ(run.Cells(6, 2, 79, 8), std::string(78, ' '));
        EXPECT_EQ(run.BarNumber(8), 2);
    }
}

// A new issue that arrives while the browser runs is not read through the
// offsets of the index of the old one: the session keeps to the file it
// resolved first.
TEST_F(Browser, ANewIssueArrivingWhileBrowsingIsNotReadThroughTheOldIndex) {
    browser_test::Home home("browse-newissue");
    static std::string newIssue;
    newIssue = home.dir + "LIST.107";
    WriteFileBytes(home.dir + "LIST.100", Lines(Nodelist));
    SetFileTime(home.dir + "LIST.100", "2024-01-01 10:00:00");
    home.texts.push_back(Lines(Nodelist));
    Config().NodelistConfig.NodelistCount = 1;
    Config().NodelistConfig.NodelistSpecs[1] = home.dir + "LIST.*";
    home.WriteIndex();
    KeyHooks().PreKeyHook = [] {
        TakeScreen();
        if (Running->screens.size() != 2) return;
        std::vector<std::string> moved = Nodelist;
        moved.insert(moved.begin(), ";A The next issue, one line longer at the top");
        WriteFileBytes(newIssue, Lines(moved));
        SetFileTime(newIssue, "2024-01-08 10:00:00");
    };
    static int compiles = 0;
    compiles = 0;
    Browsing().BrowserCompile = [](const ConfigState&, bool) { ++compiles; };
    Session run = Browse(0, 0, {{Down}, {Right}, {Down}, {Down}, {Right}, {Esc}});
    EXPECT_EQ(compiles, 0);   // every line read was the index's
    EXPECT_EQ(run.Sysop(2, 1), "Erik Euro");
    EXPECT_EQ(run.Sysop(2, 3), "Karl Host");
    EXPECT_EQ(run.Detail(4, 2), "49-40-5550000");
    EXPECT_EQ(run.Sysop(5, 2), "Yvonne Alster");
}

// Each nodelist is resolved once in a session, however many lines are read.
TEST_F(Browser, EachNodelistIsResolvedOncePerSession) {
    browser_test::Home home("browse-resolve");
    home.AddNodelist(Lines(Nodelist));
    home.AddNodelist(Lines({"Zone,4,Far_Zone,Far,Fay_Far,1-1,,", "Host,400,Far_Net,Far,Fred_Far,,,", ",1,N,Far,Nat,,,"}));
    home.WriteIndex();
    std::uint64_t before = Loader().NodelistResolutions;
    Session run = Browse(0, 0, {{Down}, {Right}, {Down}, {Down}, {Right}, {Down}, {Left}, {Left}, {End}, {Right}, {Down},
                                {Right}, {Esc}});
    EXPECT_EQ(Loader().NodelistResolutions - before, 2u);
    EXPECT_EQ(run.Sysop(12, 2), "Nat");
    // Outside a session every load resolves anew.
    ListStore s;
    LoadZones(Config(), s.list, s.scan);
    EXPECT_GT(Loader().NodelistResolutions - before, 2u);
}

// No configured nodelist is there (a first start after --init): the
// detail rows name the configuration file to edit instead of nothing.
TEST_F(Browser, WithNoNodelistFoundTheDetailRowsNameTheConfigurationToEdit) {
    browser_test::Home home("browse-no-nodelist");
    Config().NodelistConfig.NodelistCount = 1;
    Config().NodelistConfig.NodelistSpecs[1] = home.dir + "nodelist/NODELIST.*";
    home.WriteIndexBytes("");
    Session run = Browse(0, 0, {{Esc}});
    EXPECT_EQ(run.Address(0), "0:0/0");
    EXPECT_EQ(run.Detail(0, 1), "No nodelist could be opened. Name your nodelists (NODELIST lines) in");
    EXPECT_EQ(run.Detail(0, 2), ConfigFileName(Config()));
    EXPECT_EQ(run.Detail(0, 3), "and start orblex again.");
}

TEST_F(Browser, WithoutAnIndexTheListIsEmptyAndEnterGivesTheZeroAddress) {
    browser_test::Home home("browse-noindex");
    home.AddNodelist(Lines(Nodelist));
    Session run = Browse(0, 0, {{Right}, {Enter}});
    EXPECT_EQ(run.Address(0), "0:0/0");
    EXPECT_EQ(run.BarRow(0), 1);
    EXPECT_EQ(run.Cells(0, 2, 79, 7), std::string(78, ' '));
    EXPECT_EQ(run.Detail(0, 1), "");
    EXPECT_EQ(run.Address(1), "0:0/0");
    EXPECT_EQ(run.name.str(), "");
    EXPECT_EQ(run.address, "0:0/0");
}

TEST_F(Browser, TheWholeWidthOfAWideScreenIsDrawn) {
    StopScreen();
    StartScreen(200, 40);
    KeyHooks().PreKeyHook = &TakeScreen;
    KeyHooks().KeyIdleHook = &PushNextBatch;
    browser_test::Home home("browse-wide");
    WriteExample(home);
    Session run = Browse(0, 0, {{Esc}});
    std::string separator = run.Row(0, 6);
    EXPECT_EQ(separator.substr(0, 1), "\xC3");
    EXPECT_EQ(separator.substr(1, 169), std::string(169, '\xC4'));
    EXPECT_EQ(separator.substr(170, 1), "\xB4");
    EXPECT_EQ(separator.substr(198, 2), "\xC3\xB4");
    EXPECT_EQ(run.Cells(0, 173, 178, 6), "1:1/0 ");
    EXPECT_EQ(run.Cells(0, 62, 138, 40), KeyRow);
    EXPECT_EQ(run.Attr(0, 199, 7), Bar);
    EXPECT_EQ(run.Cells(0, 2, 199, 30), std::string(198, ' '));
}

}  // namespace
