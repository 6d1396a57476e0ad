// The card's history section and the list of what changed between two
// issues, as data, on a net over several weeks (test_history_weeks.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/changes_list.h"
#include "history/history_card.h"
#include "history/history_index.h"
#include "history/history_query.h"
#include "tests/unit/test_history_weeks.h"

using namespace orblex;

namespace {

// Builds a history from weekly nodelist files, opens it as a view, and checks the texts derived
// from it: an entry's card, the list of changes between two issues, and that list's title. Issues
// are numbered from 0, a week apart, so issue 0 is day 5, issue 5 is day 40 and issue 6 is day 47.
// A test that writes or removes an issue file has to call Update and then OpenHistory again before
// it asks anything, since the view opened in SetUp predates the edit.
class HistoryCard : public History {
protected:
    HistoryView view;
    void SetUp() override {
        History::SetUp();
        WriteWeeks();
        Update();
        std::string problem;
        // A fatal failure here makes the test framework skip the test body, so no test runs on a
        // view that did not open.
        ASSERT_TRUE(OpenHistory(config, view, problem)) << problem;
    }
    // Node 0 stands for the net's own Host line.
    static NodeAddress Node(std::uint16_t node) {
        NodeAddress a;
        a.zone = 1;
        a.net = 100;
        a.node = node;
        return a;
    }
    // The position counts configured nodelists from 1; the tests use 2 for one that has no
    // history.
    std::vector<CardLine> Card(std::uint16_t node, std::uint8_t position = 1) {
        return HistoryCardLines(config, view, position, Node(node));
    }
    // Refers into the view, so fetch it again after each OpenHistory and do not keep it across
    // one. at() throws if the view holds no network.
    const HistoryNetwork& Network() { return view.Directory.Networks.at(0); }
};

// The size check keeps the loop from reading past the end of either vector. Its ASSERT leaves only
// this helper, and the calling test goes on.
void ExpectLines(const std::vector<CardLine>& got, const std::vector<CardLine>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].Label, expected[i].Label);
        EXPECT_EQ(got[i].Value, expected[i].Value);
    }
}

// Node 3 first appears in issue 1, so day 5 has no row. On its return it is compared with its last
// line before the removal, a Down line, which gives the extra kind row. An empty label means that
// the row belongs to the issue above it.
TEST_F(HistoryCard, EveryIssueInWhichTheEntryChangedOldestFirst) {
    ExpectLines(Card(3), {
                             {"History", ""},
                             {"1990-01-12, day 12", "listed: Node, Third BBS, Town, Cy Three"},
                             {"1990-01-19, day 19", "sysop: Cy Three -> Dee Three"},
                             {"1990-01-26, day 26", "flags: +IBN"},
                             {"1990-02-02, day 33", "kind: Node -> Down"},
                             {"1990-02-09, day 40", "removed"},
                             {"1990-02-16, day 47", "relisted: Node, Third BBS, Town, Dee Three"},
                             {"", "kind: Down -> Node"},
                         });
}

// Only the last issue is rewritten, so nothing stands between the first listing and day 47. The
// new line differs in three fields, and only the first of their rows carries the date.
TEST_F(HistoryCard, AChangeOfSeveralFieldsIsARowForEach) {
    Write(6, {Zone, Host, ",1,First_BBS,City,Ann_One,1-555-1009,9600,CM"});
    Update();
    std::string problem;
    ASSERT_TRUE(OpenHistory(config, view, problem)) << problem;
    ExpectLines(Card(1), {
                             {"History", ""},
                             {"1990-01-05, day 5", "listed: Node, First BBS, Town, Ann One"},
                             {"1990-02-16, day 47", "location: Town -> City"},
                             {"", "phone: 1-555-1001 -> 1-555-1009"},
                             {"", "flags: -XA"},
                         });
}

TEST_F(HistoryCard, OneLineForAnUnchangedEntryOrOneNoIssueHolds) {
    // With no change to tell, the label and the text share one row, where a card with changes has
    // a heading with an empty value.
    ExpectLines(Card(1), {{"History", "unchanged in all 7 issues held (1990-01-05, day 5 to 1990-02-16, day 47)"}});
    ExpectLines(Card(9), {{"History", "in none of the 7 issues held (1990-01-05, day 5 to 1990-02-16, day 47)"}});
    // The net's own line is an entry too.
    NodeAddress net = Node(0);
    ExpectLines(HistoryCardLines(config, view, 1, net),
                {{"History", "unchanged in all 7 issues held (1990-01-05, day 5 to 1990-02-16, day 47)"}});
}

