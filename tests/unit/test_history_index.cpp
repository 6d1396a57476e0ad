// The history of a network's issues (orblex.his): invented weekly issues of
// one net, written by the tests, and what the history says of them.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "catalog/search.h"
#include "history/entry_changes.h"
#include "history/history_file.h"
#include "history/history_index.h"
#include "history/history_query.h"
#include "nodelist/config.h"
#include "platform/fatal.h"
#include "platform/mapped_file.h"
#include "tests/support/test_support.h"
#include "tests/unit/test_history_weeks.h"

using namespace orblex;

namespace {

TEST_F(History, EachChangeOfANodeOldestFirst) {
    WriteWeeks();
    HistoryOutcome outcome = Update();
    EXPECT_EQ(outcome.IssuesRead, 7u);
    EXPECT_TRUE(outcome.LeftOut.empty());
    HistoryView view;
    std::vector<HistoryRow> rows = HistoryOf(3, view);
    ASSERT_EQ(rows.size(), 6u);
    struct Expected {
        HistoryChange change;
        std::uint16_t day;
        std::string field, oldValue, newValue;
    };
    const Expected expected[] = {
        {HistoryChange::Listed, 12, "", "", ""},
        {HistoryChange::Changed, 19, "sysop", "Cy_Three", "Dee_Three"},
        {HistoryChange::Changed, 26, "flags", "CM", "CM,IBN"},
        {HistoryChange::Changed, 33, "kind", "Node", "Down"},
        {HistoryChange::Removed, 40, "", "", ""},
        {HistoryChange::Relisted, 47, "kind", "Down", "Node"},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].Change, expected[i].change);
        EXPECT_EQ(rows[i].Issue->Day, expected[i].day);
        if (expected[i].field.empty()) {
            EXPECT_TRUE(rows[i].Fields.empty());
            continue;
        }
        ASSERT_EQ(rows[i].Fields.size(), 1u);
        EXPECT_EQ(rows[i].Fields[0].Field, expected[i].field);
        EXPECT_EQ(rows[i].Fields[0].Old, expected[i].oldValue);
        EXPECT_EQ(rows[i].Fields[0].New, expected[i].newValue);
    }
    EXPECT_EQ(rows[2].Fields[0].Added, std::vector<std::string>{"IBN"});
    EXPECT_EQ(rows[0].Issue->Date, "1990-01-12");
    // The first issue held lists every entry in it; node 1 never changes.
    std::vector<HistoryRow> first = HistoryOf(1, view);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].Change, HistoryChange::Listed);
    EXPECT_EQ(first[0].Issue->Day, 5);
}

TEST_F(History, ChangesBetweenAnyTwoIssuesByAddress) {
    WriteWeeks();
    Update();
    HistoryView view;
    std::string problem;
    ASSERT_TRUE(OpenHistory(config, view, problem)) << problem;
    ASSERT_EQ(view.Directory.Networks.size(), 1u);
    const HistoryNetwork& n = view.Directory.Networks[0];
    // Week 4 (Down) to week 6 (listed again as a plain node): one change.
    std::vector<HistoryRow> rows = ChangesBetween(view, n, 4, 6);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Change, HistoryChange::Changed);
    EXPECT_EQ(rows[0].Issue->Day, 47);
    // Week 0 to week 2: node 3 listed; week 4 to 5: removed.
    rows = ChangesBetween(view, n, 0, 2);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Change, HistoryChange::Listed);
    EXPECT_EQ(rows[0].Address.node, 3);
    rows = ChangesBetween(view, n, 4, 5);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Change, HistoryChange::Removed);
    // Week 5 to 6: listed again. No issue before the first: all listed.
    rows = ChangesBetween(view, n, 5, 6);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Change, HistoryChange::Relisted);
    EXPECT_EQ(ChangesBetween(view, n, NoIssue, 0).size(), 3u);   // zone, net, node 1
    // Issues named by file, date or day number.
    EXPECT_EQ(FindIssue(n, "NODELIST.012"), 1u);
    EXPECT_EQ(FindIssue(n, "1990-01-19"), 2u);
    EXPECT_EQ(FindIssue(n, "26"), 3u);
    EXPECT_EQ(FindIssue(n, "NODELIST.999"), NoIssue);
}

