// The level loaders: zones, the regions and nets of a zone, the nodes of a
// net, each line read from its nodelist at the offset of the index.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "catalog/levels.h"
#include "platform/files.h"
#include "tests/unit/test_catalog_fixture.h"

using namespace orblex;

using namespace catalog_test;

namespace {

// The example nodelist: a zone, a host with a node, a hub, a comment, an
// empty line and a private node, then the next host.
const std::vector<std::string> ExampleLines = {
    "Zone,2,Europe_Zone,Somewhere,Zone_Coordinator,49-30-000000,9600,CM",
    "Host,280,Net_280_Host,Big_City,Host_Sysop,49-40-111111,9600,CM,XA",
    ",1,First_Node,Big_City,Node_One,49-40-222222,2400,",
    "Hub,100,The_Hub,Big_City,Hub_Sysop,49-40-333333,14400,CM",
    "; a comment line",
    "",
    "Pvt,5,Private_Box,Big_City,Pvt_Sysop,-Unpublished-,9600,",
    "Host,281,Net_281_Host,Small_Town,Other_Host,49-50-444444,9600,",
};

std::int32_t OffsetOfLine(const std::vector<std::string>& lines, std::size_t n) {   // 1-based
    std::int32_t at = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) at += static_cast<std::int32_t>(lines[i].size() + 2);
    return at;
}

// What a test expects of one list entry. The names are written as shown, with blanks where the
// nodelist has underscores. Offsets, file numbers and boss addresses are not part of it and are
// checked by the tests that care.
struct Expected {
    std::uint16_t number;
    EntryKind kind;
    const char* sysop;
    const char* system;
};

// Compares a loaded level with the expected entries, in order.
void ExpectList(EntryList& list, const std::vector<Expected>& expected) {
    // Leaves this helper when the counts differ, before any index goes out of step; the calling
    // test itself goes on.
    ASSERT_EQ(list.Count, expected.size());
    for (std::uint32_t i = 1; i <= list.Count; ++i) {
        // The list counts its entries from 1 and the vector from 0.
        const Expected& e = expected[i - 1];
        EXPECT_EQ(list[i].Number, e.number) << "entry " << i;
        EXPECT_EQ(list[i].Kind, e.kind) << "entry " << i;
        EXPECT_EQ(list[i].SysopName.str(), e.sysop) << "entry " << i;
        EXPECT_EQ(list[i].SystemName.str(), e.system) << "entry " << i;
    }
}

// The list holds its Count entries and no more; reading past them gives
// all zeros.
void ExpectZeroTail(EntryList& list) {
    // The storage must match Count exactly, so a loader that drops entries has to give up their
    // elements too and not just lower the number.
    EXPECT_EQ(list.Entries.size(), list.Count) << "storage beyond the level";
    // Reads three places past the end through the list's own index operator, which has to answer
    // there without touching the storage.
    for (std::uint32_t i = list.Count + 1; i <= list.Count + 3; ++i) {
        const BrowserEntry& e = list[i];
        // Node is the kind of a blank entry, so it stands with the zeros here. The first entry
        // that is not blank ends the check.
        ASSERT_TRUE(e.Number == 0 && e.SysopName.empty() && e.SystemName.empty() && e.LineOffset == 0 &&
                    e.FileNumber == 0 && e.Kind == EntryKind::Node && e.BossNet == 0 && e.BossNode == 0)
            << "entry " << i << " is not zero-filled";
    }
}

// The tests share this shape: a Home with nodelists is filled, its index written, and a ListStore
// made for the loaders to fill. The loaders reuse one list, so each load also shows that it
// replaces what the last one left.
class Loaders : public ::testing::Test {
protected:
    // Runs before the body of each test, so the case map and the timers are ready before the first
    // loader compares a keyword.
    void SetUp() override {
        StartCatalog();
    }
};

