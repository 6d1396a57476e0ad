// The level of what changed (W) as the browser holds it: its entries and
// rows from the changes of invented weekly issues, the detail rows, and the
// box of two issues on the headless screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/changes_level.h"
#include "platform/keyboard.h"
#include "tests/unit/test_browser_fixture.h"
#include "tests/unit/test_history_weeks.h"

using namespace orblex;

namespace {

// Lists the changes between two weekly issues as browser entries and checks those entries, their
// row texts and their detail rows against fixed strings. The fixture writes the issues, updates
// and opens the history, and Open then puts the changes into level and builds list from it, so an
// entry is looked up again in the level it came from. The box test uses none of that data: it
// queues key codes, scan code in the high byte and character in the low, and checks the two
// indexes that come back.
constexpr std::uint16_t Up = 0x4800, Down = 0x5000, Enter = 0x1C0D, Esc = 0x011B;

class ChangesLevelTest : public History {
protected:
    HistoryView view;
    ChangesLevel level;
    EntryList list;
    void SetUp() override {
        History::SetUp();
        browser_test::StartScreen(80, 25);
        WriteWeeks();
        // Issue 6 must be written before Update so that OpenHistory finds it. Against issue 5 it
        // moves node 1 from Town to City, brings node 3 back and adds net 200 with its host and a
        // hub.
        Write(6, {Zone, Host, ",1,First_BBS,City,Ann_One,1-555-1001,9600,CM,XA",
                  ",3,Third_BBS,Town,Dee_Three,1-555-1003,9600,CM,IBN",
                  "Host,200,Other_Net,Elsewhere,Olga_Host,1-555-2000,9600,CM",
                  "Hub,7,Seventh_BBS,Elsewhere,Sam_Seven,-Unpublished-,300,CM"});
        Update();
        std::string problem;
        ASSERT_TRUE(OpenHistory(config, view, problem)) << problem;
    }
    void TearDown() override { browser_test::StopScreen(); }
    void Open(std::size_t older, std::size_t newer) {
        // The level has to hold the new changes before the list is filled from it; at(0) throws
        // when the history has no network.
        level.Changes = ListChanges(config, view, view.Directory.Networks.at(0), older, newer);
        FillChangesList(config, level, list);
    }
};

TEST_F(ChangesLevelTest, AnEntryForEachRowHeadingsAsNets) {
    Open(5, 6);
    struct Want {
        EntryKind kind;
        std::uint16_t number;
        std::string sysop;
        std::string row;
    };
    const std::vector<Want> want = {
        {EntryKind::Net, 100, "", " Net 1:100"},
        {EntryKind::Node, 1, "Ann One", "   1:100/1             changed   location: Town -> City"},
        {EntryKind::Node, 3, "Dee Three", "   1:100/3             relisted  Node, Third BBS, Town, Dee Three"},
        {EntryKind::Net, 200, "", " Net 1:200"},
        {EntryKind::Net, 0, "Olga Host", "   1:200/0             listed    Net, Other Net, Elsewhere, Olga Host"},
        {EntryKind::Hub, 7, "Sam Seven", "   1:200/7             listed    Hub, Seventh BBS, Elsewhere, Sam Seven"},
    };
    ASSERT_EQ(list.Count, want.size());
    for (std::uint32_t i = 0; i < list.Count; ++i) {
        SCOPED_TRACE(i);
        const BrowserEntry& e = list.Entries[i];
        EXPECT_EQ(e.Kind, want[i].kind);
        EXPECT_EQ(e.Number, want[i].number);
        EXPECT_EQ(e.FileNumber, 1);
        // For a change, LineOffset is the index of its row, which is how ChangeRowOf finds it; 99
        // below is past the last row and yields null.
        EXPECT_EQ(e.LineOffset, static_cast<std::int32_t>(i));
        EXPECT_EQ(std::string(e.SysopName.view()), want[i].sysop);
        EXPECT_EQ(std::string(ChangeRowText(level, e).view()), want[i].row);
        ASSERT_NE(ChangeRowOf(level, e), nullptr);
        // An empty sysop in want marks a net heading. The kind cannot tell: entries 3 and 4 are
        // both Net, but the second is the host 1:200/0.
        EXPECT_EQ(ChangeRowOf(level, e)->NetHeading, want[i].sysop.empty());
    }
    BrowserEntry none;
    none.LineOffset = 99;
    EXPECT_EQ(ChangeRowOf(level, none), nullptr);
    EXPECT_EQ(ChangeRowText(level, none).size(), 0u);
}

TEST_F(ChangesLevelTest, TheDetailRowsNameTheChangeAndTheIssues) {
    Open(5, 6);
    // A heading counts the changes of its own net, here nodes 1 and 3. Four rows come back even
    // when only one has text.
    const std::vector<std::string> heading = ChangeDetailRows(level, list.Entries[0], 76);
    EXPECT_EQ(heading, (std::vector<std::string>{
                           "Net 1:100: 2 changes from 1990-02-09, day 40 to 1990-02-16, day 47", "", "", ""}));
    const std::vector<std::string> row = ChangeDetailRows(level, list.Entries[2], 76);
    EXPECT_EQ(row, (std::vector<std::string>{"1:100/3 relisted from 1990-02-09, day 40 to 1990-02-16, day 47",
                                             "Node, Third BBS, Town, Dee Three", "", ""}));
    // A detail longer than three rows ends the fourth with "...".
    Open(NoIssue, 6);
    // At width 8 the text wraps after "Zone,", and the closing "..." counts within the 8
    // characters.
    const std::vector<std::string> narrow = ChangeDetailRows(level, list.Entries[1], 8);
    ASSERT_EQ(narrow.size(), 4u);
    EXPECT_EQ(narrow[1], "Zone,");
    EXPECT_EQ(narrow[3].substr(narrow[3].size() - 3), "...");
    EXPECT_LE(narrow[3].size(), 8u);
}

TEST_F(ChangesLevelTest, TheBoxChoosesTwoIssuesInOrder) {
    const std::vector<std::string> names = {"day 5", "day 12", "day 19", "day 26"};
    // The bar starts on 2 for the first pick. In the third case Enter takes 2, three Ups lead from
    // 3 to 0 and Enter takes 0, so the picks come back sorted as 0 and 2.
    struct Case {
        const char* what;
        std::vector<std::uint16_t> keys;
        bool chosen;
        std::size_t older, newer;
    } cases[] = {
        {"enter twice keeps the two", {Enter, Enter}, true, 2, 3},
        {"up from the older, the newer kept", {Up, Up, Enter, Enter}, true, 0, 3},
        {"the newer chosen first", {Enter, Up, Up, Up, Enter}, true, 0, 2},
        {"one issue twice is no choice", {Enter, Up, Enter, Down, Enter}, true, 2, 3},
        {"the bar stops at the ends", {Down, Down, Down, Enter, Up, Up, Up, Up, Up, Enter}, true, 0, 3},
        {"esc chooses nothing", {Up, Enter, Esc}, false, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::uint16_t key : c.keys) PushTestKey(key);
        // Both indexes go in as the proposal and come out as the choice, so they are set anew for
        // each case; Esc must leave them at 2 and 3 even after a first pick.
        std::size_t older = 2, newer = 3;
        EXPECT_EQ(ChooseTwoIssues(names, older, newer), c.chosen);
        EXPECT_EQ(older, c.older);
        EXPECT_EQ(newer, c.newer);
    }
    // Fewer than two issues: no box.
    std::size_t older = 0, newer = 0;
    EXPECT_FALSE(ChooseTwoIssues({"day 5"}, older, newer));
}

}  // namespace