TEST_F(History, ANodeMovedInTheFileIsNoChangeANetRenumberedIsRemovedAndListed) {
    Write(0, {Zone, Host, Node1, Node2});
    Write(1, {Zone, Host, Node2, Node1});
    Write(2, {Zone, "Host,200,Test_Net,Town,Nell_Host,1-555-1000,9600,CM", Node2, Node1});
    Update();
    HistoryView view;
    std::string problem;
    ASSERT_TRUE(OpenHistory(config, view, problem));
    const HistoryNetwork& n = view.Directory.Networks[0];
    EXPECT_TRUE(ChangesBetween(view, n, 0, 1).empty());
    std::vector<HistoryRow> rows = ChangesBetween(view, n, 1, 2);
    std::size_t removed = 0, listed = 0;
    for (const HistoryRow& r : rows) {
        removed += r.Change == HistoryChange::Removed && r.Address.net == 100;
        listed += r.Change == HistoryChange::Listed && r.Address.net == 200;
    }
    EXPECT_EQ(removed, 3u);   // the net's own line and its two nodes
    EXPECT_EQ(listed, 3u);
    EXPECT_EQ(rows.size(), 6u);
}

TEST_F(History, ANewIssueIsReadAloneAndAnUnchangedOneNever) {
    Write(0, {Zone, Host, Node1});
    Write(1, {Zone, Host, Node1, Node2});
    EXPECT_EQ(Update().IssuesRead, 2u);
    EXPECT_TRUE(HistoryIsCurrent(config));
    Write(2, {Zone, Host, Node2});
    EXPECT_FALSE(HistoryIsCurrent(config));
    EXPECT_EQ(Update().IssuesRead, 1u);
    EXPECT_EQ(Update().IssuesRead, 0u);
    HistoryView view;
    std::vector<HistoryRow> rows = HistoryOf(1, view);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].Change, HistoryChange::Removed);
    EXPECT_EQ(rows[1].Issue->Day, 19);
}

TEST_F(History, AnIssueRemovedFromTheFolderLeavesTheHistory) {
    Write(0, {Zone, Host, Node1});
    Write(1, {Zone, Host, Node1, Node2});
    Write(2, {Zone, Host, Node1});
    Update();
    std::filesystem::remove(home.dir + IssueName(1));
    // Neither issue left is read again; node 2 was never in them.
    EXPECT_EQ(Update().IssuesRead, 0u);
    HistoryView view;
    EXPECT_TRUE(HistoryOf(2, view).empty());
    std::vector<HistoryRow> one = HistoryOf(1, view);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(view.Directory.Networks[0].HeldCount(), 2u);
    // An issue changed in its file is read again.
    Write(2, {Zone, Host, Node2});
    EXPECT_EQ(Update().IssuesRead, 1u);
    ASSERT_EQ(HistoryOf(2, view).size(), 1u);
}

struct BadIssue {
    const char* name;
    std::string bytes;
    const char* reason;   // a word of the reason
};

TEST_F(History, ABadIssueIsNamedAndLeftOutTheOthersStay) {
    const BadIssue cases[] = {
        {"damaged_first_line", ";A Test Network Nodelist for a day not named -- Day number x : 00000\r\n" + Zone + "\r\n\x1A", "damaged first line"},
        {"crc_mismatch", Issue(1, {Zone, Host, Node1, Node2}, false), "CRC mismatch"},
        {"duplicate_addresses", Issue(1, {Zone, Host, Node1, Node1}), "duplicate address 1:100/1"},
    };
    for (const BadIssue& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(home.dir + "orblex.his");
        Write(0, {Zone, Host, Node1});
        Write(2, {Zone, Host, Node1, Node2});
        WriteFileBytes(home.dir + IssueName(1), c.bytes);
        HistoryOutcome outcome = Update();
        ASSERT_EQ(outcome.LeftOut.size(), 1u);
        EXPECT_EQ(outcome.LeftOut[0].File, home.dir + IssueName(1));
        EXPECT_NE(outcome.LeftOut[0].Reason.find(c.reason), std::string::npos) << outcome.LeftOut[0].Reason;
        HistoryView view;
        std::vector<HistoryRow> rows = HistoryOf(2, view);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].Issue->Day, 19);   // the good issues stay
        EXPECT_EQ(view.Directory.Networks[0].HeldCount(), 2u);
    }
}