// Loads the levels of one small nodelist in turn and checks both the entries and where their lines
// start.
TEST_F(Loaders, TheExampleNodelistGivesItsNetsAndNodes) {
    Home home("load-example");
    home.AddNodelist(Lines(ExampleLines));
    home.WriteIndex();
    // Made after the Home, because its constructor takes the index file name from Config(), which
    // the Home has just pointed at the test folder.
    ListStore s;

    // The zone line has a net record as well as a zone record, so the zone's own net, number 2,
    // comes first. The last argument 0 means any nodelist.
    LoadNetsOfZone(Config(), s.list, s.scan, 2, 0);
    ExpectList(s.list, {{2, EntryKind::Net, "Zone Coordinator", "Europe Zone"},
                        {280, EntryKind::Net, "Host Sysop", "Net 280 Host"},
                        {281, EntryKind::Net, "Other Host", "Net 281 Host"}});
    EXPECT_EQ(s.list[1].LineOffset, 0);
    EXPECT_EQ(s.list[2].LineOffset, OffsetOfLine(ExampleLines, 2));
    EXPECT_EQ(s.list[3].FileNumber, 1);
    ExpectZeroTail(s.list);

    // A node level begins with the net's own line, shown as number 0. The comment and the empty
    // line after the hub give no entry and do not end the net; the next Host line does.
    LoadNodesOfNet(Config(), s.list, s.scan, 2, 280, 0);
    ExpectList(s.list, {{0, EntryKind::Net, "Host Sysop", "Net 280 Host"},
                        {1, EntryKind::Node, "Node One", "First Node"},
                        {100, EntryKind::Hub, "Hub Sysop", "The Hub"},
                        {5, EntryKind::Pvt, "Pvt Sysop", "Private Box"}});
    const std::size_t lines[] = {2, 3, 4, 7};
    for (std::uint16_t i = 1; i <= 4; ++i) {
        EXPECT_EQ(s.list[i].LineOffset, OffsetOfLine(ExampleLines, lines[i - 1])) << "entry " << i;
        EXPECT_EQ(s.list[i].FileNumber, 1);
    }
    ExpectZeroTail(s.list);

    // The zone's own net ends where the first host begins.
    LoadNodesOfNet(Config(), s.list, s.scan, 2, 2, 0);
    // Only the head is left, as the Host line follows the zone line directly.
    ExpectList(s.list, {{0, EntryKind::Net, "Zone Coordinator", "Europe Zone"}});

    LoadZones(Config(), s.list, s.scan);
    ExpectList(s.list, {{2, EntryKind::Zone, "Zone Coordinator", "Europe Zone"}});
    EXPECT_EQ(s.list[1].LineOffset, 0);
}

// The first nodelist ends its last net at the end of the file, the second at a Ctrl-Z with more
// text behind it.
TEST_F(Loaders, TheLastNetEndsAtTheEndOfTheFileOrAtACtrlZ) {
    Home home("load-lastnet");
    home.AddNodelist(Lines({"Zone,3,Z3,,Zed,,,", "Host,300,H,,Hs,,,", ",1,A,,Sa,,,", ",2,B,,Sb,,,"}));
    // The node after the Ctrl-Z is well formed, so it would be listed as node 2 if the loader read
    // past the mark.
    home.AddNodelist(Lines({"Zone,4,Z4,,Zed,,,", "Host,400,H,,Hs,,,", ",1,A,,Sa,,,"}) + "\x1A" +
                     Lines({",2,Hidden,,Sh,,,"}));
    home.WriteIndex();
    ListStore s;
    LoadNodesOfNet(Config(), s.list, s.scan, 3, 300, 0);
    ExpectList(s.list, {{0, EntryKind::Net, "Hs", "H"},
                        {1, EntryKind::Node, "Sa", "A"},
                        {2, EntryKind::Node, "Sb", "B"}});
    LoadNodesOfNet(Config(), s.list, s.scan, 4, 400, 0);
    ExpectList(s.list, {{0, EntryKind::Net, "Hs", "H"}, {1, EntryKind::Node, "Sa", "A"}});
}

// A region's number is passed where a net's number goes. Its head keeps the kind Region, and its
// nodes end at the first Host line.
TEST_F(Loaders, ARegionsOwnNodesAreTheNodeLevelOfItsNumber) {
    Home home("load-region");
    home.AddNodelist(Lines({"Zone,2,Z,,Zs,,,", "Region,24,Germany_Region,,Rc,,,", ",1,N1,,S1,,,", ",2,N2,,S2,,,",
                            "Host,2401,H,,Hs,,,"}));
    home.WriteIndex();
    ListStore s;
    LoadNetsOfZone(Config(), s.list, s.scan, 2, 0);
    ExpectList(s.list, {{2, EntryKind::Net, "Zs", "Z"},
                        {24, EntryKind::Region, "Rc", "Germany Region"},
                        {2401, EntryKind::Net, "Hs", "H"}});
    LoadNodesOfNet(Config(), s.list, s.scan, 2, 24, 0);
    ExpectList(s.list, {{0, EntryKind::Region, "Rc", "Germany Region"},
                        {1, EntryKind::Node, "S1", "N1"},
                        {2, EntryKind::Node, "S2", "N2"}});
}

// Letter case does not matter, but the keyword must fill the field from its first character. So "
// Hub", "Point" and "HUBX" are listed as plain nodes with their numbers, and none of them ends the
// net.
TEST_F(Loaders, KeywordsAreRecognisedInAnyCaseButNotAfterABlank) {
    Home home("load-keywords");
    home.AddNodelist(Lines({"Zone,2,Z,,Zs,,,", "HOST,10,H,,Hs,,,", "hub,1,a,,sa,,,", "hold,2,b,,sb,,,", "DoWn,3,c,,sc,,,",
                            "pvt,4,d,,sd,,,", " Hub,5,e,,se,,,", "Point,6,f,,sf,,,", "HUBX,7,g,,sg,,,",
                            "host,11,H2,,Hs2,,,"}));
    home.WriteIndex();
    ListStore s;
    LoadNodesOfNet(Config(), s.list, s.scan, 2, 10, 0);
    ExpectList(s.list, {{0, EntryKind::Net, "Hs", "H"},
                        {1, EntryKind::Hub, "sa", "a"},
                        {2, EntryKind::Hold, "sb", "b"},
                        {3, EntryKind::Down, "sc", "c"},
                        {4, EntryKind::Pvt, "sd", "d"},
                        {5, EntryKind::Node, "se", "e"},
                        {6, EntryKind::Node, "sf", "f"},
                        {7, EntryKind::Node, "sg", "g"}});
}

