// Pointlists in the Boss format compiled into the index: each Boss line is
// a net record numbered by the net of its address, its points are counted
// like nodes, and a Boss line without a usable address is reported and
// left out. Every list here is invented.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/compiler.h"
#include "nodelist/config.h"
#include "nodelist/index_files.h"
#include "platform/clock.h"
#include "platform/terminal.h"
#include "tests/support/index_records.h"
#include "tests/support/test_home.h"
#include "tests/support/test_support.h"
#include "tests/unit/test_compiler_support.h"

using namespace orblex;

namespace {

std::string Lines(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
}

// The offset of line n (0-based) of a text joined by Lines.
std::int32_t OffsetOfLine(const std::vector<std::string>& lines, std::size_t n) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < n; ++i) at += lines[i].size() + 2;
    return static_cast<std::int32_t>(at);
}

using compiler_support::PlainRun;

const std::vector<std::string> Pointlist = {
    ";A Pointlist of an invented region -- Day number 100",
    "Boss,2:5020/1042",
    ",1,Bright_Point,Moscow,Ivan_Lantern,-Unpublished-,300,XA",
    "Point,2,Quiet_Point,Moscow,Olga_Meadow,-Unpublished-,300",
    ";S a comment between the bosses",
    "Boss,2:5020/1043",
    ",7,Far_Point,Tula,Petr_Weaver,-Unpublished-,9600",
    "BOSS,2:463/68@fidonet",
    ",1,Hill_Point,Kyiv,Anna_Hill,-Unpublished-,300",
    ",2,Vale_Point,Kyiv,Boris_Vale,-Unpublished-,300",
};

class PointlistCompile : public ::testing::Test {
protected:
    TestHome home{"pointlist-"};

    void SetUp() override {
        SetTestClock(12 * 360000);
        compiler_support::StartCompiler();
    }

    void Configure(const std::vector<std::string>& paths) {
        Config().NodelistConfig = NodelistConfigRecord{};
        Config().NodelistConfig.NodelistCount = static_cast<std::uint8_t>(paths.size());
        for (std::size_t i = 0; i < paths.size(); ++i) Config().NodelistConfig.NodelistSpecs[i + 1] = paths[i];
    }

    PlainRun Compile() { return compiler_support::RunPlain(); }

    std::string Index() { return ReadFileBytes(home.dir + "orblex.idx"); }
};