TEST_F(History, AFileThatStoppedBeingAnIssueIsNamed) {
    Write(0, {Zone, Host, Node1});
    Write(1, {Zone, Host, Node1, Node2});
    Update();
    WriteFileBytes(home.dir + IssueName(1), "not a nodelist any more\r\n");
    HistoryOutcome outcome = Update();
    ASSERT_EQ(outcome.LeftOut.size(), 1u);
    EXPECT_NE(outcome.LeftOut[0].Reason.find("no longer an issue"), std::string::npos) << outcome.LeftOut[0].Reason;
    HistoryView view;
    EXPECT_TRUE(HistoryOf(2, view).empty());
}

TEST_F(History, AFailedWriteLeavesTheOldHistoryAsItWas) {
    Write(0, {Zone, Host, Node1});
    Update();
    const std::string before = ReadFileBytes(home.dir + "orblex.his");
    std::vector<std::string> many{Zone, Host};
    for (int i = 1; i < 2000; ++i)
        many.push_back(std::string(",").append(std::to_string(i)).append(",A_Long_System_Name_For_Bytes,Town,Sysop_Name,1-555,9600,CM,XA,IBN"));
    Write(1, many);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A file size limit below the new history: its write fails.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{static_cast<rlim_t>(before.size() + 4096), static_cast<rlim_t>(before.size() + 4096)};
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            (void)UpdateHistoryIndex(config);
        } catch (const RuntimeErrorStop&) {
            _exit(7);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_EQ(ReadFileBytes(home.dir + "orblex.his"), before);
    for (const auto& e : std::filesystem::directory_iterator(home.dir))
        EXPECT_FALSE(e.path().filename().string().starts_with(".orblex.his")) << e.path();
}

TEST_F(History, ADamagedHistoryFileIsBuiltAnew) {
    Write(0, {Zone, Host, Node1});
    Write(1, {Zone, Host, Node1, Node2});
    Update();
    std::string bytes = ReadFileBytes(home.dir + "orblex.his");
    WriteFileBytes(home.dir + "orblex.his", bytes.substr(0, bytes.size() / 2));
    EXPECT_FALSE(HistoryIsCurrent(config));
    EXPECT_EQ(Update().IssuesRead, 2u);
    HistoryView view;
    EXPECT_EQ(HistoryOf(2, view).size(), 1u);
}

// A history of the layout before (ORBLXHS4: one state table a network, no
// patch) is no history this program reads: it is built anew.
TEST_F(History, AHistoryOfTheLayoutBeforeIsBuiltAnew) {
    Write(0, {Zone, Host, Node1});
    Write(1, {Zone, Host, Node1, Node2});
    Update();
    std::string bytes = ReadFileBytes(home.dir + "orblex.his");
    ASSERT_TRUE(bytes.starts_with("ORBLXHS5"));
    bytes.replace(0, 8, "ORBLXHS4");
    WriteFileBytes(home.dir + "orblex.his", bytes);
    EXPECT_FALSE(HistoryIsCurrent(config));
    EXPECT_EQ(Update().IssuesRead, 2u);
    EXPECT_TRUE(ReadFileBytes(home.dir + "orblex.his").starts_with("ORBLXHS5"));
    EXPECT_EQ(Answers(config), FreshAnswers());
}

