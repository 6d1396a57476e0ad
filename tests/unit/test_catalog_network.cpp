// Networks: addresses with "@domain", two networks that use the same zone,
// the short forms of G kept inside the nodelist browsed, the issue's date.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/card.h"
#include "catalog/goto.h"
#include "catalog/lookup.h"
#include "catalog/network.h"
#include "tests/unit/test_catalog_fixture.h"

using namespace orblex;
using namespace catalog_test;

namespace {

// Two networks that both use zone 2 with the same net and node, each with
// its first line; a pointlist of the first network (no zone line, a Boss
// line) and an older issue of the first network that holds the same node.
const std::vector<std::string> FidoLines = {
    ";A FidoNet Nodelist for Friday, May 2, 2014 -- Day number 122 : 22374",
    "Zone,2,Europe,Brussels,Zora_Zone,32-2-1,9600,CM",
    "Host,5020,Moscow_Net,Moscow,Mark_Host,7-495-1,9600,CM",
    ",113,Fido_Node,Moscow,Fido_Sysop,7-495-2,9600,CM",
    ",854,Fido_854,Moscow,Fido_854_Sysop,7-495-3,9600,CM",
};
const std::vector<std::string> OtherLines = {
    ";A Othernet Nodelist for Friday, January 3, 1997 -- Day number 003 : 02616",
    "Zone,2,Other_Europe,Oslo,Otto_Zone,47-1,9600,CM",
    "Host,5020,Other_Net,Oslo,Olga_Host,47-2,9600,CM",
    ",113,Other_Node,Oslo,Other_Sysop,47-3,9600,CM",
};
const std::vector<std::string> PointLines = {
    ";A FidoNet Pointlist for Friday, May 2, 2014 -- Day number 122 : 11111",
    "Boss,2:5020/113",
    ",8,Fido_Point,Moscow,Point_Sysop,-Unpublished-,9600,",
};
const std::vector<std::string> OldFidoLines = {
    ";A FidoNet Nodelist for Friday, December 27, 1996 -- Day number 362 : 21696",
    "Zone,2,Europe_1996,Brussels,Old_Zone,32-2-1,9600,CM",
    "Host,5020,Old_Net,Moscow,Old_Host,7-495-1,9600,CM",
    ",854,Old_854,Moscow,Old_854_Sysop,7-495-3,9600,CM",
};

struct Networks : ::testing::Test {
    Home home{"networks"};
    void SetUp() override {
        StartCatalog();
        home.AddNodelist(Lines(OldFidoLines));   // 1: fidonet, 1996
        home.AddNodelist(Lines(FidoLines));      // 2: fidonet, 2014
        home.AddNodelist(Lines(OtherLines));     // 3: othernet
        home.AddNodelist(Lines(PointLines));     // 4: fidonet's pointlist
        NodelistConfigRecord& n = Config().NodelistConfig;
        n.Networks[1].Domain = "fidonet";
        n.Networks[2].Domain = "fidonet";
        n.Networks[3].Domain = "othernet";
        n.Networks[4].Domain = "fidonet";
        std::string index;
        for (std::size_t i = 0; i < 3; ++i) index += IndexOf(home.texts[i], static_cast<std::uint8_t>(i + 1));
        // The pointlist's Boss line is a net record numbered by its net.
        index += IdxRecord(IndexKind::Net, 5020, 4, static_cast<std::int32_t>(home.texts[3].find("Boss")));
        home.WriteIndexBytes(index);
    }
    std::vector<std::string> Lookup(const std::string& text) {
        TypedAddress typed;
        EXPECT_TRUE(ParseFullAddress(text, typed)) << text;
        std::vector<std::string> out;
        for (const FoundEntry& e : LookupAddress(Config(), typed)) {
            out.push_back(std::to_string(e.FileNumber) + " " + FormatAddress(e.Address));
        }
        return out;
    }
};

TEST(TypedDomain, AnAddressMayNameItsNetwork) {
    struct Case {
        std::string text;
        bool ok;
        std::string domain;
    };
    const Case cases[] = {
        {"2:5020/113.8@fidonet", true, "fidonet"},
        {"2:5020/113@FidoNet", true, "FidoNet"},
        {"2:@fsx-net_2", true, "fsx-net_2"},
        {" 2:5020@tqwnet ", true, "tqwnet"},
        {"113@fidonet", true, "fidonet"},
        {"2:5020/113", true, ""},
        {"2:5020/113@", false, ""},
        {"2:5020/113@fido.net", false, ""},
        {"2:5020/113@fido net", false, ""},
        {"2:5020/113@fido@net", false, ""},
        {"@fidonet", false, ""},
        {"2:5020/@fidonet", false, ""},
    };
    for (const Case& c : cases) {
        TypedAddress t;
        EXPECT_EQ(ParseTypedAddress(c.text, t), c.ok) << c.text;
        EXPECT_EQ(t.Domain, c.domain) << c.text;
    }
    TypedAddress t;
    ASSERT_TRUE(ParseTypedAddress("2:5020/113.8@fidonet", t));
    EXPECT_EQ(TypedText(t), "2:5020/113.8@fidonet");
}

TEST(TypedDomain, DomainsCompareWithoutLetterCaseAndArePrintedAfterTheAddress) {
    EXPECT_TRUE(SameDomain("FidoNet", "fidonet"));
    EXPECT_FALSE(SameDomain("fidonet", "fidonet2"));
    EXPECT_FALSE(SameDomain("fidonet", ""));
    EXPECT_EQ(WithDomain("2:5020/113.8", "fidonet"), "2:5020/113.8@fidonet");
    EXPECT_EQ(WithDomain("2:5020/113.8", ""), "2:5020/113.8");
    // C and the card write a node without its ".0", the domain kept.
    EXPECT_EQ(PlainAddress("2:5020/113.0@fidonet"), "2:5020/113@fidonet");
    EXPECT_EQ(PlainAddress("2:5020/113.10@fidonet"), "2:5020/113.10@fidonet");
    EXPECT_EQ(PlainAddress("2:5020/113.0"), "2:5020/113");
}

TEST_F(Networks, ADomainKeepsTheLookupInItsNetworkAndNoneGivesEveryEntry) {
    // The node of each network, and the boss of the pointlist.
    EXPECT_EQ(Lookup("2:5020/113"), (std::vector<std::string>{"2 2:5020/113", "3 2:5020/113", "4 2:5020/113"}));
    EXPECT_EQ(Lookup("2:5020/113@othernet"), (std::vector<std::string>{"3 2:5020/113"}));
    EXPECT_EQ(Lookup("2:5020/113@FIDONET"), (std::vector<std::string>{"2 2:5020/113", "4 2:5020/113"}));
    EXPECT_EQ(Lookup("2:5020/113.8@fidonet"), (std::vector<std::string>{"4 2:5020/113.8"}));
    EXPECT_EQ(Lookup("2:5020/113.8@othernet"), (std::vector<std::string>{}));
    EXPECT_EQ(Lookup("2:@othernet"), (std::vector<std::string>{"3 2:2/0"}));
    EXPECT_EQ(Lookup("2:5020/113@nonet"), (std::vector<std::string>{}));
}

TEST_F(Networks, ShortFormsOfGStayInTheNodelistBrowsed) {
    struct Case {
        std::string text;
        GotoContext context;
        bool found;
        std::uint8_t file;
        std::string message;
    };
    const Case cases[] = {
        // Inside zone 2 of the 2014 issue, 854 is that issue's node, not
        // the 1996 one's that comes first in the index.
        {"854", {3, 2, 5020, 2}, true, 2, ""},
        {"5020/854", {2, 2, 0, 2}, true, 2, ""},
        {"854", {3, 2, 5020, 1}, true, 1, ""},
        // The other network's zone 2 holds no 854.
        {"854", {3, 2, 5020, 3}, false, 0, "2:5020/854@othernet is not in the nodelists."},
        {"113", {3, 2, 5020, 3}, true, 3, ""},
        // A point of the node browsed: in its network's pointlist.
        {"113.8", {3, 2, 5020, 2}, true, 4, ""},
        {"113.8", {3, 2, 5020, 3}, false, 0, "2:5020/113.8@othernet is not in the nodelists."},
        // A short form may name the network browsed, no other.
        {"113@othernet", {3, 2, 5020, 3}, true, 3, ""},
        {"113@fidonet", {3, 2, 5020, 3}, false, 0, "113@fidonet names another network than the one browsed"},
        // A full form looks everywhere (the first in the index), or in its
        // network.
        {"2:5020/854", {3, 2, 5020, 2}, true, 1, ""},
        {"2:5020/113@othernet", {3, 2, 5020, 2}, true, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " in nodelist " + std::to_string(c.context.FileNumber));
        GotoAnswer a = ResolveGoto(Config(), c.text, c.context);
        ASSERT_EQ(a.Found, c.found) << a.Message;
        if (c.found) {
            EXPECT_EQ(a.Place.FileNumber, c.file);
        } else {
            EXPECT_EQ(a.Message.substr(0, c.message.size()), c.message);
        }
    }
}

TEST_F(Networks, EachNodelistHasItsDomainAndItsIssuesDate) {
    EXPECT_EQ(NetworkDomain(Config(), 2), "fidonet");
    EXPECT_EQ(NetworkDomain(Config(), 3), "othernet");
    EXPECT_EQ(NetworkDomain(Config(), 5), "");
    EXPECT_EQ(NetworkDomain(Config(), 0), "");
    EXPECT_EQ(NodelistIssueDate(Config(), 1), "1996-12-27");
    EXPECT_EQ(NodelistIssueDate(Config(), 2), "2014-05-02");
    EXPECT_EQ(NodelistIssueDate(Config(), 3), "1997-01-03");
    EXPECT_EQ(NodelistIssueDate(Config(), 9), "");
    EXPECT_EQ(NetworkAndIssue("fidonet", "2014-05-02"), "fidonet 2014-05-02");
    EXPECT_EQ(NetworkAndIssue("", "2014-05-02"), "2014-05-02");
    EXPECT_EQ(NetworkAndIssue("fidonet", ""), "fidonet");
}

}  // namespace