// The system name is cut to 28 characters and the sysop name to 33. Fields that a short line lacks
// give empty names, and blanks already in the line are kept.
TEST_F(Loaders, NamesShowBlanksForUnderscoresAndAreCutToTheirWidths) {
    struct Case {
        const char* line;
        const char* sysop;
        const char* system;
    };
    const Case cases[] = {
        {",1,Main_Street_BBS,Place,Joe_Sysop,1-2-3,9600,", "Joe Sysop", "Main Street BBS"},
        {",1,A_system_name_of_forty_characters_long!,P,S,,,", "S", "A system name of forty chara"},
        {",1,Sys,P,A_sysop_name_that_runs_past_thirty-three,,,", "A sysop name that runs past thirt", "Sys"},
        {",1,Sys", "", "Sys"},
        {"", "", ""},
        {",1, spaced ,P, kept ,,,", " kept ", " spaced "},
    };
    // Each row gets a fresh entry, so a name left over from the row before cannot hide a missing
    // one. The system name comes from the third field and the sysop from the fifth.
    for (const Case& c : cases) {
        BrowserEntry e;
        FillEntryNames(e, c.line);
        EXPECT_EQ(e.SysopName.str(), c.sysop) << c.line;
        EXPECT_EQ(e.SystemName.str(), c.system) << c.line;
    }
}

// The text after the flag is split at the colon and the slash: "2:280/1027" gives net 280 and node
// 1027 and makes the entry a Boss. With no net, or net 0, the entry becomes a plain Net and keeps
// the node number, as "UBOSS:2" shows with 0 and 2.
TEST_F(Loaders, TheBossFlagGivesTheBossAddressOrAPlainNet) {
    struct Case {
        const char* line;
        EntryKind kind;
        std::uint16_t net;
        std::uint16_t node;
    };
    // In the row with the x characters, twelve of them and "2:280/" fill the 18 that count. The
    // net 280 is still read, but the 1027 is cut off and the node is 0.
    const Case cases[] = {
        {"Host,280,N,P,S,1-1,9600,CM,UBOSS:2:280/1027,XA", EntryKind::Boss, 280, 1027},
        {"Host,280,N,P,S,1-1,9600,UBOSS:2", EntryKind::Net, 0, 2},
        {"Host,280,N,P,S,1-1,9600,UBOSS:280/5", EntryKind::Boss, 280, 5},
        {"Host,280,N,P,S,1-1,9600,CM,UBOSS:2:0/5", EntryKind::Net, 0, 5},
        // Only the 18 characters after the flag count.
        {"Host,280,N,P,S,1-1,9600,UBOSS:xxxxxxxxxxxx2:280/1027", EntryKind::Boss, 280, 0},
        // The first flag counts; a flag not preceded by a comma is none.
        {"Host,280,N,P,S,1-1,9600,UBOSS:1:100/1,UBOSS:1:200/2", EntryKind::Boss, 100, 1},
        {"Host,280,N,P,S,1-1,9600,XUBOSS:1:100/1", EntryKind::Hub, 0, 0},
        {"Host,280,N,P,S,1-1,9600,CM,UBOSS:", EntryKind::Net, 0, 0},
        {"Host,280,N,P,S,1-1,9600,uboss:2:280/1", EntryKind::Hub, 0, 0},
    };
    // The flag must be in capitals and follow a comma. Without it the entry must stay a Hub with
    // no boss address, while a flag with nothing after it does set the kind to Net.
    for (const Case& c : cases) {
        BrowserEntry e;
        e.Kind = EntryKind::Hub;   // left alone when there is no flag
        ApplyBossFlag(e, c.line);
        EXPECT_EQ(e.Kind, c.kind) << c.line;
        EXPECT_EQ(e.BossNet, c.net) << c.line;
        EXPECT_EQ(e.BossNode, c.node) << c.line;
    }
}

