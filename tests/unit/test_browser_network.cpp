// Two issues of one network and another network, all with a zone 2: the
// zone rows name each one's network and issue, the frame names the issue
// of the level in view, the address box carries the domain, and G's short
// forms stay inside the nodelist browsed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/test_browser_session.h"

using namespace orblex;
using namespace browser_session;

namespace {

const std::vector<std::string> Fido1996 = {
    ";A FidoNet Nodelist for Friday, December 27, 1996 -- Day number 362 : 21696",
    "Zone,2,Europe_1996,Brussels,Old_Zone,32-2-1,9600,CM",
    "Host,5020,Old_Net,Moscow,Old_Host,7-495-1,9600,CM",
    ",854,Old_854,Moscow,Old_854_Sysop,7-495-3,9600,CM",
};
const std::vector<std::string> Fido2014 = {
    ";A FidoNet Nodelist for Friday, May 2, 2014 -- Day number 122 : 22374",
    "Zone,2,Europe_2014,Brussels,New_Zone,32-2-1,9600,CM",
    "Host,5020,New_Net,Moscow,New_Host,7-495-1,9600,CM",
    ",113,New_113,Moscow,New_113_Sysop,7-495-2,9600,CM",
    ",854,New_854,Moscow,New_854_Sysop,7-495-3,9600,CM",
};
const std::vector<std::string> Other1997 = {
    ";A Othernet Nodelist for Friday, January 3, 1997 -- Day number 003 : 02616",
    "Zone,2,Other_Europe,Oslo,Otto_Zone,47-1,9600,CM",
    "Host,5020,Other_Net,Oslo,Olga_Host,47-2,9600,CM",
    ",113,Other_113,Oslo,Other_113_Sysop,47-3,9600,CM",
};

class BrowserNetworks : public BrowserKeys {
protected:
    void SetUp() override {
        BrowserKeys::SetUp();
        home.AddNodelist(browser_test::Lines(Fido1996));
        home.AddNodelist(browser_test::Lines(Fido2014));
        home.AddNodelist(browser_test::Lines(Other1997));
        home.WriteIndex();
        Config().NodelistConfig.Networks[1].Domain = "fidonet";
        Config().NodelistConfig.Networks[2].Domain = "fidonet";
        Config().NodelistConfig.Networks[3].Domain = "othernet";
    }
    browser_test::Home home{"browser-networks"};
};

TEST_F(BrowserNetworks, TheZoneRowsNameTheirNetworkAndIssue) {
    Session run = Browse({{Down}, {Down}, {Esc}});
    ASSERT_EQ(run.script.screens.size(), 3u);
    // Three zone-2 rows told apart by their network and issue.
    const std::string rows[] = {"fidonet 1996-12-27", "fidonet 2014-05-02", "othernet 1997-01-03"};
    const std::string sysops[] = {"Old Zone", "New Zone", "Otto Zone"};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(run.NumberOn(0, k + 1), 2);
        EXPECT_EQ(Session::Trimmed(run.Cells(0, 9, 28, k + 7)), rows[k]);
        EXPECT_EQ(Session::Trimmed(run.Cells(0, 29, 51, k + 7)), sysops[k]);
        EXPECT_EQ(run.BarRow(k), k + 1);
    }
    // The address box names the network of the zone under the bar.
    EXPECT_EQ(run.Address(0), "2:2/0@fidonet");
    EXPECT_EQ(run.Address(2), "2:2/0@othernet");
}

TEST_F(BrowserNetworks, TheFrameNamesTheIssueAndGStaysInIt) {
    Session run = Browse({{Down}, {Right}, {Down}, {Right}, {KeyG}, Typed("854"), {KeyG}, Typed("113.5@othernet"),
                          {Enter}, {Enter}});
    // 0 the zones; 1 the bar on the 2014 issue's zone; 2 its nets; 3 the
    // bar on net 5020; 4 its nodes; 5 to 8 the box; 9 the bar on 854; 10
    // to 24 the box again; 25 its message; 26 still on 854.
    ASSERT_EQ(run.script.screens.size(), 27u);
    EXPECT_EQ(run.Row(0, 1).find(" of 2014-05-02 "), std::string::npos);
    EXPECT_NE(run.Row(2, 1).find("\xB4 fidonet, NL2.TXT of 2014-05-02 \xC3"), std::string::npos) << run.Row(2, 1);
    EXPECT_NE(run.Row(4, 1).find("\xB4 fidonet, NL2.TXT of 2014-05-02 \xC3"), std::string::npos) << run.Row(4, 1);
    // 854 of the 2014 issue, not the 1996 one's that comes first.
    EXPECT_EQ(run.Address(9), "2:5020/854.0@fidonet");
    EXPECT_NE(run.ListRow(9, run.BarRow(9)).find("New 854 Sysop"), std::string::npos) << run.ListRow(9, run.BarRow(9));
    // A short form of another network is refused.
    EXPECT_TRUE(run.Shows(25, "names another network than the one browsed (fidonet)"));
    EXPECT_EQ(run.Address(26), "2:5020/854.0@fidonet");
    EXPECT_EQ(run.address, "2:5020/854@fidonet");
}

TEST_F(BrowserNetworks, TheCardGivesTheAddressWithItsDomain) {
    constexpr std::uint16_t Tab = 0x0F09;
    Session run = Browse({{Down}, {Right}, {Down}, {Right}, {KeyG}, Typed("854"), {Tab}, {Esc}, {Esc}});
    // 9 the bar on 854; 10 its card.
    ASSERT_EQ(run.script.screens.size(), 12u);
    EXPECT_TRUE(run.Shows(10, "2:5020/854@fidonet"));
    EXPECT_FALSE(run.Shows(9, "2:5020/854@fidonet "));
}

}  // namespace
