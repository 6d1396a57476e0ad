// One word for each kind of entry on every screen: the list's tag, the
// card, --lookup's block, --find's row and their JSON, all from one table;
// and one phrase for an address that no nodelist holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/list_view.h"
#include "catalog/card.h"
#include "catalog/goto.h"
#include "catalog/lookup.h"
#include "driver/query_commands.h"
#include "tests/unit/test_browser_fixture.h"

using namespace orblex;
using namespace browser_test;

namespace {

const std::vector<std::string> EveryKind = {
    "Zone,2,Europe_Zone,Europe,Zed,49-30-000000,9600,CM",
    "Region,24,Germany,Berlin,Rita,49-30-000001,9600,CM",
    "Host,280,Hamburg_Net,Hamburg,Karl,49-40-5550000,9600,CM",
    "Hub,100,Hub_Box,Hamburg,Hugo,49-40-5550001,9600,CM",
    "Pvt,101,Pvt_Box,Hamburg,Paul,-Unpublished-,9600,",
    "Hold,102,Hold_Box,Hamburg,Hanna,49-40-5550002,9600,",
    "Down,103,Down_Box,Hamburg,Dora,49-40-5550003,9600,",
    ",104,Plain_Box,Hamburg,Nina,49-40-5550004,9600,",
    "Host,281,Boss_Net,Kiel,Bert,49-431-5550000,9600,CM,UBOSS:2:281/1",
    ",5,Point_Box,Kiel,Pia,49-431-5550005,9600,",
};

class KindWords : public ::testing::Test {
protected:
    void SetUp() override { StartScreen(80, 25); }
    void TearDown() override { StopScreen(); }
};

TEST_F(KindWords, TheCardTheCommandLineAndTheListNameEachKindAlike) {
    Home home("kind-words");
    home.AddNodelist(Lines(EveryKind));
    home.WriteIndex();
    struct Case {
        const char* word;
        const char* address;      // as --lookup takes it
        int level;                // 1 the zones, 2 the nets of zone 2, 3 the nodes of the net
        std::uint16_t net;        // level 3: the net
        std::uint16_t number;     // the entry's number in the list
        // The list's tag of a zone, region or net names its coordinator's
        // level instead; empty: the tag is the word in brackets, or no
        // tag at all for a plain node and a point.
        const char* coordinatorTag;
    } cases[] = {
        {"Zone", "2:", 1, 0, 2, "(ZC2)"},
        {"Region", "2:24", 2, 0, 24, "(RC24)"},
        {"Net", "2:280", 2, 0, 280, "(NC280)"},
        {"Hub", "2:280/100", 3, 280, 100, ""},
        {"Pvt", "2:280/101", 3, 280, 101, ""},
        {"Hold", "2:280/102", 3, 280, 102, ""},
        {"Down", "2:280/103", 3, 280, 103, ""},
        {"Node", "2:280/104", 3, 280, 104, ""},
        {"Boss", "2:281/1", 2, 0, 281, ""},
        {"Point", "2:281/1.5", 3, 281, 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const std::string word = c.word;
        // The command line: --lookup's block and JSON, --find's row.
        TypedAddress typed;
        ASSERT_TRUE(ParseFullAddress(c.address, typed));
        std::vector<FoundEntry> found = LookupAddress(Config(), typed);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(EntryKindName(found[0]), word);
        EXPECT_NE(EntryBlock(found[0], "NL1.TXT", 0).find("\nKind:      " + word + "\n"), std::string::npos);
        EXPECT_NE(EntryJson(found[0], "NL1.TXT", 0).find("\"kind\":\"" + word + "\""), std::string::npos);
        std::string row = FindRow(found[0]);
        EXPECT_EQ(row.substr(20, 7), word + std::string(7 - word.size(), ' ')) << row;

        // The list's entry, its tag and its card.
        ListStore s;
        if (c.level == 1) LoadZones(Config(), s.list, s.scan);
        if (c.level == 2) LoadNetsOfZone(Config(), s.list, s.scan, 2, 0);
        if (c.level == 3) LoadNodesOfNet(Config(), s.list, s.scan, 2, c.net, 0);
        std::uint32_t index = 0;
        for (std::uint32_t i = 1; i <= s.list.Count; ++i)
            if (s.list[i].Number == c.number && s.list[i].LineOffset == found[0].LineOffset) index = i;
        ASSERT_NE(index, 0u);
        ListView view;
        view.BrowsedNet = c.net;
        const std::string tag = EntryTag(view, s.list[index]).str();
        if (*c.coordinatorTag != '\0')
            EXPECT_EQ(tag, c.coordinatorTag);
        else if (word == "Node" || word == "Point")
            EXPECT_EQ(tag, "");
        else
            EXPECT_EQ(tag, "(" + word + ")");
        CardSource source{&s.list, index, c.address, 2, c.net, c.level == 3};
        std::vector<CardLine> lines;
        std::string problem;
        ASSERT_TRUE(BuildEntryCard(Config(), source, lines, problem)) << problem;
        ASSERT_GT(lines.size(), 1u);
        EXPECT_EQ(lines[1].Label, "Kind");
        EXPECT_EQ(lines[1].Value, word);
    }
}

TEST_F(KindWords, AnAddressNotHeldIsNotInTheNodelistsInTheBrowserAndOnTheCommandLine) {
    Home home("kind-words-not-held");
    home.AddNodelist(Lines(EveryKind));
    home.WriteIndex();
    EXPECT_EQ(NotInNodelists("2:280/999"), "2:280/999 is not in the nodelists");
    struct Case {
        const char* typed;
        GotoContext context;
        const char* message;
    } cases[] = {
        {"2:280/999", GotoContext{1, 0, 0}, "2:280/999 is not in the nodelists."},
        {"999", GotoContext{3, 2, 280}, "2:280/999 is not in the nodelists."},
        {"3:", GotoContext{1, 0, 0}, "3: is not in the nodelists."},
    };
    for (const Case& c : cases) {
        GotoAnswer answer = ResolveGoto(Config(), c.typed, c.context);
        EXPECT_FALSE(answer.Found) << c.typed;
        EXPECT_EQ(answer.Message, c.message) << c.typed;
    }
}

}  // namespace