// Runs the boss flag through the loaders: a Host line with a full boss address is shown as Boss at
// both levels, and one with a node number alone stays a Net.
TEST_F(Loaders, BossLinesAreMarkedAtTheNetAndNodeLevels) {
    Home home("load-boss");
    home.AddNodelist(Lines({"Zone,2,Z,,Zs,,,", "Host,280,Boss_Net,,Hs,,,CM,UBOSS:2:280/1027,XA", ",5,P,,Sp,,,",
                            "Host,281,Plain,,Hp,,,UBOSS:2"}));
    home.WriteIndex();
    ListStore s;
    LoadNetsOfZone(Config(), s.list, s.scan, 2, 0);
    // Stops the test on a wrong count, as the entries read below would otherwise be blank ones.
    ASSERT_EQ(s.list.Count, 3);
    EXPECT_EQ(s.list[2].Kind, EntryKind::Boss);
    EXPECT_EQ(s.list[2].BossNet, 280);
    EXPECT_EQ(s.list[2].BossNode, 1027);
    EXPECT_EQ(s.list[3].Kind, EntryKind::Net);
    LoadNodesOfNet(Config(), s.list, s.scan, 2, 280, 0);
    ASSERT_EQ(s.list.Count, 2);
    // The head of the node level is read from the same Host line, so it carries the mark too, in
    // place of the kind Net.
    EXPECT_EQ(s.list[1].Kind, EntryKind::Boss);
    EXPECT_EQ(s.list[1].BossNode, 1027);
    EXPECT_EQ(s.list[1].SystemName.str(), "Boss Net");
}

// A net or region belongs to the last zone record before it in its nodelist. Those with none
// before them are asked for as zone 0.
TEST_F(Loaders, NetsBeforeTheFirstZoneCountUnderZoneZero) {
    Home home("load-zone0");
    home.AddNodelist(Lines({"Host,100,Early,,He,,,", "Region,10,R,,Rr,,,", "Zone,1,Z,,Zs,,,", "Host,101,H,,Hs,,,"}));
    home.WriteIndex();
    ListStore s;
    LoadNetsOfZone(Config(), s.list, s.scan, 0, 0);
    ExpectList(s.list, {{100, EntryKind::Net, "He", "Early"}, {10, EntryKind::Region, "Rr", "R"}});
    // The early net and region must not turn up here, though they stand in the same nodelist.
    LoadNetsOfZone(Config(), s.list, s.scan, 1, 0);
    ExpectList(s.list, {{1, EntryKind::Net, "Zs", "Z"}, {101, EntryKind::Net, "Hs", "H"}});
}

// Regions and nets before a nodelist's first zone (FidoNet before 1987,
// a regional segment) are reached through one zone 0 entry per nodelist,
// which names the nodelist's file and has no line of its own.
TEST_F(Loaders, RegionsAndNetsBeforeTheFirstZoneAreReachedThroughZoneZero) {
    Home home("load-early");
    // The comment line has no index record, so the region's line starts behind it and not at
    // offset 0.
    home.AddNodelist(Lines({";A Friday", "Region,10,Calif,Here,Rex,1-1,,", ",1,A,Here,Sa,,,", "Host,100,LA,Here,Hal,,,",
                            ",2,B,Here,Sb,,,"}));
    // This nodelist has an early net and a real zone, so it must give two entries at the zone
    // level.
    home.AddNodelist(Lines({"Host,200,Early,Here,Eve,,,", ",3,C,Here,Sc,,,", "Zone,1,Z,Here,Zed,,,", "Host,101,H,Here,Hs,,,"}));
    home.WriteIndex();
    ListStore s;
    // The entry for zone 0 stands where its nodelist comes in the index. Its system name is the
    // file name without the folder.
    LoadZones(Config(), s.list, s.scan);
    ExpectList(s.list, {{0, EntryKind::Zone, "", "NL1.TXT"},
                        {0, EntryKind::Zone, "", "NL2.TXT"},
                        {1, EntryKind::Zone, "Zed", "Z"}});
    // Both entries have the number 0, so the file number is the one thing that tells a caller
    // which nodelist to load next.
    EXPECT_EQ(s.list[1].FileNumber, 1);
    EXPECT_EQ(s.list[2].FileNumber, 2);
    // An offset of -1 says that the entry has no line. Such entries must not count as an index
    // that does not fit its nodelist, which the next check shows.
    EXPECT_EQ(s.list[1].LineOffset, -1);
    EXPECT_FALSE(s.list.IndexMismatch);

    // With a file number given, only the early nets of that nodelist are listed.
    LoadNetsOfZone(Config(), s.list, s.scan, 0, 1);
    ExpectList(s.list, {{10, EntryKind::Region, "Rex", "Calif"}, {100, EntryKind::Net, "Hal", "LA"}});
    LoadNetsOfZone(Config(), s.list, s.scan, 0, 2);
    ExpectList(s.list, {{200, EntryKind::Net, "Eve", "Early"}});
    // Any nodelist: each one's early nets, none of them under zone 1.
    LoadNetsOfZone(Config(), s.list, s.scan, 0, 0);
    ExpectList(s.list, {{10, EntryKind::Region, "Rex", "Calif"},
                        {100, EntryKind::Net, "Hal", "LA"},
                        {200, EntryKind::Net, "Eve", "Early"}});
    LoadNetsOfZone(Config(), s.list, s.scan, 1, 0);
    ExpectList(s.list, {{1, EntryKind::Net, "Zed", "Z"}, {101, EntryKind::Net, "Hs", "H"}});

    LoadNodesOfNet(Config(), s.list, s.scan, 0, 100, 1);
    ExpectList(s.list, {{0, EntryKind::Net, "Hal", "LA"}, {2, EntryKind::Node, "Sb", "B"}});
    // The nodes of an early net end at the Zone line as they do at a Host line, so only node 3 is
    // listed.
    LoadNodesOfNet(Config(), s.list, s.scan, 0, 200, 2);
    ExpectList(s.list, {{0, EntryKind::Net, "Eve", "Early"}, {3, EntryKind::Node, "Sc", "C"}});
}