// Whatever happens to the files, the history answers as one built anew
// from the files there are: the oldest issues removed (the weekly routine,
// --update's keep=), one in the middle, the newest, one changed in its
// file, an older one added.
TEST_F(History, AfterEachChangeOfTheFilesTheAnswersAreThoseOfAHistoryBuiltAnew) {
    struct Case {
        const char* name;
        std::vector<int> remove;   // weeks whose files go
        int rewrite = -1;          // a week written again with other lines
        int add = -1;              // a week added after the first update
    };
    const Case cases[] = {
        {"the_oldest", {1}, -1, -1},
        {"the_two_oldest", {1, 2}, -1, -1},
        {"one_in_the_middle", {3}, -1, -1},
        {"the_newest", {6}, -1, -1},
        {"the_oldest_and_one_changed", {1}, 4, -1},
        {"an_older_one_added", {}, -1, 0},
        {"all_but_one", {1, 2, 3, 4, 5}, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& e : std::filesystem::directory_iterator(home.dir))
            if (e.path().filename().string().starts_with("NODELIST.") || e.path().filename() == "orblex.his")
                std::filesystem::remove(e.path());
        for (int w = 1; w <= 6; ++w) WriteBusyWeek(w);
        Update();
        for (int w : c.remove) std::filesystem::remove(home.dir + IssueName(w));
        if (c.rewrite >= 0) Write(c.rewrite, {Zone, Host, Node1, Node2});
        if (c.add >= 0) WriteBusyWeek(c.add);
        HistoryOutcome outcome = Update();
        // Only a file that is new or changed is read.
        EXPECT_EQ(outcome.IssuesRead, (c.rewrite >= 0 ? 1u : 0u) + (c.add >= 0 ? 1u : 0u));
        std::string answers = Answers(config);
        EXPECT_EQ(answers, FreshAnswers());
        EXPECT_NE(answers.find("listed"), std::string::npos);
    }
}

// The oldest issue removed: the file is added to, not written anew, and
// nothing is read but the directory and the state.
TEST_F(History, TheOldestRemovedLeavesTheEventsWhereTheyAre) {
    for (int w = 0; w <= 5; ++w) WriteBusyWeek(w);
    Update();
    const std::string before = ReadFileBytes(home.dir + "orblex.his");
    std::filesystem::remove(home.dir + IssueName(0));
    HistoryOutcome outcome = Update();
    EXPECT_EQ(outcome.IssuesRead, 0u);
    EXPECT_FALSE(outcome.Compacted);
    const std::string after = ReadFileBytes(home.dir + "orblex.his");
    ASSERT_GT(after.size(), before.size());
    // Past the header, every byte there was stays as it was.
    EXPECT_EQ(after.substr(32, before.size() - 32), before.substr(32));
    HistoryView view;
    std::vector<HistoryRow> rows = HistoryOf(5, view);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].Change, HistoryChange::Listed);
    EXPECT_EQ(rows[0].Issue->Day, 12);   // the first issue held now
    EXPECT_EQ(FreshAnswers(), Answers(config));
}

// Week after week a new issue comes and the oldest goes: the unused
// events never make up more than half of the file; when they would, it is
// written anew.
TEST_F(History, UnusedEventsDoNotPileUp) {
    for (int w = 0; w < 3; ++w) WriteBusyWeek(w);
    Update();
    bool compacted = false;
    for (int w = 3; w < 40; ++w) {
        SCOPED_TRACE(w);
        WriteBusyWeek(w);
        std::filesystem::remove(home.dir + IssueName(w - 3));
        HistoryOutcome outcome = Update();
        EXPECT_EQ(outcome.IssuesRead, 1u);
        compacted = compacted || outcome.Compacted;
        HistoryView view;
        std::string problem;
        ASSERT_TRUE(OpenHistory(config, view, problem)) << problem;
        EXPECT_LE(view.Directory.Waste * 2, view.Directory.End);
        EXPECT_EQ(view.Directory.Networks[0].HeldCount(), 3u);
    }
    EXPECT_TRUE(compacted);
    EXPECT_EQ(Answers(config), FreshAnswers());
}

