// A list without Zone lines configured with zone=: a net's own segment and
// the Boss pointlist of its points, each on a NODELIST line with the zone
// of the network they belong to. Their nets, nodes and points stand in
// that zone at every level, in the lookup and in the search; without the
// word they stand in zone 0 as before. Every list here is invented.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/goto.h"
#include "catalog/lookup.h"
#include "catalog/search.h"
#include "tests/unit/test_catalog_fixture.h"

using namespace orblex;
using namespace catalog_test;

namespace {

const std::vector<std::string> Segment = {
    ";S Net 5020 segment of an invented region",
    "Host,5020,Capital_Net,Moscow,Hank_Host,7-095-5550000,9600,CM",
    ",113,Boss_BBS,Moscow,Bob_Boss,7-095-5550113,9600,CM",
    ",114,Other_BBS,Moscow,Olaf_Other,7-095-5550114,9600,CM",
};

// Its Boss line leaves the zone out, as a net's own pointlist may.
const std::vector<std::string> Points = {
    ";A Pointlist of net 5020",
    "Boss,5020/113",
    ",8,Eighth_Point,Moscow,Pavel_Point,-Unpublished-,300",
};

class ConfiguredZone : public ::testing::Test {
protected:
    Home home{"configured-zone"};
    ListStore store;

    void SetUp() override { StartCatalog(); }

