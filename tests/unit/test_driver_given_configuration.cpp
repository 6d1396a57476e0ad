// The compiler, the catalog and the browser work on the configuration they
// are given. Each test gives them one configuration and leaves another in
// the program's global one: a home of its own with another nodelist, whose
// names must never show.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "browser/browser.h"
#include "catalog/levels.h"
#include "catalog/lookup.h"
#include "catalog/search.h"
#include "compiler/compiler.h"
#include "nodelist/config.h"
#include "nodelist/index_files.h"
#include "nodelist/resolve.h"
#include "tests/unit/test_browser_session.h"

using namespace orblex;
using namespace browser_session;

namespace {

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

const std::vector<std::string> GivenList = {
    ";A The given configuration's nodelist",
    "Zone,2,Euro_Zone,Amsterdam,Erik_Euro,31-20-5550000,9600,CM",
    "Host,280,Hamburg_Net,Hamburg,Karl_Host,49-40-5550000,9600,CM",
    ",5,Secret_Box,Hamburg,Moritz_Pvt,-Unpublished-,9600,",
};
const std::vector<std::string> GlobalList = {
    ";A The global configuration's nodelist",
    "Zone,3,Other_Zone,Nairobi,Gus_Global,254-20-5550000,9600,CM",
    "Host,280,Other_Net,Mombasa,Hal_Global,254-41-5550000,9600,CM",
    ",5,Secret_Too,Mombasa,Gia_Global,254-41-5550001,9600,",
};

// `given`: a home with GivenList compiled into its own index. The global
// configuration is then another home, naming GlobalList, with no index.
class GivenConfiguration : public BrowserKeys {
protected:
    void SetUp() override {
        BrowserKeys::SetUp();
        browser_test::Home home("given-config");
        home.AddNodelist(browser_test::Lines(GivenList));
        given = Config();
        testing::internal::CaptureStdout();
        int code = CompileNodelistsPlain(given);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(code, 0);
        global = std::make_unique<browser_test::Home>("global-config");
        global->AddNodelist(browser_test::Lines(GlobalList));
        ASSERT_NE(Config().ProgramDir, given.ProgramDir);
    }
    ConfigState given;
    std::unique_ptr<browser_test::Home> global;
};

TEST_F(GivenConfiguration, TheCompileWritesTheGivenIndexFromTheGivenNodelists) {
    EXPECT_TRUE(Exists(IndexFileName(given)));
    EXPECT_TRUE(Exists(IncludeFileName(given)));
    EXPECT_FALSE(Exists(IndexFileName(Config())));
    EXPECT_TRUE(IndexIsCurrent(given));
    EXPECT_FALSE(IndexIsCurrent(Config()));
    EXPECT_EQ(ResolveNodelist(given, 1), given.ProgramDir + "NL1.TXT");
}

TEST_F(GivenConfiguration, LookupSearchAndLoadersReadTheGivenNodelists) {
    TypedAddress typed;
    ASSERT_TRUE(ParseFullAddress("2:280/5", typed));
    std::vector<FoundEntry> found = LookupAddress(given, typed);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Line, GivenList[3]);
    EXPECT_EQ(SessionNodelistName(given, found[0].FileNumber), given.ProgramDir + "NL1.TXT");
    EXPECT_TRUE(LookupAddress(Config(), typed).empty());

    std::vector<FoundEntry> hits = FindEntries(given, "Secret");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].Line, GivenList[3]);
    for (const FoundEntry& e : FindEntries(Config(), "Secret")) EXPECT_EQ(e.Line, GlobalList[3]);

    browser_test::ListStore store;
    store.scan.fileName = IndexFileName(given);
    LoadNodesOfNet(given, store.list, store.scan, 2, 280, 0);
    ASSERT_EQ(store.list.Count, 2u);
    EXPECT_EQ(store.list[2].SysopName.view(), "Moritz Pvt");
    std::string line;
    ASSERT_TRUE(ReadWholeNodelistLine(given, 1, store.list[2].LineOffset, line));
    EXPECT_EQ(line, GivenList[3]);
}

// The browser shows the given nodelists, and when a line no longer matches
// its record it hands the same configuration to the compile hook.
TEST_F(GivenConfiguration, TheBrowserShowsTheGivenNodelistsAndCompilesThem) {
    Session run;
    run.script.batches = {{Esc}};
    Running() = &run.script;
    BrowseNodelist(given, 0, 0, run.name, run.address);
    Running() = nullptr;
    ASSERT_EQ(run.script.screens.size(), 1u);
    EXPECT_TRUE(run.Shows(0, "Erik Euro"));
    EXPECT_FALSE(run.Shows(0, "Gus Global"));

    // Every line of the given nodelist moves on: the index names other lines.
    std::vector<std::string> moved = GivenList;
    moved.insert(moved.begin(), ";A A line more at the top");
    WriteFileBytes(given.ProgramDir + "NL1.TXT", browser_test::Lines(moved));
    static std::string compiledHome;
    compiledHome.clear();
    Browsing().BrowserCompile = [](const ConfigState& config, bool) { compiledHome = config.ProgramDir; };
    Session again;
    again.script.batches = {{Esc}, {Esc}};   // the first closes the box that says the index is out of date
    Running() = &again.script;
    BrowseNodelist(given, 0, 0, again.name, again.address);
    Running() = nullptr;
    EXPECT_EQ(compiledHome, given.ProgramDir);
}

}  // namespace