TEST_F(HistoryCard, NothingForANetworkWithoutHistory) {
    // No history gives no rows at all, unlike an entry that is in none of the issues, which gets a
    // row saying so.
    EXPECT_TRUE(Card(3, 2).empty());
    // From the file, by the address the browser writes.
    EXPECT_EQ(EntryHistoryLines(config, 1, "1:100/3@testnet").size(), 8u);
    // The address is accepted without its network name too; node 1 never changed, hence a single
    // row.
    EXPECT_EQ(EntryHistoryLines(config, 1, "1:100/1").size(), 1u);
    EXPECT_TRUE(EntryHistoryLines(config, 1, "not an address").empty());
    // EntryHistoryLines gets only the configuration and depends on the file, so its removal
    // empties the answer although the fixture's view is still open.
    std::remove(HistoryFileName(config).c_str());
    EXPECT_TRUE(EntryHistoryLines(config, 1, "1:100/3").empty());
}

TEST_F(HistoryCard, WithOneOrTwoIssuesHeldTheLineSaysSo) {
    // Leaves issue 0 alone, which has node 1 but not yet node 3.
    for (int week = 1; week <= 6; ++week) std::remove(IssueName(week).c_str());
    Update();
    std::string problem;
    ASSERT_TRUE(OpenHistory(config, view, problem)) << problem;
    ExpectLines(Card(1), {{"History", "unchanged in the one issue held (1990-01-05, day 5)"}});
    ExpectLines(Card(3), {{"History", "not in the one issue held (1990-01-05, day 5)"}});
    Write(1, {Zone, Host, Node1});
    Update();
    ASSERT_TRUE(OpenHistory(config, view, problem)) << problem;
    ExpectLines(Card(1), {{"History", "unchanged in both issues held (1990-01-05, day 5 to 1990-01-12, day 12)"}});
}

// The level of what changed: a heading before each net's rows, the rows
// in the words of --changes, the counts.
TEST_F(HistoryCard, ChangesGroupedByNetWithCounts) {
    // Node 3 was held before issue 5, so its return counts as relisted. Net 200 is new, and its
    // Host line is an entry of its own, so with node 7 it makes two listed. Node 1 is the same in
    // both issues and gets no row.
    Write(6, {Zone, Host, Node1, ",3,Third_BBS,Town,Dee_Three,1-555-1003,9600,CM,IBN",
              "Host,200,Other_Net,Elsewhere,Olga_Host,1-555-2000,9600,CM", ",7,Seventh_BBS,Elsewhere,Sam_Seven,-Unpublished-,300,CM"});
    Update();
    std::string problem;
    ASSERT_TRUE(OpenHistory(config, view, problem)) << problem;
    ChangeList list = ListChanges(config, view, Network(), 5, 6);
    EXPECT_EQ(list.Position, 1);
    EXPECT_EQ(list.OlderName, "1990-02-09, day 40");
    EXPECT_EQ(list.NewerName, "1990-02-16, day 47");
    EXPECT_EQ(list.Counts.Listed, 2u);
    EXPECT_EQ(list.Counts.Relisted, 1u);
    EXPECT_EQ(list.Counts.Removed, 0u);
    EXPECT_EQ(list.Counts.Changed, 0u);
    struct Row {
        bool heading;
        std::string text;
    };
    const std::vector<Row> expected = {
        {true, "Net 1:100"},
        {false, "  1:100/3             relisted  Node, Third BBS, Town, Dee Three"},
        {true, "Net 1:200"},
        {false, "  1:200/0             listed    Net, Other Net, Elsewhere, Olga Host"},
        {false, "  1:200/7             listed    Node, Seventh BBS, Elsewhere, Sam Seven"},
    };
    // Must be fatal, as the checks after the loop index up to row 4.
    ASSERT_EQ(list.Rows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.Rows[i].NetHeading, expected[i].heading);
        EXPECT_EQ(list.Rows[i].Text, expected[i].text);
    }
    // Headings take up row numbers, so the first entry is row 1. Row 2 is the heading of net 200
    // and has that net's address, with node 0.
    EXPECT_EQ(list.Rows[1].Change, HistoryChange::Relisted);
    EXPECT_EQ(list.Rows[2].Address.net, 200);
    EXPECT_EQ(list.Rows[2].Address.node, 0);
    EXPECT_EQ(list.Rows[4].Address.node, 7);
    EXPECT_EQ(list.Rows[4].Line, ",7,Seventh_BBS,Elsewhere,Sam_Seven,-Unpublished-,300,CM");
}