// Both nodelists hold zone 2 and net 280, with other names, so each result shows which file it was
// read from.
TEST_F(Loaders, TheFileNumberChoosesTheNodelistOfAZoneThatTwoHold) {
    Home home("load-twofiles");
    home.AddNodelist(Lines({"Zone,2,First,,F1,,,", "Host,280,H1,,S1,,,", ",1,A,,Na,,,"}));
    home.AddNodelist(Lines({"Zone,2,Second,,F2,,,", "Host,280,H2,,S2,,,", ",7,B,,Nb,,,", "Host,290,H3,,S3,,,"}));
    home.WriteIndex();
    ListStore s;
    // Equal zones are listed once for each nodelist and not merged; the file number tells them
    // apart.
    LoadZones(Config(), s.list, s.scan);
    ExpectList(s.list, {{2, EntryKind::Zone, "F1", "First"}, {2, EntryKind::Zone, "F2", "Second"}});
    EXPECT_EQ(s.list[2].FileNumber, 2);

    // File number 0 takes the nets of zone 2 from both nodelists, one after the other, so net 280
    // stands twice.
    LoadNetsOfZone(Config(), s.list, s.scan, 2, 0);
    ExpectList(s.list, {{2, EntryKind::Net, "F1", "First"},
                        {280, EntryKind::Net, "S1", "H1"},
                        {2, EntryKind::Net, "F2", "Second"},
                        {280, EntryKind::Net, "S2", "H2"},
                        {290, EntryKind::Net, "S3", "H3"}});
    LoadNetsOfZone(Config(), s.list, s.scan, 2, 2);
    ExpectList(s.list, {{2, EntryKind::Net, "F2", "Second"},
                        {280, EntryKind::Net, "S2", "H2"},
                        {290, EntryKind::Net, "S3", "H3"}});

    // Nodes come from one net only: with file number 0 the first match in the index is used, and
    // the second net 280 is not added to it.
    LoadNodesOfNet(Config(), s.list, s.scan, 2, 280, 0);
    ExpectList(s.list, {{0, EntryKind::Net, "S1", "H1"}, {1, EntryKind::Node, "Na", "A"}});
    // The file number is needed to reach the second net of the same address.
    LoadNodesOfNet(Config(), s.list, s.scan, 2, 280, 2);
    ExpectList(s.list, {{0, EntryKind::Net, "S2", "H2"}, {7, EntryKind::Node, "Nb", "B"}});
    EXPECT_EQ(s.list[2].FileNumber, 2);
}

// Every entry of a level is listed, however many there are: 1,200 zones,
// a zone of 1,200 nets, a net of 2,000 nodes, in file order.
TEST_F(Loaders, LevelsHoldEveryEntry) {
    // Only nodes starts with lines, the zone and the host that its 2,000 nodes belong to; zones
    // and nets start empty.
    std::vector<std::string> zones, nets, nodes = {"Zone,1,Z,,Zs,,,", "Host,5,H,,Hs,,,"};
    // Each line has its own sysop name, so an entry that is lost, doubled or read from the wrong
    // line shows up in the compare.
    for (int i = 1; i <= 1200; ++i) zones.push_back("Zone," + std::to_string(i) + ",Z,,S" + std::to_string(i) + ",,,");
    nets.push_back("Zone,9000,Z,,Zs,,,");
    for (int i = 1; i <= 1200; ++i) nets.push_back("Host," + std::to_string(i) + ",N,,S" + std::to_string(i) + ",,,");
    for (int i = 1; i <= 2000; ++i) nodes.push_back(std::string(",") + std::to_string(i) + ",N,,S" + std::to_string(i) + ",,,");
    Home home("load-whole");
    home.AddNodelist(Lines(zones));
    home.AddNodelist(Lines(nets));
    home.AddNodelist(Lines(nodes));
    home.WriteIndex();
    ListStore s;

    LoadZones(Config(), s.list, s.scan);
    // 1,200 zones of the first nodelist and one each of the other two.
    ASSERT_EQ(s.list.Count, 1200 + 1 + 1);
    for (std::uint32_t i = 1; i <= 1200; ++i) {
        ASSERT_EQ(s.list[i].Number, i);
        ASSERT_EQ(s.list[i].SysopName.str(), std::string("S") + std::to_string(i));
    }
    EXPECT_EQ(s.list[1201].Number, 9000);
    EXPECT_FALSE(s.list.IndexMismatch);

    LoadNetsOfZone(Config(), s.list, s.scan, 9000, 0);
    // The zone's own net and its 1,200 hosts.
    ASSERT_EQ(s.list.Count, 1201u);
    EXPECT_EQ(s.list[1].Number, 9000);   // the zone's own net
    // The zone's own net takes the first place, so entry i holds net i - 1.
    for (std::uint32_t i = 2; i <= 1201; ++i) {
        ASSERT_EQ(s.list[i].Number, i - 1);
        ASSERT_EQ(s.list[i].SysopName.str(), std::string("S") + std::to_string(i - 1));
    }
    ExpectZeroTail(s.list);

    // Zone 1 is also in the first nodelist, but net 5 stands under zone 1 in the third alone, so
    // file number 0 still finds the right one.
    LoadNodesOfNet(Config(), s.list, s.scan, 1, 5, 0);
    ASSERT_EQ(s.list.Count, 2001u);
    EXPECT_EQ(s.list[1].Number, 0);
    for (std::uint32_t i = 2; i <= 2001; ++i) {
        ASSERT_EQ(s.list[i].Number, i - 1);
        ASSERT_EQ(s.list[i].SystemName.str(), "N");
        ASSERT_EQ(s.list[i].SysopName.str(), std::string("S") + std::to_string(i - 1));
    }
    // The offset still grows at the end of a long net, so the last lines were not given one common
    // place.
    EXPECT_GT(s.list[2001].LineOffset, s.list[2000].LineOffset);

    // A shorter level afterwards leaves nothing of the long one behind,
    // and holds storage for its own entries only.
    LoadNodesOfNet(Config(), s.list, s.scan, 1, 1, 0);
    // Net 1 of zone 1 is the zone's own net in the first nodelist, and the next Zone line follows
    // at once, so the head is all there is.
    ASSERT_EQ(s.list.Count, 1u);
    // Clearing a vector keeps its memory, so a loader that only cleared it would still hold room
    // for the 2,001 entries of the load before.
    EXPECT_LT(s.list.Entries.capacity(), 100u);
    ExpectZeroTail(s.list);
}