// A new issue in which few addresses changed leaves the state table
// where it is and writes those addresses' rows as a patch beside it; once
// the patch would pass an eighth of the table, the table is written anew
// and the patch is empty. Every week the answers are those of a history
// built anew.
TEST_F(History, ANewIssueWritesAPatchUntilItPassesAnEighthOfTheTable) {
    constexpr int Nodes = 80;
    // The history's directory names each issue by its path, and a new
    // directory with each issue leaves the old one unused: the home is
    // reached by a short link of its own, so that no path of a checkout
    // makes the unused bytes pass half of the file (a compaction) here.
    struct ShortLink {
        std::string path = std::filesystem::temp_directory_path().string() + "/orblex-patch-" + std::to_string(getpid());
        explicit ShortLink(const std::string& to) {
            std::filesystem::remove(path);
            std::filesystem::create_directory_symlink(to, path);
        }
        ~ShortLink() {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
        ShortLink(const ShortLink&) = delete;
        ShortLink& operator=(const ShortLink&) = delete;
    } link(home.dir);
    config.ProgramDir = link.path + "/";
    config.NodelistConfig.NodelistSpecs[1] = link.path + "/NODELIST.*";
    // The nodes whose sysop changes in each week, and what the table and
    // the patch are then: the table kept and the patch's rows, or the
    // table written anew (82 rows: the zone, the host and the nodes).
    struct Week {
        std::vector<int> changed;
        bool tableKept;
        std::uint32_t patchRows;
    };
    std::vector<int> many;
    for (int n = 10; n < 30; ++n) many.push_back(n);
    const std::vector<Week> weeks = {
        {{}, false, 0},     {{1}, true, 1},      {{2}, true, 2},     {{3, 4}, true, 4},
        {many, false, 0},   {{5}, true, 1},      {{5}, true, 1},     {{6, 7}, true, 3},
    };
    std::vector<int> lastChange(Nodes + 1, 0);
    HistoryNetwork before;
    for (std::size_t w = 0; w < weeks.size(); ++w) {
        SCOPED_TRACE(w);
        std::vector<std::string> lines{Zone, Host};
        for (int n : weeks[w].changed) lastChange[n] = static_cast<int>(w);
        for (int n = 1; n <= Nodes; ++n) {
            // (Appended piece by piece: GCC 12 misreads the one long sum.)
            std::string number = std::to_string(n);
            std::string line = ",";
            for (std::string_view part : {std::string_view(number), std::string_view(",System_"), std::string_view(number),
                                          std::string_view(",Town,Sysop_"), std::string_view(number), std::string_view("_")})
                line += part;
            line += std::to_string(lastChange[n]);
            line += ",1-555-0000,9600,CM";
            lines.push_back(line);
        }
        Write(static_cast<int>(w), lines);
        HistoryOutcome outcome = Update();
        EXPECT_EQ(outcome.IssuesRead, 1u);
        HistoryView view;
        std::string problem;
        ASSERT_TRUE(OpenHistory(config, view, problem)) << problem;
        const HistoryNetwork& after = view.Directory.Networks.at(0);
        EXPECT_EQ(after.StateCount, Nodes + 2u);
        EXPECT_FALSE(outcome.Compacted);   // (its unused bytes are few)
        if (weeks[w].tableKept) {
            EXPECT_EQ(after.StateBegin, before.StateBegin);
            EXPECT_EQ(after.PatchCount, weeks[w].patchRows);
        } else {
            EXPECT_NE(after.StateBegin, before.StateBegin);
            EXPECT_EQ(after.PatchCount, 0u);
        }
        before = after;
        EXPECT_EQ(Answers(config, Nodes), FreshAnswers(Nodes));
    }
}

// history=<n>: only the newest n issues are read; a change of n is a
// change of the history.
TEST_F(History, TheConfiguredCapReadsTheNewestIssuesOnly) {
    for (int w = 0; w <= 6; ++w) WriteBusyWeek(w);
    config.NodelistConfig.Networks[1].HistoryIssues = 3;
    HistoryOutcome outcome = Update();
    EXPECT_EQ(outcome.IssuesRead, 3u);
    EXPECT_TRUE(outcome.LeftOut.empty());
    HistoryView view;
    std::vector<HistoryRow> rows = HistoryOf(1, view);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].Issue->Day, 33);   // week 4, the oldest of the newest three
    EXPECT_EQ(view.Directory.Networks[0].HeldCount(), 3u);
    EXPECT_TRUE(HistoryIsCurrent(config));
    config.NodelistConfig.Networks[1].HistoryIssues = 5;
    EXPECT_FALSE(HistoryIsCurrent(config));
    EXPECT_EQ(Update().IssuesRead, 2u);
    HistoryView wider;
    EXPECT_EQ(HistoryOf(1, wider)[0].Issue->Day, 19);
    config.NodelistConfig.Networks[1].HistoryIssues = 0;
    Update();
    HistoryView all;
    EXPECT_EQ(HistoryOf(1, all)[0].Issue->Day, 5);
}