TEST_F(PointlistCompile, EachBossLineIsANetRecordOfItsAddressesNet) {
    WriteFileBytes("POINTS.100", Lines(Pointlist));
    Configure({"POINTS.100"});
    PlainRun run = Compile();
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // No zone line: the Boss lines are nets, each at its own line.
    std::string expected = IdxRecord(IndexKind::Net, 5020, 1, OffsetOfLine(Pointlist, 1)) +
                           IdxRecord(IndexKind::Net, 5020, 1, OffsetOfLine(Pointlist, 5)) +
                           IdxRecord(IndexKind::Net, 463, 1, OffsetOfLine(Pointlist, 7));
    EXPECT_TRUE(Index() == expected) << "the records of the Boss lines";
    // Lines that begin with a comma count as nodes, as in a nodelist.
    EXPECT_NE(run.out.find(" Totals: Zones: 0  Regions: 0  Nets: 3  Nodes: 4\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(" Zone:   0   Region:    0   Net:    463"), std::string::npos) << run.out;
}

TEST_F(PointlistCompile, BossLinesWithoutAUsableAddressAreReportedAndLeftOut) {
    struct Case {
        const char* line;
        bool indexed;
        std::uint16_t net;
        const char* report;   // after "line 2: "
    };
    const Case cases[] = {
        {"Boss,2:5020/1042", true, 5020, nullptr},
        {"boss,5020/1042", true, 5020, nullptr},           // no zone: the line gives net and node
        {"Boss,2:5020/1042,Extra_Field", true, 5020, nullptr},
        {"Boss,2:50x20/1042", true, 5020, nullptr},        // the address parser leaves the letter out
        {"Boss,2:5020/0", true, 5020, nullptr},            // the host's own points
        {"Boss,2:65535/65535", true, 65535, nullptr},
        {"Boss", false, 0, "Boss line without a net/node address, its points are not indexed"},
        {"Boss,", false, 0, "Boss line without a net/node address, its points are not indexed"},
        {"Boss,abc", false, 0, "Boss line without a net/node address, its points are not indexed"},
        {"Boss,2:5020", false, 0, "Boss line without a net/node address, its points are not indexed"},
        {"Boss,2:0/5", false, 0, "Boss line without a net/node address, its points are not indexed"},
        {"Boss,2:70000/1", false, 0, "Boss address with a number above 65535, its points are not indexed"},
        {"Boss,2:5020/65536", false, 0, "Boss address with a number above 65535, its points are not indexed"},
        {"Boss,99999999999:5020/1", false, 0, "Boss address with a number above 65535, its points are not indexed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> lines = {";A list", c.line, ",1,P,Town,Sysop,-Unpublished-,300",
                                          "Boss,1:100/1", ",1,Q,Town,Other,-Unpublished-,300"};
        WriteFileBytes("POINTS.200", Lines(lines));
        Configure({"POINTS.200"});
        PlainRun run = Compile();
        EXPECT_EQ(run.code, 0);
        std::string expected;
        if (c.indexed) expected += IdxRecord(IndexKind::Net, c.net, 1, OffsetOfLine(lines, 1));
        expected += IdxRecord(IndexKind::Net, 100, 1, OffsetOfLine(lines, 3));
        EXPECT_TRUE(Index() == expected) << "records";
        std::string reported = "POINTS.200 line 2: ";
        if (c.report) {
            EXPECT_NE(run.out.find(" \xE2\x96\xA0 " + reported + c.report + "\n"), std::string::npos) << run.out;
        } else {
            EXPECT_EQ(run.out.find(reported), std::string::npos) << run.out;
        }
        EXPECT_NE(run.out.find(std::string(" Totals: Zones: 0  Regions: 0  Nets: ") + (c.indexed ? "2" : "1") +
                               "  Nodes: 2\n"),
                  std::string::npos)
            << run.out;
    }
}

TEST_F(PointlistCompile, BossLinesAnywhereInTheBufferAfterManyPointsAreFound) {
    // Long runs of points between the Boss lines: the compiler passes over
    // them in its buffer without reading each line, and must still stop at
    // every Boss line, wherever the buffer's end falls.
    std::vector<std::string> lines = {";A a long pointlist"};
    std::string expected;
    for (int boss = 1; boss <= 300; ++boss) {
        expected += IdxRecord(IndexKind::Net, static_cast<std::uint16_t>(boss), 1, OffsetOfLine(lines, lines.size()));
        lines.push_back((boss % 3 == 0 ? "bOsS,3:" : "Boss,3:") + std::to_string(boss) + "/" + std::to_string(boss % 7));
        for (int p = 1; p <= 40 + boss % 5; ++p)
            lines.push_back((p % 9 == 0 ? "Point," : ",") + std::to_string(p) + ",Point_System,Town,Some_Sysop,-Unpublished-,300");
    }
    WriteFileBytes("POINTS.300", Lines(lines));
    Configure({"POINTS.300"});
    PlainRun run = Compile();
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(Index() == expected) << "a Boss line was passed over";
}

TEST_F(PointlistCompile, APointlistBesideANodelistKeepsEachListsRecords) {
    std::vector<std::string> nodelist = {";A Nodelist", "Zone,2,Euro_Zone,Here,Zed,1-1,9600", "Region,50,Far,Here,Rex,1-1,9600",
                                         "Host,5020,Capital_Net,Moscow,Hank,7-095-1,9600",
                                         ",1042,Boss_BBS,Moscow,Bob_Boss,7-095-2,9600"};
    WriteFileBytes("NODELIST.100", Lines(nodelist));
    WriteFileBytes("POINTS.100", Lines(Pointlist));
    Configure({"NODELIST.100", "POINTS.100"});
    PlainRun run = Compile();
    EXPECT_EQ(run.code, 0);
    std::string expected = IdxRecord(IndexKind::Zone, 2, 1, OffsetOfLine(nodelist, 1)) +
                           IdxRecord(IndexKind::Net, 2, 1, OffsetOfLine(nodelist, 1)) +
                           IdxRecord(IndexKind::Region, 50, 1, OffsetOfLine(nodelist, 2)) +
                           IdxRecord(IndexKind::Net, 5020, 1, OffsetOfLine(nodelist, 3)) +
                           IdxRecord(IndexKind::Net, 5020, 2, OffsetOfLine(Pointlist, 1)) +
                           IdxRecord(IndexKind::Net, 5020, 2, OffsetOfLine(Pointlist, 5)) +
                           IdxRecord(IndexKind::Net, 463, 2, OffsetOfLine(Pointlist, 7));
    EXPECT_TRUE(Index() == expected);
    EXPECT_NE(run.out.find(" Totals: Zones: 1  Regions: 1  Nets: 5  Nodes: 5\n"), std::string::npos) << run.out;
    EXPECT_EQ(ReadFileBytes(home.dir + "orblex.inc").size(), 2 * IncludeRecordSize);
}

}  // namespace
