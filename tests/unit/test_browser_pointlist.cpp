// Pointlists in the browser: compiled by the compiler itself, reached
// through the zone 0 entry of their list, each Boss line a boss entry whose
// points have the address zone:net/node.point of the Boss line, on the
// headless screen with keys from a script; and the points looked up by
// their address and found by their names. Every list here is invented.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/browser.h"
#include "browser/details.h"
#include "catalog/lookup.h"
#include "catalog/search.h"
#include "compiler/compiler.h"
#include "tests/unit/test_browser_fixture.h"
#include "tests/unit/test_browser_session.h"

using namespace orblex;
using namespace browser_test;

namespace {

constexpr std::uint16_t Right = 0x4D00, Left = 0x4B00, Down = 0x5000, Up = 0x4800, End = 0x4F00, Enter = 0x1C0D,
                        Esc = 0x011B;

const std::vector<std::string> Pointlist = {
    ";A Pointlist of an invented region",
    "Boss,2:5020/1042",
    ",1,Bright_Point,Moscow,Ivan_Lantern,-Unpublished-,300,XA",
    "Point,2,Quiet_Point,Moscow,Olga_Meadow,-Unpublished-,300",
    "Boss,2:5020/1043",
    ",7,Far_Point,Tula,Petr_Weaver,-Unpublished-,9600,CM",
    "BOSS,2:463/68@fidonet",
    ",1,Hill_Point,Kyiv,Anna_Hill,-Unpublished-,300",
};

const std::vector<std::string> Nodelist = {
    ";A Nodelist of the same invented region",
    "Zone,2,Euro_Zone,Amsterdam,Erik_Euro,31-20-5550000,9600,CM",
    "Host,5020,Capital_Net,Moscow,Hank_Host,7-095-5550000,9600,CM",
    ",1042,Boss_BBS,Moscow,Bob_Boss,7-095-5550001,9600,CM",
    ",1043,Other_BBS,Moscow,Olaf_Other,7-095-5550002,9600,CM",
};

// The keys in batches and the screens taken before each key, as the
// browser session tests run them.
using browser_session::PushNextBatch;
using browser_session::Script;
using browser_session::TakeScreen;

struct Session {
    Script script;
    BoundedText<50> name;
    std::string address;
    std::string Cells(std::size_t k, int x1, int x2, int y) const {
        const std::string& s = script.screens.at(k);
        std::string out;
        for (int x = x1; x <= x2; ++x) out += s[((y - 1) * VideoCols() + x - 1) * 2];
        return out;
    }
    static std::string Trim(std::string s) { return s.substr(0, s.find_last_not_of(' ') + 1); }
    std::string Address(std::size_t k) const { return Trim(Cells(k, 53, 76, 6)); }
    int NumberOn(std::size_t k, int row) const { return std::atoi(Cells(k, 3, 8, row + 6).c_str()); }
    std::string Sysop(std::size_t k, int row) const { return Trim(Cells(k, 9, 41, row + 6)); }
    std::string System(std::size_t k, int row) const { return Trim(Cells(k, 42, 69, row + 6)); }
    std::string Tag(std::size_t k, int row) const { return Trim(Cells(k, 71, 79, row + 6)); }
    std::string Detail(std::size_t k, int n) const { return Trim(Cells(k, 3, 78, n + 1)); }
};

class Pointlists : public ::testing::Test {
protected:
    ListStore store;

    void SetUp() override {
        StartScreen(80, 25);
        KeyHooks().PreKeyHook = &TakeScreen;
        KeyHooks().KeyIdleHook = &PushNextBatch;
    }
    void TearDown() override {
        browser_session::Running() = nullptr;
        StopScreen();
    }

    // The index as the compiler makes it of the home's lists, in the home
    // the loaders read.
    void Compile() {
        testing::internal::CaptureStdout();
        int code = CompileNodelistsPlain(Config());
        std::string out = testing::internal::GetCapturedStdout();
        ASSERT_EQ(code, 0) << out;
        store.scan.fileName = IndexFileName(Config());
    }