// A file the wildcard matches whose first line is no issue's header is
// named apart from the issues left out, once.
TEST_F(History, AFileThatIsNoIssueIsNamedOnce) {
    Write(0, {Zone, Host, Node1});
    WriteFileBytes(home.dir + "NODELIST.TXT", "How to read the weekly lists\r\n");
    HistoryOutcome outcome = Update();
    EXPECT_TRUE(outcome.LeftOut.empty());
    ASSERT_EQ(outcome.NotIssues.size(), 1u);
    EXPECT_EQ(outcome.NotIssues[0].File, home.dir + "NODELIST.TXT");
    EXPECT_NE(outcome.NotIssues[0].Reason.find("not an issue's header"), std::string::npos);
    EXPECT_TRUE(Update().NotIssues.empty());
}

// The CRC of an issue the compile has just checked (the same file) is not
// checked again; of another file it is.
TEST_F(History, TheCompilesCheckIsTakenForTheSameFileOnly) {
    // (Of an older issue: the compile names the mismatch of the one it indexes.)
    Write(0, {Zone, Host, Node1}, false);
    Write(1, {Zone, Host, Node1, Node2});
    CheckedList checked{home.dir + IssueName(0), PlatformFileIdentity(home.dir + IssueName(0)), nullptr};
    HistoryOutcome trusted = UpdateHistoryIndex(config, {checked});
    EXPECT_TRUE(trusted.LeftOut.empty());
    std::filesystem::remove(home.dir + "orblex.his");
    checked.Identity.Size += 1;   // another file than the one checked
    HistoryOutcome own = UpdateHistoryIndex(config, {checked});
    ASSERT_EQ(own.LeftOut.size(), 1u);
    EXPECT_NE(own.LeftOut[0].Reason.find("CRC mismatch"), std::string::npos);
}

// The bytes of an issue the compile hands on (its mapping of that very
// file) are read instead of the file: a history made with them is the one
// made from the file; bytes handed on for another file are not taken.
TEST_F(History, TheCompilesBytesAreReadForTheSameFileOnly) {
    Write(0, {Zone, Host, Node1});
    Write(1, {Zone, Host, Node1, Node2});
    Update();
    const std::string fromFiles = ReadFileBytes(home.dir + "orblex.his");
    std::filesystem::remove(home.dir + "orblex.his");

    auto mapping = [&](int week) {
        auto m = std::make_shared<MappedFile>();
        std::string problem;
        EXPECT_TRUE(m->Open(home.dir + IssueName(week), problem)) << problem;
        return std::shared_ptr<const MappedFile>(m);
    };
    std::vector<CheckedList> checked;
    for (int week : {0, 1})
        checked.push_back({home.dir + IssueName(week), PlatformFileIdentity(home.dir + IssueName(week)), mapping(week)});
    HistoryOutcome handed = UpdateHistoryIndex(config, checked);
    EXPECT_TRUE(handed.LeftOut.empty());
    EXPECT_TRUE(ReadFileBytes(home.dir + "orblex.his") == fromFiles);

    // Week 1's bytes handed on as if they were week 0's, whose file is
    // another: week 0 is read from its file (its one node, no Node2).
    std::filesystem::remove(home.dir + "orblex.his");
    checked[0].Bytes = mapping(1);
    checked[0].Identity.Size += 1;
    EXPECT_TRUE(UpdateHistoryIndex(config, checked).LeftOut.empty());
    EXPECT_TRUE(ReadFileBytes(home.dir + "orblex.his") == fromFiles);
}

}  // namespace