    // The segment as nodelist 1 and the pointlist as nodelist 2, each in
    // the zone given (0: no zone= on its line), with the index the
    // compiler makes: the host's net record, and the Boss line's record
    // numbered by the net of its address.
    void Configure(std::uint16_t zone) {
        home.AddNodelist(Lines(Segment));
        home.AddNodelist(Lines(Points));
        Config().NodelistConfig.Networks[1] = {"fidonet", zone, NodelistCharset::Cp437};
        Config().NodelistConfig.Networks[2] = {"fidonet", zone, NodelistCharset::Cp437};
        const std::int32_t boss = static_cast<std::int32_t>(Points[0].size() + 2);
        home.WriteIndexBytes(IndexOf(home.texts[0], 1) + IdxRecord(IndexKind::Net, 5020, 2, boss));
    }
    std::vector<FoundEntry> Lookup(const std::string& text) {
        TypedAddress typed;
        EXPECT_TRUE(ParseFullAddress(text, typed)) << text;
        return LookupAddress(Config(), typed);
    }
};

TEST_F(ConfiguredZone, EachListIsAnEntryOfItsZoneAtTheZoneLevel) {
    Configure(2);
    LoadZones(Config(), store.list, store.scan);
    ASSERT_EQ(store.list.Count, 2u);
    for (std::uint32_t k = 1; k <= 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(store.list[k].Kind, EntryKind::Zone);
        EXPECT_EQ(store.list[k].Number, 2);
        EXPECT_EQ(store.list[k].FileNumber, k);
        EXPECT_EQ(store.list[k].LineOffset, -1);
    }
    EXPECT_EQ(store.list[1].SystemName.view(), "NL1.TXT");
    EXPECT_EQ(store.list[2].SystemName.view(), "NL2.TXT");
}

TEST_F(ConfiguredZone, TheNetsAndNodesOfTheSegmentStandInTheZone) {
    Configure(2);
    LoadNetsOfZone(Config(), store.list, store.scan, 2, 1);
    ASSERT_EQ(store.list.Count, 1u);
    EXPECT_EQ(store.list[1].Number, 5020);
    EXPECT_EQ(store.list[1].SysopName.view(), "Hank Host");
    LoadNetsOfZone(Config(), store.list, store.scan, 0, 0);
    EXPECT_EQ(store.list.Count, 0u) << "nothing is left in zone 0";
    LoadNodesOfNet(Config(), store.list, store.scan, 2, 5020, 1);
    ASSERT_EQ(store.list.Count, 3u);
    EXPECT_EQ(store.list[2].Number, 113);
    EXPECT_EQ(store.list[3].Number, 114);
    // The pointlist's boss, and its point under it.
    LoadNetsOfZone(Config(), store.list, store.scan, 2, 2);
    ASSERT_EQ(store.list.Count, 1u);
    EXPECT_EQ(store.list[1].Kind, EntryKind::Boss);
    EXPECT_EQ(store.list[1].BossNet, 5020);
    EXPECT_EQ(store.list[1].BossNode, 113);
    LoadNodesOfNet(Config(), store.list, store.scan, 2, 5020, 2);
    ASSERT_EQ(store.list.Count, 2u);
    EXPECT_EQ(store.list[2].Number, 8);
    EXPECT_EQ(store.list[2].SysopName.view(), "Pavel Point");
}

TEST_F(ConfiguredZone, TheNodeAndItsPointAreLookedUpInTheZone) {
    Configure(2);
    // The node's line, and the Boss line of its points.
    std::vector<FoundEntry> node = Lookup("2:5020/113");
    ASSERT_EQ(node.size(), 2u);
    EXPECT_EQ(node[0].FileNumber, 1);
    EXPECT_EQ(FormatAddress(node[0].Address), "2:5020/113");
    EXPECT_EQ(node[0].Kind, EntryKind::Node);
    EXPECT_EQ(node[1].FileNumber, 2);
    EXPECT_EQ(FormatAddress(node[1].Address), "2:5020/113");
    EXPECT_EQ(node[1].Kind, EntryKind::Boss);
    std::vector<FoundEntry> point = Lookup("2:5020/113.8");
    ASSERT_EQ(point.size(), 1u);
    EXPECT_EQ(point[0].FileNumber, 2);
    EXPECT_EQ(FormatAddress(point[0].Address), "2:5020/113.8");
    EXPECT_EQ(Lookup("2:5020").size(), 1u) << "the net";
    EXPECT_TRUE(Lookup("0:5020/113").empty());
    EXPECT_TRUE(Lookup("0:5020/113.8").empty());
    // The place of the found entry in the browser is that zone's.
    BrowserPlace place;
    ASSERT_TRUE(PlaceOfFoundEntry(Config(), point[0], false, place));
    EXPECT_EQ(place.Zone, 2);
    EXPECT_EQ(place.FileNumber, 2);
    EXPECT_EQ(place.Net, 5020);
}

TEST_F(ConfiguredZone, TheSearchGivesTheAddressesInTheZone) {
    Configure(2);
    std::vector<FoundEntry> bob = FindEntries(Config(), "Bob Boss");
    ASSERT_EQ(bob.size(), 1u);
    EXPECT_EQ(FormatAddress(bob[0].Address), "2:5020/113");
    std::vector<FoundEntry> pavel = FindEntries(Config(), "Pavel");
    ASSERT_EQ(pavel.size(), 1u);
    EXPECT_EQ(FormatAddress(pavel[0].Address), "2:5020/113.8");
}

// The same lists without zone= are filed under zone 0, as they were.
TEST_F(ConfiguredZone, WithoutTheWordTheListsStandInZoneZero) {
    Configure(0);
    LoadZones(Config(), store.list, store.scan);
    ASSERT_EQ(store.list.Count, 2u);
    EXPECT_EQ(store.list[1].Number, 0);
    EXPECT_EQ(store.list[2].Number, 0);
    EXPECT_TRUE(Lookup("2:5020/113").empty());
    EXPECT_EQ(Lookup("0:5020/113").size(), 2u);
    EXPECT_EQ(Lookup("0:5020/113.8").size(), 1u);
    std::vector<FoundEntry> pavel = FindEntries(Config(), "Pavel");
    ASSERT_EQ(pavel.size(), 1u);
    EXPECT_EQ(FormatAddress(pavel[0].Address), "0:5020/113.8");
}

// A list that has Zone lines keeps them: the configured zone holds only
// for what stands before its first one.
TEST_F(ConfiguredZone, ZoneLinesOfTheListStillCount) {
    home.AddNodelist(Lines({";A list", "Host,100,Before_Net,Here,Hal_Before,-Unpublished-,300",
                            ",1,First_BBS,Here,Fay_First,-Unpublished-,300", "Zone,3,Third_Zone,There,Zed_Third,1-2,300",
                            ",5,Fifth_BBS,There,Fiona_Fifth,-Unpublished-,300"}));
    Config().NodelistConfig.Networks[1].Zone = 7;
    home.WriteIndex();
    LoadZones(Config(), store.list, store.scan);
    ASSERT_EQ(store.list.Count, 2u);
    EXPECT_EQ(store.list[1].Number, 7);
    EXPECT_EQ(store.list[2].Number, 3);
    ASSERT_EQ(Lookup("7:100/1").size(), 1u);
    ASSERT_EQ(Lookup("3:3/5").size(), 1u);
    EXPECT_TRUE(Lookup("7:3/5").empty());
}

}  // namespace
