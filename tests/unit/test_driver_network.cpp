// The network and the issue on the command line: --lookup's Address and
// Network lines, --find's columns, the JSON "network" and "issue" keys,
// and the number of a boss (a net segment with its Boss pointlist).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/lookup.h"
#include "driver/query_commands.h"
#include "tests/unit/test_catalog_fixture.h"

using namespace orblex;
using namespace catalog_test;

namespace {

// A net's own segment (no Zone line) of fidonet, with its first line, and
// the Boss pointlist of one of its nodes; a list of no network named and
// without a first line that names an issue.
const std::vector<std::string> SegmentLines = {
    ";A FidoNet Nodelist for Friday, May 2, 2014 -- Day number 122 : 22374",
    "Host,5020,Moscow_Net,Moscow,Mark_Host,7-495-1,9600,CM",
    ",113,Fido_Node,Moscow,Fido_Sysop,7-495-2,9600,CM",
};
const std::vector<std::string> BossLines = {
    ";A FidoNet Pointlist for Friday, May 2, 2014 -- Day number 122 : 11111",
    "Boss,2:5020/113",
    ",8,Fido_Point,Moscow,Point_Sysop,-Unpublished-,9600,",
};
const std::vector<std::string> PlainLines = {
    ";A list of no issue",
    "Zone,2,Europe,Brussels,Zora_Zone,32-2-1,9600,CM",
    "Host,5020,Plain_Net,Moscow,Pete_Host,7-495-1,9600,CM",
    ",113,Plain_Node,Moscow,Plain_Sysop,7-495-2,9600,CM",
};

struct NetworkCommands : ::testing::Test {
    Home home{"network-commands"};
    void SetUp() override {
        StartCatalog();
        home.AddNodelist(Lines(SegmentLines));
        home.AddNodelist(Lines(BossLines));
        home.AddNodelist(Lines(PlainLines));
        Config().NodelistConfig.Networks[1].Domain = "fidonet";
        Config().NodelistConfig.Networks[2].Domain = "fidonet";
        std::string index = IndexOf(home.texts[0], 1);
        index += IdxRecord(IndexKind::Net, 5020, 2, static_cast<std::int32_t>(home.texts[1].find("Boss")));
        index += IndexOf(home.texts[2], 3);
        home.WriteIndexBytes(index);
    }
    std::vector<FoundEntry> Lookup(const std::string& text) {
        TypedAddress typed;
        EXPECT_TRUE(ParseFullAddress(text, typed)) << text;
        return LookupAddress(Config(), typed);
    }
};

TEST_F(NetworkCommands, JsonNamesTheNetworkAndTheIssueAndABossByItsNode) {
    EntrySources sources{Config(), {}};
    std::vector<FoundEntry> boss = Lookup("2:5020/113@fidonet");
    ASSERT_EQ(boss.size(), 1u);
    ASSERT_EQ(boss[0].Kind, EntryKind::Boss);
    std::string j = EntryJson(boss[0], sources.Of(boss[0].FileNumber));
    EXPECT_NE(j.find("{\"address\":\"2:5020/113@fidonet\",\"kind\":\"Boss\",\"number\":113,"), std::string::npos) << j;
    EXPECT_NE(j.find(",\"network\":\"fidonet\",\"issue\":\"2014-05-02\",\"line\":2}"), std::string::npos) << j;

    std::vector<FoundEntry> plain = Lookup("2:5020/113");
    ASSERT_EQ(plain.size(), 2u);   // the boss, and the node of the list of no network
    ASSERT_EQ(plain[1].FileNumber, 3);
    j = EntryJson(plain[1], sources.Of(3));
    EXPECT_NE(j.find("{\"address\":\"2:5020/113\",\"kind\":\"Node\",\"number\":113,"), std::string::npos) << j;
    EXPECT_NE(j.find(",\"network\":null,\"issue\":null,"), std::string::npos) << j;
    EXPECT_EQ(sources.Of(3).File, home.NodelistPath(3));
}

TEST_F(NetworkCommands, TheBlockAndTheRowNameTheNetworkAndTheIssue) {
    EntrySources sources{Config(), {}};
    std::vector<FoundEntry> point = Lookup("2:5020/113.8@fidonet");
    ASSERT_EQ(point.size(), 1u);
    const EntrySource source = sources.Of(point[0].FileNumber);
    std::string block = EntryBlock(point[0], source);
    EXPECT_EQ(block.substr(0, block.find("Kind:")),
              "Address:   2:5020/113.8@fidonet\nNetwork:   fidonet, issue of 2014-05-02\n") << block;
    std::string row = FindRow(point[0], source);
    EXPECT_EQ(row.substr(0, 46), "2:5020/113.8@fidonet      fidonet  2014-05-02 ") << row;
    EXPECT_EQ(FindHeader().substr(0, 46), "Address                   Network  Issue      ");

    std::vector<FoundEntry> plain = Lookup("2:5020/113");
    block = EntryBlock(plain[1], sources.Of(3));
    EXPECT_NE(block.find("Address:   2:5020/113\nNetwork:   not named\n"), std::string::npos) << block;
    row = FindRow(plain[1], sources.Of(3));
    EXPECT_EQ(row.substr(0, 46), "2:5020/113                -        -          ") << row;
}

}  // namespace