namespace {

// An issue's entries come sorted by address whatever the order of its
// nets and of the hubs in a net (each net sorted on its own, the nets put
// in order), each with its line and its hash; an address twice names
// both lines, also when the net is out of order.
TEST(IssueEntries, SortedByAddressWhateverTheOrderOfNetsAndHubs) {
    std::string bytes = ";A first line\r\nZone,1,Z,T,S,1,9600\r\nHost,300,N,T,S,1,9600\r\n"
                        "Hub,50,H,T,S,1,9600\r\n,51,A,T,S,1,9600\r\nHub,20,H,T,S,1,9600\r\n,21,B,T,S,1,9600\r\n"
                        ",3,C,T,S,1,9600\r\nHost,200,N,T,S,1,9600\r\n,9,D,T,S,1,9600\r\n,10,E,T,S,1,9600\r\n";
    std::vector<IssueEntry> entries;
    std::string problem;
    ASSERT_TRUE(ReadIssueEntries(bytes, 0, entries, problem)) << problem;
    std::vector<std::string> got;
    for (const IssueEntry& e : entries) {
        got.push_back(FormatAddress(KeyAddress(e.Key)));
        EXPECT_EQ(e.Hash, HistoryLineHash(e.Line));
        EXPECT_EQ(bytes.find(std::string(e.Line) + "\r\n") != std::string::npos, true) << e.Line;
    }
    std::vector<std::string> want{"1:1/0", "1:200/0", "1:200/9", "1:200/10", "1:300/0",
                                  "1:300/3", "1:300/20", "1:300/21", "1:300/50", "1:300/51"};
    EXPECT_EQ(got, want);

    std::string twice = bytes + "Host,100,N,T,S,1,9600\r\n,7,F,T,S,1,9600\r\n,2,G,T,S,1,9600\r\n,7,H,T,S,1,9600\r\n";
    EXPECT_FALSE(ReadIssueEntries(twice, 0, entries, problem));
    EXPECT_EQ(problem, "duplicate address 1:100/7 (lines 13 and 15)");
}

// A node's number as --lookup reads it, whatever its length and whatever
// follows it: up to the first character that is no digit, its low 16
// bits; the line may end right after it.
TEST(IssueEntries, ANodesNumberOfAnyLength) {
    struct Case {
        std::string line;
        std::uint16_t node;
    };
    const Case cases[] = {
        {",7,S,T,S,1,9600", 7},
        {",007,S,T,S,1,9600", 7},
        {",12345,S,T,S,1,9600", 12345},
        {",65537,S,T,S,1,9600", 1},
        {",1234567,S,T,S,1,9600", static_cast<std::uint16_t>(1234567)},
        {",12345678,S,T,S,1,9600", static_cast<std::uint16_t>(12345678)},
        {",123456789,S,T,S,1,9600", static_cast<std::uint16_t>(123456789)},
        {",12", 12},
        {",1234567", static_cast<std::uint16_t>(1234567)},
        {",12345678", static_cast<std::uint16_t>(12345678)},
        {",3x,S,T,S,1,9600", 3},
        {",42 ,S,T,S,1,9600", 42},
        {",9/,S,T,S,1,9600", 9},
        {",5:,S,T,S,1,9600", 5},
        {"Hub,250,S,T,S,1,9600", 250},
        {"Down,00000031,S,T,S,1,9600", 31},
    };
    for (const Case& c : cases) {
        std::string bytes = ";A first line\r\nZone,1,Z,T,S,1,9600\r\nHost,300,N,T,S,1,9600\r\n" + c.line + "\r\n";
        std::vector<IssueEntry> entries;
        std::string problem;
        ASSERT_TRUE(ReadIssueEntries(bytes, 0, entries, problem)) << c.line << ": " << problem;
        ASSERT_EQ(entries.size(), 3u) << c.line;
        EXPECT_EQ(entries[2].Line, c.line);
        EXPECT_EQ(FormatAddress(KeyAddress(entries[2].Key)), "1:300/" + std::to_string(c.node)) << c.line;
    }
}

// A net whose hubs come in any order, their nodes' numbers interleaving
// or not, one hub or many, each hub's nodes in order or not: the entries
// come sorted by address, each with its own line.
TEST(IssueEntries, ANetOfManyHubsInAnyOrderComesSorted) {
    struct Case {
        const char* name;
        std::vector<std::vector<int>> hubs;   // each hub's node numbers, in the file's order
    };
    const Case cases[] = {
        {"two hubs, the later lower", {{50, 51, 52}, {20, 21, 22}}},
        {"hubs interleaving", {{10, 13, 16, 19}, {11, 14, 17}, {12, 15, 18, 20}}},
        {"an odd number of hubs", {{9, 30}, {5, 31}, {1, 40}, {7, 8}, {2, 3}}},
        {"one node a hub", {{5}, {4}, {3}, {2}, {1}}},
        {"a hub out of order itself", {{30, 10, 20}, {25, 5}}},
        {"hubs already in order and one behind", {{3, 4}, {5, 6}, {7, 8}, {1}}},
    };
    for (const Case& c : cases) {
        std::string bytes = ";A first line\r\nZone,1,Z,T,S,1,9600\r\nHost,300,N,T,S,1,9600\r\n";
        std::vector<int> numbers;
        for (const std::vector<int>& hub : c.hubs) {
            for (std::size_t i = 0; i < hub.size(); ++i) {
                bytes += (i == 0 ? "Hub," : ",") + std::to_string(hub[i]) + ",S" + std::to_string(hub[i]) +
                         ",T,S,1,9600\r\n";
                numbers.push_back(hub[i]);
            }
        }
        std::sort(numbers.begin(), numbers.end());
        std::vector<IssueEntry> entries;
        std::string problem;
        ASSERT_TRUE(ReadIssueEntries(bytes, 0, entries, problem)) << c.name << ": " << problem;
        ASSERT_EQ(entries.size(), numbers.size() + 2) << c.name;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            const IssueEntry& e = entries[i + 2];
            EXPECT_EQ(FormatAddress(KeyAddress(e.Key)), "1:300/" + std::to_string(numbers[i])) << c.name;
            EXPECT_NE(e.Line.find(",S" + std::to_string(numbers[i]) + ","), std::string_view::npos) << c.name;
        }
    }
}