// A loader must open the index before it empties the list; otherwise a missing index would cost
// the user the level being shown.
TEST_F(Loaders, WithoutAnIndexEveryLoaderLeavesTheListAsItWas) {
    Home home("load-noindex");
    home.AddNodelist(Lines(ExampleLines));
    home.WriteIndex();
    ListStore s;
    // Fills the list first, so that there is something that could be lost.
    LoadNetsOfZone(Config(), s.list, s.scan, 2, 0);
    ASSERT_EQ(s.list.Count, 3);
    std::remove(IndexFileName(Config()).c_str());
    // None of the three loads may change the list, so the nets loaded above are compared after all
    // of them.
    LoadZones(Config(), s.list, s.scan);
    LoadNetsOfZone(Config(), s.list, s.scan, 2, 0);
    LoadNodesOfNet(Config(), s.list, s.scan, 2, 280, 0);
    ExpectList(s.list, {{2, EntryKind::Net, "Zone Coordinator", "Europe Zone"},
                        {280, EntryKind::Net, "Host Sysop", "Net 280 Host"},
                        {281, EntryKind::Net, "Other Host", "Net 281 Host"}});
}

// Differs from the missing index: here the index can be read and just holds no match, so the old
// entries must go.
TEST_F(Loaders, ANetNotInTheIndexGivesAnEmptyList) {
    Home home("load-nonet");
    home.AddNodelist(Lines(ExampleLines));
    home.WriteIndex();
    ListStore s;
    // Leaves a zone in the list, which the next load has to clear.
    LoadZones(Config(), s.list, s.scan);
    LoadNodesOfNet(Config(), s.list, s.scan, 2, 999, 0);
    EXPECT_EQ(s.list.Count, 0);
    ExpectZeroTail(s.list);
    // Net 280 is in the index, but under file number 1 only.
    LoadNodesOfNet(Config(), s.list, s.scan, 2, 280, 5);   // no such file among the records
    EXPECT_EQ(s.list.Count, 0);
}

// Zones and nets come from index records, so they can be listed without their nodelist and lack
// only the names. Nodes have no records of their own and need the text.
TEST_F(Loaders, EntriesOfAMissingNodelistKeepTheirNumberAndKindWithBlankNames) {
    Home home("load-missing");
    home.AddNodelist(Lines(ExampleLines));
    home.WriteIndex();
    // The index stays in place and still points into the removed file.
    std::remove(home.NodelistPath(1).c_str());
    ListStore s;
    LoadZones(Config(), s.list, s.scan);
    ExpectList(s.list, {{2, EntryKind::Zone, "", ""}});
    LoadNetsOfZone(Config(), s.list, s.scan, 2, 0);
    ExpectList(s.list, {{2, EntryKind::Net, "", ""}, {280, EntryKind::Net, "", ""}, {281, EntryKind::Net, "", ""}});
    // The offset is taken from the index record, so it is known although no line could be read.
    EXPECT_EQ(s.list[2].LineOffset, OffsetOfLine(ExampleLines, 2));
    // Not even the head is listed when the nodelist cannot be opened. Compare the damaged offsets
    // further down, where the file opens and the head alone remains.
    LoadNodesOfNet(Config(), s.list, s.scan, 2, 280, 0);
    EXPECT_EQ(s.list.Count, 0);
}