TEST_F(HistoryCard, ChangedAndRemovedRows) {
    // Only the two end issues are compared: the sysop change of day 19 and the flag of day 26 fall
    // into one row, while the card shows them separately. Row 0 is the net's heading.
    ChangeList changed = ListChanges(config, view, Network(), 1, 3);
    ASSERT_EQ(changed.Rows.size(), 2u);
    EXPECT_EQ(changed.Rows[1].Text, "  1:100/3             changed   sysop: Cy Three -> Dee Three; flags: +IBN");
    EXPECT_EQ(changed.Rows[1].Detail, "sysop: Cy Three -> Dee Three; flags: +IBN");
    ChangeList removed = ListChanges(config, view, Network(), 4, 5);
    ASSERT_EQ(removed.Rows.size(), 2u);
    EXPECT_EQ(removed.Rows[1].Change, HistoryChange::Removed);
    EXPECT_EQ(removed.Rows[1].Text, "  1:100/3             removed   ");
    // The line it had before it went.
    EXPECT_EQ(removed.Rows[1].Line, "Down,3,Third_BBS,Town,Dee_Three,1-555-1003,9600,CM,IBN");
    // Nothing changed from one issue to itself in between: no rows.
    EXPECT_TRUE(ListChanges(config, view, Network(), 5, 5).Rows.empty());
}

TEST_F(HistoryCard, TheTitleNamesTheIssuesAndTheCountsInTheRoomThereIs) {
    ChangeList list = ListChanges(config, view, Network(), 4, 5);
    const std::string full =
        " What changed from 1990-02-02, day 33 to 1990-02-09, day 40: 0 listed, 0 listed again, 1 removed, 0 changed ";
    EXPECT_EQ(ChangeListTitle(list, 200), full);
    // A title exactly as long as the room still fits. The full one has 108 characters; with 107
    // the opening words and the zero counts go, which leaves 53.
    EXPECT_EQ(ChangeListTitle(list, full.size()), full);
    EXPECT_EQ(ChangeListTitle(list, full.size() - 1), " 1990-02-02, day 33 to 1990-02-09, day 40: 1 removed ");
    // 53 characters do not fit in 47, so the dates go too and 25 are left. When even that is too
    // long, as with a room of 10, the text is cut off.
    EXPECT_EQ(ChangeListTitle(list, 47), " day 33 to 40: 1 removed ");
    EXPECT_EQ(ChangeListTitle(list, 10), " day 33 to");
    // Listed again counts as listed when there is no room for its own word.
    ChangeList again = ListChanges(config, view, Network(), 5, 6);
    // This form has exactly 30 characters, so one less forces the shorter word.
    EXPECT_EQ(ChangeListTitle(again, 30), " day 40 to 47: 1 listed again ");
    EXPECT_EQ(ChangeListTitle(again, 29), " day 40 to 47: 1 listed ");
    // From the first issue: every entry listed.
    ChangeList first = ListChanges(config, view, Network(), NoIssue, 0);
    // NoIssue as the older side means that there is nothing to compare with, so each entry of
    // issue 0 counts as listed.
    EXPECT_EQ(first.Counts.Listed, 3u);
    EXPECT_EQ(ChangeListTitle(first, 60), " first issue to 1990-01-05, day 5: 3 listed ");
    EXPECT_EQ(ChangeListTitle(first, 32), " first issue to day 5: 3 listed ");
}

TEST_F(HistoryCard, TheIssueOfAFileAndTheNetworkOfALine) {
    // Comparing addresses shows that the result points into the view and is not a copy.
    EXPECT_EQ(HistoryNetworkAt(view, 1), &Network());
    EXPECT_EQ(HistoryNetworkAt(view, 2), nullptr);
    // The path of a held issue leads back to its index; a file that is not held gives NoIssue, not
    // an index.
    EXPECT_EQ(HeldIssueOfFile(Network(), Network().Issues[6].Path), 6u);
    EXPECT_EQ(HeldIssueOfFile(Network(), home.dir + "NODELIST.999"), NoIssue);
}

}  // namespace