// Two lines of one address hold different entries exactly when their
// fields differ: the flags as a set (their order, one written twice, an
// empty one change nothing), the kind by its word (the keyword's letter
// case changes nothing).
TEST(EntryChanges, TwoLinesDifferWhenTheirFieldsDo) {
    const std::string base = ",5,Sys,Town,Ann,1-555-1001,9600";
    struct Case {
        const char* name;
        std::string oldLine, newLine;
        bool differ;
    };
    const Case cases[] = {
        {"the same bytes", base + ",CM,XA", base + ",CM,XA", false},
        {"flags in another order", base + ",CM,XA,V34", base + ",V34,CM,XA", false},
        {"a flag written twice", base + ",CM,XA", base + ",CM,XA,CM", false},
        {"an empty flag", base + ",CM,,XA", base + ",CM,XA", false},
        {"no flags and an empty one", base, base + ",", false},
        {"a flag added", base + ",CM", base + ",CM,XA", true},
        {"a flag taken away", base + ",CM,XA", base + ",XA", true},
        {"a flag for another", base + ",CM,XA", base + ",CM,XB", true},
        {"a flag's letter case", base + ",CM", base + ",cm", true},
        {"a flag that begins another", base + ",V3", base + ",V34", true},
        {"the flags for none", base + ",CM", base, true},
        {"the keyword's letter case", "Hub" + base + ",CM", "HUB" + base + ",CM", false},
        {"another kind", "Hub" + base + ",CM", "Pvt" + base + ",CM", true},
        {"a kind given and none", "Down" + base, base, true},
        {"the sysop", base + ",CM", ",5,Sys,Town,Bob,1-555-1001,9600,CM", true},
        {"the speed", base + ",CM", ",5,Sys,Town,Ann,1-555-1001,2400,CM", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EntriesDiffer(c.oldLine, c.newLine), c.differ) << c.name;
        EXPECT_EQ(EntriesDiffer(c.newLine, c.oldLine), c.differ) << c.name;
        EXPECT_EQ(!ChangedFields(c.oldLine, c.newLine).empty(), c.differ) << c.name;
    }
}

// The line hash tells lines apart by every byte and by their length, and
// is never 0 (which the state table keeps for an address not listed).
TEST(IssueEntries, TheLineHashTellsEveryByteAndTheLength) {
    std::string line = ",1,First_BBS,Town,Ann_One,1-555-1001,9600,CM,XA,V34,V42b";
    std::uint64_t hash = HistoryLineHash(line);
    for (std::size_t n = 0; n <= line.size(); ++n) {
        EXPECT_NE(HistoryLineHash(line.substr(0, n)), 0u);
        if (n < line.size()) {
            EXPECT_NE(HistoryLineHash(line.substr(0, n)), hash) << n;
        }
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
        std::string changed = line;
        changed[i] = static_cast<char>(changed[i] ^ 0x20);
        EXPECT_NE(HistoryLineHash(changed), hash) << i;
    }
    EXPECT_NE(HistoryLineHash(std::string(16, '\0')), HistoryLineHash(std::string(17, '\0')));
}

}  // namespace