    Session Browse(std::vector<std::vector<std::uint16_t>> batches) {
        Session run;
        run.script.batches = std::move(batches);
        browser_session::Running() = &run.script;
        BrowseNodelist(Config(), 0, 0, run.name, run.address);
        browser_session::Running() = nullptr;
        EXPECT_EQ(run.script.next, run.script.batches.size()) << "keys left unread";
        return run;
    }

    std::int32_t Offset(const std::vector<std::string>& lines, std::size_t n) {
        std::size_t at = 0;
        for (std::size_t i = 0; i < n; ++i) at += lines[i].size() + 2;
        return static_cast<std::int32_t>(at);
    }
};

TEST_F(Pointlists, ABossRecordMatchesItsLineByTheNetOfItsAddress) {
    struct Case {
        const char* line;
        IndexKind kind;
        std::uint16_t number;
        bool matches;
    };
    const Case cases[] = {
        {"Boss,2:5020/1042", IndexKind::Net, 5020, true},
        {"boss,5020/1042", IndexKind::Net, 5020, true},
        {"BOSS,2:5020/1042@fidonet", IndexKind::Net, 5020, true},
        {"Boss,2:5021/1042", IndexKind::Net, 5020, false},   // another boss's line now
        {"Boss,2:5020/1042", IndexKind::Net, 2, false},      // the zone is not the record's number
        {"Boss,2:5020/1042", IndexKind::Zone, 5020, false},
        {"Boss,2:5020/1042", IndexKind::Region, 5020, false},
        {"Boss,abc", IndexKind::Net, 0, false},
        {"Boss", IndexKind::Net, 0, false},
        {"Boss,2:0/5", IndexKind::Net, 0, false},
        {"Bossy,2:5020/1042", IndexKind::Net, 5020, false},
        {"Host,5020,N,P,S,1-1,9600", IndexKind::Net, 5020, true},
        {",5020,N,P,S,1-1,9600", IndexKind::Net, 5020, false},
    };
    for (const Case& c : cases) {
        IndexRecord r;
        r.kind = c.kind;
        r.number = c.number;
        EXPECT_EQ(LineMatchesRecord(c.line, r), c.matches) << c.line;
    }
}

TEST_F(Pointlists, ABossLineMakesABossEntryWithItsWholeAddress) {
    struct Case {
        const char* line;
        EntryKind kind;
        std::uint16_t zone, net, node;
        const char* system;
        const char* sysop;
    };
    const Case cases[] = {
        {"Boss,2:5020/1042", EntryKind::Boss, 2, 5020, 1042, "2:5020/1042", ""},
        {"Boss,5020/1042", EntryKind::Boss, 0, 5020, 1042, "5020/1042", ""},
        {"BOSS,2:463/68@fidonet", EntryKind::Boss, 2, 463, 68, "2:463/68@fidonet", ""},
        {"Boss,2:5020/1042,Named_Boss,Moscow,Bob_Boss", EntryKind::Boss, 2, 5020, 1042, "Named Boss", "Bob Boss"},
        {"Boss,abc", EntryKind::Net, 0, 0, 0, "", ""},
        {"Boss", EntryKind::Net, 0, 0, 0, "", ""},
        {"Boss,2:5020", EntryKind::Net, 0, 0, 0, "", ""},
    };
    for (const Case& c : cases) {
        BrowserEntry e;
        e.Kind = EntryKind::Net;
        FillEntryNames(e, c.line);
        ApplyBossFlag(e, c.line);
        EXPECT_EQ(e.Kind, c.kind) << c.line;
        EXPECT_EQ(e.BossZone, c.zone) << c.line;
        EXPECT_EQ(e.BossNet, c.net) << c.line;
        EXPECT_EQ(e.BossNode, c.node) << c.line;
        EXPECT_EQ(e.SystemName.str(), c.system) << c.line;
        EXPECT_EQ(e.SysopName.str(), c.sysop) << c.line;
    }
    // The flag of a nodelist line keeps the zone of the level.
    BrowserEntry flagged;
    ApplyBossFlag(flagged, "Host,280,N,P,S,1-1,9600,UBOSS:2:280/1027");
    EXPECT_EQ(flagged.Kind, EntryKind::Boss);
    EXPECT_EQ(flagged.BossZone, 0);
}

TEST_F(Pointlists, TheBossLinesZoneGivesTheAddressesWhateverZoneShowsThem) {
    EntryList& list = store.list;
    auto address = [&](std::uint8_t level, std::uint16_t zone, std::int32_t index) {
        return ComposeAddress(level, zone, 5020, list, index).str();
    };
    BrowserEntry& boss = list[++list.Count];
    boss.Kind = EntryKind::Boss;
    boss.BossZone = 2;
    boss.BossNet = 5020;
    boss.BossNode = 1042;
    BrowserEntry& point = list[++list.Count];
    point.Number = 1;
    // Reached through zone 0, the zone of a list without zone lines.
    EXPECT_EQ(address(2, 0, 1), "2:5020/1042");
    EXPECT_EQ(address(3, 0, 1), "2:5020/1042.0");
    EXPECT_EQ(address(3, 0, 2), "2:5020/1042.1");
    EXPECT_EQ(address(3, 3, 2), "2:5020/1042.1");
    // A boss address without a zone is in the zone it is reached through.
    list[1].BossZone = 0;
    EXPECT_EQ(address(2, 3, 1), "3:5020/1042");
    EXPECT_EQ(address(3, 3, 2), "3:5020/1042.1");
}

TEST_F(Pointlists, ThePointlistIsAZoneZeroEntryWhoseNetsAreItsBosses) {
    Home home("points-levels");
    home.AddNodelist(Lines(Pointlist));
    Compile();

    LoadZones(Config(), store.list, store.scan);
    ASSERT_EQ(store.list.Count, 1u);
    EXPECT_EQ(store.list[1].Kind, EntryKind::Zone);
    EXPECT_EQ(store.list[1].Number, 0);
    EXPECT_EQ(store.list[1].LineOffset, -1);
    EXPECT_EQ(store.list[1].SystemName.str(), "NL1.TXT");

    LoadNetsOfZone(Config(), store.list, store.scan, 0, 1);
    ASSERT_EQ(store.list.Count, 3u);
    EXPECT_FALSE(store.list.IndexMismatch);
    struct Boss {
        std::uint16_t net, node;
        std::size_t line;
        const char* system;
    };
    const Boss bosses[] = {{5020, 1042, 1, "2:5020/1042"}, {5020, 1043, 4, "2:5020/1043"}, {463, 68, 6, "2:463/68@fidonet"}};
    for (std::uint32_t i = 1; i <= 3; ++i) {
        const BrowserEntry& e = store.list[i];
        const Boss& b = bosses[i - 1];
        EXPECT_EQ(e.Kind, EntryKind::Boss) << i;
        EXPECT_EQ(e.Number, b.net) << i;
        EXPECT_EQ(e.BossZone, 2) << i;
        EXPECT_EQ(e.BossNet, b.net) << i;
        EXPECT_EQ(e.BossNode, b.node) << i;
        EXPECT_EQ(e.LineOffset, Offset(Pointlist, b.line)) << i;
        EXPECT_EQ(e.SystemName.str(), b.system) << i;
    }

    // The second boss of net 5020, by its line: its own point only.
    LoadNodesOfNet(Config(), store.list, store.scan, 0, 5020, 1, Offset(Pointlist, 4));
    ASSERT_EQ(store.list.Count, 2u);
    EXPECT_EQ(store.list[1].Kind, EntryKind::Boss);
    EXPECT_EQ(store.list[1].BossNode, 1043);
    EXPECT_EQ(store.list[2].Number, 7);
    EXPECT_EQ(store.list[2].SysopName.str(), "Petr Weaver");
    EXPECT_EQ(ComposeAddress(3, 0, 5020, store.list, 2).str(), "2:5020/1043.7");
}

TEST_F(Pointlists, RightListsThePointsWithTheirAddressesAndEnterPicksOne) {
    Home home("points-browse");
    home.AddNodelist(Lines(Pointlist));
    Compile();
    Session run = Browse({{Right}, {Down}, {Right}, {Down}, {Enter}});
    ASSERT_EQ(run.script.screens.size(), 5u);
    // The zone list: the pointlist's zone 0 entry.
    EXPECT_EQ(run.NumberOn(0, 1), 0);
    EXPECT_EQ(run.System(0, 1), "NL1.TXT");
    EXPECT_EQ(run.Tag(0, 1), "(ZC0)");
    // Its nets are the bosses, by number, each at its own address.
    EXPECT_EQ(run.NumberOn(1, 1), 463);
    EXPECT_EQ(run.System(1, 1), "2:463/68@fidonet");
    EXPECT_EQ(run.Tag(1, 1), "(Boss)");
    EXPECT_EQ(run.Address(1), "2:463/68");
    EXPECT_EQ(run.System(1, 2), "2:5020/1042");
    EXPECT_EQ(run.System(1, 3), "2:5020/1043");
    EXPECT_EQ(run.Address(2), "2:5020/1042");
    // Right: the boss and its points, the Point keyword's as well, and no
    // point of the next boss.
    EXPECT_EQ(run.Address(3), "2:5020/1042.0");
    EXPECT_EQ(run.Tag(3, 1), "(Boss)");
    EXPECT_EQ(run.NumberOn(3, 2), 1);
    EXPECT_EQ(run.Sysop(3, 2), "Ivan Lantern");
    EXPECT_EQ(run.NumberOn(3, 3), 2);
    EXPECT_EQ(run.Sysop(3, 3), "Olga Meadow");
    EXPECT_EQ(run.Cells(3, 2, 79, 10), std::string(78, ' '));
    // The point's address and details.
    EXPECT_EQ(run.Address(4), "2:5020/1042.1");
    EXPECT_EQ(run.Detail(4, 1), "Moscow");
    EXPECT_EQ(run.Detail(4, 2), "-Unpublished-");
    EXPECT_EQ(run.Detail(4, 3), "300");
    EXPECT_EQ(run.Detail(4, 4), "XA");
    EXPECT_EQ(run.name.str(), "Ivan Lantern");
    EXPECT_EQ(run.address, "2:5020/1042.1");
}

TEST_F(Pointlists, PointsKeepTheirBossesAddressWhenASortMovesTheBossDown) {
    // Sorted by system name, "1st_Point" comes before the boss's own line
    // (its system name is its address, "2:5020/1042").
    const std::vector<std::string> list = {
        ";A Pointlist of an invented region",
        "Boss,2:5020/1042",
        ",1,Bright_Point,Moscow,Ivan_Lantern,-Unpublished-,300,XA",
        ",2,1st_Point,Moscow,Olga_Meadow,-Unpublished-,300",
    };
    Home home("points-sorted");
    home.AddNodelist(Lines(list));
    Compile();
    constexpr std::uint16_t S = 0x1F73;
    Session run = Browse({{Right}, {Right}, {S, S}, {Up}, {Down}, {Down}, {Enter}});
    // A screen before each key: the last four are sorted by system name,
    // the sort leaving the bar on the boss's line, now the second.
    ASSERT_EQ(run.script.screens.size(), 8u);
    EXPECT_EQ(run.System(4, 1), "1st Point");
    EXPECT_EQ(run.Tag(4, 2), "(Boss)");
    EXPECT_EQ(run.Address(4), "2:5020/1042.0");
    EXPECT_EQ(run.Address(5), "2:5020/1042.2");
    EXPECT_EQ(run.Address(6), "2:5020/1042.0");
    EXPECT_EQ(run.Address(7), "2:5020/1042.1");
    EXPECT_EQ(run.address, "2:5020/1042.1");
}

TEST_F(Pointlists, TwoBossesOfOneNetEachShowTheirOwnPoints) {
    Home home("points-two");
    home.AddNodelist(Lines(Pointlist));
    Compile();
    Session run = Browse({{Right}, {Down, Down}, {Right}, {Down}, {Left}, {Esc}});
    ASSERT_EQ(run.script.screens.size(), 7u);
    EXPECT_EQ(run.Address(3), "2:5020/1043");
    EXPECT_EQ(run.Sysop(4, 2), "Petr Weaver");
    EXPECT_EQ(run.Cells(4, 2, 79, 9), std::string(78, ' '));
    EXPECT_EQ(run.Address(5), "2:5020/1043.7");
    // Back up, the bar on the boss that was left, not the first of its net.
    EXPECT_EQ(run.Address(6), "2:5020/1043");
    EXPECT_EQ(run.name.str(), "");
}

TEST_F(Pointlists, APointlistBesideANodelistHasItsOwnZoneZeroEntry) {
    Home home("points-beside");
    home.AddNodelist(Lines(Nodelist));
    home.AddNodelist(Lines(Pointlist));
    Compile();
    // Zones by number: the pointlist's zone 0 entry, then zone 2.
    // Down the nodelist's zone 2 to net 5020: its nodes, not the points.
    Session nodes = Browse({{Down}, {Right}, {Down}, {Right}, {Esc}});
    ASSERT_EQ(nodes.script.screens.size(), 5u);
    EXPECT_EQ(nodes.NumberOn(0, 1), 0);
    EXPECT_EQ(nodes.System(0, 1), "NL2.TXT");
    EXPECT_EQ(nodes.NumberOn(0, 2), 2);
    EXPECT_EQ(nodes.Address(3), "2:5020/0");
    EXPECT_EQ(nodes.Tag(2, 2), "(NC5020)");
    EXPECT_EQ(nodes.Cells(2, 2, 79, 9), std::string(78, ' ')) << "only the zone's own net and 5020";
    EXPECT_EQ(nodes.NumberOn(4, 2), 1042);
    EXPECT_EQ(nodes.Sysop(4, 2), "Bob Boss");
    EXPECT_EQ(nodes.NumberOn(4, 3), 1043);
    EXPECT_EQ(nodes.Cells(4, 2, 79, 10), std::string(78, ' '));

    // Down the pointlist: its bosses only, their points in zone 2.
    Session points = Browse({{Right}, {Down}, {Right}, {Down, Down}, {Enter}});
    ASSERT_EQ(points.script.screens.size(), 6u);
    EXPECT_EQ(points.Tag(1, 1), "(Boss)");
    EXPECT_EQ(points.Cells(1, 2, 79, 10), std::string(78, ' ')) << "three bosses, no net of the nodelist";
    EXPECT_EQ(points.name.str(), "Olga Meadow");
    EXPECT_EQ(points.address, "2:5020/1042.2");
}

TEST_F(Pointlists, DamagedBossLinesLeaveTheOtherBossesAndTheirPointsAlone) {
    Home home("points-damaged");
    std::vector<std::string> lines = {
        ";A a pointlist with damaged Boss lines",
        "Boss,2:5020/1042",
        ",1,Good_Point,Moscow,Ivan_Lantern,-Unpublished-,300",
        "Boss,abc",
        ",1,Lost_Point,Nowhere,Lost_Sysop,-Unpublished-,300",
        "Boss",
        ",2,Also_Lost,Nowhere,Other_Lost,-Unpublished-,300",
        "Boss,2:70000/1",
        ",3,Too_Big,Nowhere,Big_Lost,-Unpublished-,300",
        "Boss,2:5020/1043",
        ",abc,Letters_Point,Tula,Petr_Weaver,-Unpublished-,300",
        "Boss,2:5020/",
        ",",
    };
    home.AddNodelist(Lines(lines));
    Compile();
    LoadNetsOfZone(Config(), store.list, store.scan, 0, 1);
    ASSERT_EQ(store.list.Count, 3u);
    EXPECT_FALSE(store.list.IndexMismatch);
    EXPECT_EQ(store.list[1].BossNode, 1042);
    EXPECT_EQ(store.list[2].BossNode, 1043);
    // An address without its node is the net's own node.
    EXPECT_EQ(store.list[3].Kind, EntryKind::Boss);
    EXPECT_EQ(store.list[3].BossNode, 0);

    // The points of a Boss line left out are no points of the boss before it.
    LoadNodesOfNet(Config(), store.list, store.scan, 0, 5020, 1, Offset(lines, 1));
    ASSERT_EQ(store.list.Count, 2u);
    EXPECT_EQ(store.list[2].SysopName.str(), "Ivan Lantern");
    // A point number of letters reads as 0, as a node's does.
    LoadNodesOfNet(Config(), store.list, store.scan, 0, 5020, 1, Offset(lines, 9));
    ASSERT_EQ(store.list.Count, 2u);
    EXPECT_EQ(store.list[2].Number, 0);
    EXPECT_EQ(ComposeAddress(3, 0, 5020, store.list, 2).str(), "2:5020/1043.0");
    // An empty point line at the end of the list.
    LoadNodesOfNet(Config(), store.list, store.scan, 0, 5020, 1, Offset(lines, 11));
    ASSERT_EQ(store.list.Count, 2u);
    EXPECT_EQ(ComposeAddress(3, 0, 5020, store.list, 2).str(), "2:5020/0.0");

    // The browser walks the list and leaves without a fault.
    Session run = Browse({{Right}, {End}, {Right}, {Down}, {Esc}});
    ASSERT_EQ(run.script.screens.size(), 5u);
    EXPECT_EQ(run.Address(2), "2:5020/0");
    EXPECT_EQ(run.Address(3), "2:5020/0.0");
    EXPECT_EQ(run.Address(4), "2:5020/0.0");
}

// The entries an address typed in full leads to, as "address kind line".
std::vector<std::string> LookedUp(const std::string& typed) {
    TypedAddress t;
    EXPECT_TRUE(ParseFullAddress(typed, t)) << typed;
    std::vector<std::string> out;
    for (const FoundEntry& e : LookupAddress(Config(), t))
        out.push_back(FormatAddress(e.Address) + " " + std::string(EntryKindName(e)) + " " + std::to_string(e.FileNumber) +
                      " " + e.Line);
    return out;
}

TEST_F(Pointlists, LookupReachesEveryPointByTheAddressOfItsBoss) {
    Home home("points-lookup");
    home.AddNodelist(Lines(Nodelist));
    home.AddNodelist(Lines(Pointlist));
    Compile();
    using V = std::vector<std::string>;
    EXPECT_EQ(LookedUp("2:5020/1042.1"), V{"2:5020/1042.1 Point 2 " + Pointlist[2]});
    EXPECT_EQ(LookedUp("2:5020/1042.2"), V{"2:5020/1042.2 Point 2 " + Pointlist[3]});
    EXPECT_EQ(LookedUp("2:5020/1043.7"), V{"2:5020/1043.7 Point 2 " + Pointlist[5]});
    EXPECT_EQ(LookedUp("2:463/68.1"), V{"2:463/68.1 Point 2 " + Pointlist[7]});
    // The node itself: its line in the nodelist, and its Boss line.
    EXPECT_EQ(LookedUp("2:5020/1042"), (V{"2:5020/1042 Node 1 " + Nodelist[3], "2:5020/1042 Boss 2 " + Pointlist[1]}));
    // A point of another boss, another zone, the zone 0 the list stands in.
    EXPECT_EQ(LookedUp("2:5020/1042.7"), V{});
    EXPECT_EQ(LookedUp("2:5020/1043.1"), V{});
    EXPECT_EQ(LookedUp("3:5020/1042.1"), V{});
    EXPECT_EQ(LookedUp("0:5020/1042.1"), V{});
    // The nodelist's own entries are found as before.
    EXPECT_EQ(LookedUp("2:5020/1043"), (V{"2:5020/1043 Node 1 " + Nodelist[4], "2:5020/1043 Boss 2 " + Pointlist[4]}));
    EXPECT_EQ(LookedUp("2:5020"), V{"2:5020/0 Net 1 " + Nodelist[2]});
}

TEST_F(Pointlists, FindGivesPointsTheAddressOfTheirBoss) {
    Home home("points-find");
    home.AddNodelist(Lines(Nodelist));
    home.AddNodelist(Lines(Pointlist));
    Compile();
    struct Case {
        const char* text;
        std::vector<std::string> addresses;
    };
    const Case cases[] = {
        {"lantern", {"2:5020/1042.1"}},
        {"Olga Meadow", {"2:5020/1042.2"}},
        {"Tula", {"2:5020/1043.7"}},
        {"Kyiv", {"2:463/68.1"}},
        {"_Point", {"2:5020/1042.1", "2:5020/1042.2", "2:5020/1043.7", "2:463/68.1"}},
        {"Boss", {"2:5020/1042"}},   // the nodelist's node; a Boss line names nobody
        {"Moscow", {"2:5020/0", "2:5020/1042", "2:5020/1043", "2:5020/1042.1", "2:5020/1042.2"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const FoundEntry& e : FindEntries(Config(), c.text)) got.push_back(FormatAddress(e.Address));
        EXPECT_EQ(got, c.addresses) << c.text;
    }
}

}  // namespace