// The progress is told through two callbacks, one with a text and one for the end, here collected
// in one vector so that their order is checked too.
TEST_F(Loaders, TheNetLoaderReportsItsProgressFromTheFirstRecordToItsEnd) {
    Home home("load-box");
    home.AddNodelist(Lines(ExampleLines));
    home.WriteIndex();
    ListStore s;
    std::vector<std::string> told;
    LoadProgress progress{[&](std::string_view text) { told.emplace_back(text); }, [&] { told.emplace_back("end"); }};
    LoadNetsOfZone(Config(), s.list, s.scan, 2, 0, progress);
    // One text and one end for the whole load, not one for each record.
    EXPECT_EQ(told, (std::vector<std::string>{"Reading networks", "end"}));
    EXPECT_GT(s.list.Count, 0u);
    // Without a caller to tell, the load is the same (and the catalog
    // links no screen to draw on: the build's layer check shows it).
    std::uint32_t count = s.list.Count;
    LoadNetsOfZone(Config(), s.list, s.scan, 2, 0);
    EXPECT_EQ(s.list.Count, count);

    // An empty index delivers no record, so nothing is reported.
    told.clear();
    // An empty file is not a missing one: it opens, so the list is emptied, but neither callback
    // is called.
    home.WriteIndexBytes("");
    LoadNetsOfZone(Config(), s.list, s.scan, 2, 0, progress);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(s.list.Count, 0);
}

// A damaged or foreign index: file numbers outside the configuration,
// offsets outside the file, kinds no compiler writes, random bytes.
TEST_F(Loaders, DamagedIndexRecordsNeverReadOutsideTheNodelists) {
    // Only one nodelist is configured, so file numbers 0, 9 and 200 name none.
    Home home("load-damaged");
    home.AddNodelist(Lines(ExampleLines));
    std::string text = home.texts[0];
    const std::int32_t line2 = OffsetOfLine(ExampleLines, 2);
    // Besides the bad file numbers there are offsets before the start and past the end, the start
    // of the Host line under a zone's record, and line2 + 5, which lands behind "Host," in the
    // middle of that line. The record of kind 9 has a number and an offset that would otherwise
    // fit.
    std::string index = IdxRecord(IndexKind::Zone, 2, 0, 0) + IdxRecord(IndexKind::Zone, 3, 9, 0) +
                        IdxRecord(IndexKind::Zone, 4, 1, -5) + IdxRecord(IndexKind::Zone, 5, 1, 1000000) +
                        IdxRecord(IndexKind::Zone, 6, 1, line2) +
                        IdxRecord(IndexKind::Zone, 7, 1, line2 + 5) + IdxRecord(IndexKind::Net, 7, 1, line2 + 5) +
                        IdxRecord(IndexKind::Net, 77, 1, -70) + IdxRecord(IndexKind::Net, 70, 1, 1000000) +
                        IdxRecord(IndexKind::Net, 71, 0, 0) + IdxRecord(IndexKind::Net, 72, 200, 0) +
                        IdxRecord(IndexKind::Zone, 8, 0, 0) + IdxRecord(9, 8, 1, 0);
    // Written directly, as WriteIndex would make matching records from the nodelist.
    home.WriteIndexBytes(index);
    ListStore s;
    LoadZones(Config(), s.list, s.scan);
    // A line that is not the record's (another keyword or number, or no
    // line at all) gives no names and marks the list; a nodelist outside
    // the configuration gives none either.
    ExpectList(s.list, {{2, EntryKind::Zone, "", ""},
                        {3, EntryKind::Zone, "", ""},
                        {4, EntryKind::Zone, "", ""},
                        {5, EntryKind::Zone, "", ""},
                        {6, EntryKind::Zone, "", ""},
                        {7, EntryKind::Zone, "", ""},
                        {0, EntryKind::Zone, "", ""},   // net 72 of nodelist 200, before any zone of it
                        {8, EntryKind::Zone, "", ""}});
    // The mark on the list tells that at least one entry's line did not fit its record; the marks
    // on the entries tell which.
    EXPECT_TRUE(s.list.IndexMismatch);
    EXPECT_FALSE(s.list[1].LineMismatch);   // file 0: no line read
    // Entry 5 is zone 6, whose offset leads to a Host line. Entry 6 is zone 7, whose line starts
    // with "280" in the middle of the same line.
    EXPECT_TRUE(s.list[5].LineMismatch);
    EXPECT_TRUE(s.list[6].LineMismatch);

    // Zone 7 is the last zone of nodelist 1 before the nets 7, 77 and 70, so they are listed in
    // that order, each without names.
    LoadNetsOfZone(Config(), s.list, s.scan, 7, 0);
    // Nets 71 and 72 belong to other nodelists (0 and 200), which have no
    // zone 7: each nodelist's records count under its own zones.
    ExpectList(s.list, {{7, EntryKind::Net, "", ""}, {77, EntryKind::Net, "", ""}, {70, EntryKind::Net, "", ""}});
    EXPECT_TRUE(s.list.IndexMismatch);

    // A net line before the start of the file: the net alone, no nodes
    // read from the top of the file.
    LoadNodesOfNet(Config(), s.list, s.scan, 7, 77, 0);
    ExpectList(s.list, {{0, EntryKind::Net, "", ""}});
    // The offset is kept as the index has it, not moved to the start of the file.
    EXPECT_EQ(s.list[1].LineOffset, -70);
    // Past the end: the net alone.
    LoadNodesOfNet(Config(), s.list, s.scan, 7, 70, 0);
    ExpectList(s.list, {{0, EntryKind::Net, "", ""}});
    // File numbers outside the configuration: no nodelist to open.
    LoadNodesOfNet(Config(), s.list, s.scan, 7, 71, 0);
    EXPECT_EQ(s.list.Count, 0);
    LoadNodesOfNet(Config(), s.list, s.scan, 7, 72, 0);
    EXPECT_EQ(s.list.Count, 0);
    // A record of a kind no compiler writes never starts a net.
    LoadNodesOfNet(Config(), s.list, s.scan, 8, 8, 1);
    EXPECT_EQ(s.list.Count, 0);

    // Starts with a text, so that a call which succeeds without writing the line would show. The
    // result tells whether the file number names a configured nodelist; an offset outside the file
    // is no failure and gives an empty line.
    Text line = "stale";
    EXPECT_FALSE(ReadNodelistLine(Config(), 0, 0, line));
    EXPECT_FALSE(ReadNodelistLine(Config(), 2, 0, line));
    EXPECT_TRUE(ReadNodelistLine(Config(), 1, -1, line));
    EXPECT_TRUE(line.empty());
    EXPECT_TRUE(ReadNodelistLine(Config(), 1, static_cast<std::int32_t>(text.size()) + 10, line));
    EXPECT_TRUE(line.empty());
    EXPECT_TRUE(ReadNodelistLine(Config(), 1, OffsetOfLine(ExampleLines, 8), line));
    EXPECT_EQ(line.str(), ExampleLines[7]);
}

// Checks no names or numbers, only that the loaders finish and that Count, storage and index size
// agree whatever the records say.
TEST_F(Loaders, RandomIndexBytesNeverBreakTheLoaders) {
    Home home("load-random");
    // The run of 300 characters is a line without a comma, and the line after it looks like a
    // node, so offsets may land in both. The index is written anew in each round below.
    home.AddNodelist(Lines(ExampleLines) + std::string(300, 'x') + "\r\n,1,2,3,4,5\r\n");
    ListStore s;
    // The fixed seed gives the same bytes in every run, so a failure can be repeated.
    std::mt19937 random(12345);
    for (int round = 0; round < 40; ++round) {
        std::string bytes;
        // From 0 to 3,999 bytes, so many rounds end with a piece shorter than a record.
        std::size_t size = random() % 4000;
        for (std::size_t i = 0; i < size; ++i) {
            // Small kinds, numbers and file numbers, so the loaders find matches.
            std::size_t field = i % IndexRecordSize;
            std::uint8_t b = static_cast<std::uint8_t>(random());
            if (field == 0 || field == 1 || field == 5) b %= 4;
            if (field == 2 || field == 4) b = 0;
            // Bytes 7 and 8 are cleared in odd rounds, and byte 9 in rounds that 3 does not
            // divide. Round 1 clears all three, which leaves small offsets that often hit the
            // nodelist; round 6 keeps them random, which gives wild and negative ones.
            if (field >= 7 && field <= 8) b = round % 2 ? 0 : b;
            if (field == 9) b = round % 3 ? 0 : b;
            bytes += static_cast<char>(b);
        }
        home.WriteIndexBytes(bytes);
        LoadZones(Config(), s.list, s.scan);
        // A zone entry needs a record behind it, so there cannot be more entries than whole
        // records.
        ASSERT_LE(s.list.Count, size / IndexRecordSize);
        ASSERT_EQ(s.list.Entries.size(), s.list.Count);
        // The zones run from 0 to 3 and the file numbers from 0 to 2, so any nodelist, the
        // configured one and one that does not exist are all asked for.
        LoadNetsOfZone(Config(), s.list, s.scan, static_cast<std::uint16_t>(round % 4), static_cast<std::uint8_t>(round % 3));
        ASSERT_LE(s.list.Count, size / IndexRecordSize);
        ASSERT_EQ(s.list.Entries.size(), s.list.Count);
        LoadNodesOfNet(Config(), s.list, s.scan, static_cast<std::uint16_t>(round % 4), static_cast<std::uint16_t>(round % 3), 0);
        // No limit by the number of records here, as nodes come from the lines of the nodelist and
        // one net record can give many.
        ASSERT_EQ(s.list.Entries.size(), s.list.Count);
    }
}

}  // namespace
