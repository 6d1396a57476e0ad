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
#include "nodelist/line_file.h"
#include "platform/clock.h"
#include "platform/terminal.h"
#include "tests/support/index_records.h"
#include "tests/support/test_home.h"
#include "tests/support/test_support.h"
#include "tests/unit/test_compiler_support.h"

using namespace orblex;

namespace {

std::string Lines(const std::vector<std::string>& lines) {
    // The last line gets its line end too, so a text is as long as its lines plus two bytes for
    // each. OffsetOfLine counts by the same rule, and the two must change together.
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

// The Boss lines stand at indexes 1, 5 and 7, and the tests name them by these numbers, so a line
// put in between would shift them. Four of the point lines begin with a comma and one with Point,
// which shows in the node count.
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
    // As a member it is built before SetUp runs, so the startup steps already find it in place.
    TestHome home{"pointlist-"};

    void SetUp() override {
        SetTestClock(12 * 360000);
        compiler_support::StartCompiler();
    }

    void Configure(const std::vector<std::string>& paths) {
        // A fresh record first, so that no spec of an earlier call stays in a slot the new paths
        // do not fill. Specs are numbered from 1: a single path goes to slot 1, and slot 0 keeps
        // its default.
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
    // Comparing to a bool keeps the binary records out of the failure text. The two Boss lines of
    // net 5020 give two records in file order, not one merged record.
    EXPECT_TRUE(Index() == expected) << "the records of the Boss lines";
    // Lines that begin with a comma count as nodes, as in a nodelist.
    EXPECT_NE(run.out.find(" Totals: Zones: 0  Regions: 0  Nets: 3  Nodes: 4\n"), std::string::npos) << run.out;
    // The net is that of the last Boss line. Zone and region stay 0, since the zone number in a
    // Boss address opens no zone.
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
        // The net is the number after the first ":" up to the next ":", "/"
        // or ".", and only when a "/" follows that ":".
        {"Boss,:5020/1", true, 5020, nullptr},
        {"Boss,2:5020.3/4", true, 5020, nullptr},
        {"Boss,1:2:3/4", true, 2, nullptr},
        {"Boss,2:x5y0 /1", true, 50, nullptr},
        {"Boss,2:5020/1@other:7/8", true, 5020, nullptr},   // the domain goes first
        {"Boss,5020/1:2", false, 0, "Boss line without a net/node address, its points are not indexed"},
        {"Boss,2:/5", false, 0, "Boss line without a net/node address, its points are not indexed"},
        {"Boss,2:5020@x/1", false, 0, "Boss line without a net/node address, its points are not indexed"},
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
        // Taken before the Boss line is appended, while the length of the text so far is the
        // offset that line will get.
        expected += IdxRecord(IndexKind::Net, static_cast<std::uint16_t>(boss), 1, OffsetOfLine(lines, lines.size()));
        // Every third keyword is in mixed case and every seventh node is 0, still a usable
        // address. Boss 21 has both: bOsS,3:21/0.
        lines.push_back((boss % 3 == 0 ? "bOsS,3:" : "Boss,3:") + std::to_string(boss) + "/" + std::to_string(boss % 7));
        // Runs of 40 to 44 points make 12600 lines of at least 51 bytes, more than 640000 bytes in
        // all. The changing run length shifts the Boss lines against a buffer of fixed size, and
        // every ninth point starts with Point, so the runs hold both kinds of point line.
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
    // The Zone line gives two records at one offset, a Zone and a Net record with the same number.
    // The third argument is the list's place in the configuration, and offsets start again from 0
    // in each file. Net 5020 is in both lists and keeps its records from both.
    std::string expected = IdxRecord(IndexKind::Zone, 2, 1, OffsetOfLine(nodelist, 1)) +
                           IdxRecord(IndexKind::Net, 2, 1, OffsetOfLine(nodelist, 1)) +
                           IdxRecord(IndexKind::Region, 50, 1, OffsetOfLine(nodelist, 2)) +
                           IdxRecord(IndexKind::Net, 5020, 1, OffsetOfLine(nodelist, 3)) +
                           IdxRecord(IndexKind::Net, 5020, 2, OffsetOfLine(Pointlist, 1)) +
                           IdxRecord(IndexKind::Net, 5020, 2, OffsetOfLine(Pointlist, 5)) +
                           IdxRecord(IndexKind::Net, 463, 2, OffsetOfLine(Pointlist, 7));
    EXPECT_TRUE(Index() == expected);
    // The 5 nets match the five Net records above; the 5 nodes are the nodelist's one and the
    // pointlist's four comma lines.
    EXPECT_NE(run.out.find(" Totals: Zones: 1  Regions: 1  Nets: 5  Nodes: 5\n"), std::string::npos) << run.out;
    EXPECT_EQ(ReadFileBytes(home.dir + "orblex.inc").size(), 2 * IncludeRecordSize);
}

}  // namespace

namespace {
// The line number of each index record, as orblex.lin keeps it.
std::vector<std::uint32_t> KeptLineNumbers(const std::string& dir) {
    std::string lin = ReadFileBytes(dir + "orblex.lin");
    LineFileHeader header;
    std::vector<FileIdentity> sources;
    std::vector<std::uint32_t> numbers;
    if (!DecodeLineFileHeader(lin, header, sources)) return numbers;
    for (std::size_t k = 0; k < header.Records; ++k) numbers.push_back(LineFileNumber(lin, header, k));
    return numbers;
}
}  // namespace

// Damaged Boss lines all through a list of every kind of line (node lines
// counted in the buffer, Hub and Pvt lines passed over, comments, empty
// lines, lines longer than a line the compiler keeps, CR LF, LF alone and
// CR alone as line ends, lines across buffer loads): each report names the
// line as a count from the start names it, and so does the line file for
// every record.
TEST_F(PointlistCompile, DamagedLinesAreReportedAtTheirLinesWhereverTheyStand) {
    const char* const ends[] = {"\r\n", "\n", "\r"};
    std::string bytes;
    std::vector<std::uint32_t> damaged;   // their line numbers
    std::vector<std::uint32_t> recordLines;
    std::uint32_t line = 1;
    auto add = [&](const std::string& text, int end) {
        bytes += text;
        bytes += ends[end % 3];
        ++line;
    };
    for (int i = 0; i < 4000; ++i) {   // about 170 kB: several loads of the 64 kB buffer
        if (i % 97 == 0) {
            recordLines.push_back(line);
            add("Boss,2:" + std::to_string(100 + i) + "/1", i);
        } else if (i % 13 == 0) {
            damaged.push_back(line);
            add("Boss,2:" + std::to_string(100 + i), i / 13);
        } else if (i % 7 == 0) {
            add(i % 2 ? "Hub,5,H,Town,S,-Unpublished-,300" : "Pvt,6,P,Town,S,-Unpublished-,300", i / 7);
        } else if (i % 11 == 0) {
            add(i % 2 ? ";S a comment" : "", i / 11);
        } else if (i % 53 == 0) {
            add(std::string(1, ',').append(400, 'x'), i);   // (not "," + ...: GCC 12 misreads it in a Release build)
        } else {
            add(std::string(",").append(std::to_string(i)).append(",Point,Town,Sysop,-Unpublished-,300"), i % 5 == 0 ? 1 : 0);
        }
    }
    WriteFileBytes("POINTS.300", bytes);
    Configure({"POINTS.300"});
    PlainRun run = Compile();
    EXPECT_EQ(run.code, 0) << run.err;
    std::vector<std::uint32_t> reported;
    for (std::size_t at = 0; (at = run.out.find("POINTS.300 line ", at)) != std::string::npos;) {
        at += std::string("POINTS.300 line ").size();
        reported.push_back(static_cast<std::uint32_t>(std::stoul(run.out.substr(at))));
    }
    EXPECT_EQ(damaged.size(), 304u);   // every 13th line but those that are also every 97th
    EXPECT_EQ(reported, damaged);
    EXPECT_EQ(KeptLineNumbers(home.dir), recordLines);
}

// A zone line gives two records, both numbered by its line; a list of LF
// alone numbers as one of CR LF.
TEST_F(PointlistCompile, TheLineFileNumbersEveryRecordOfEveryList) {
    WriteFileBytes("A.001", ";A first\r\nZone,2,Z\r\n,1,N\r\n\r\nRegion,24,R\r\n;S\r\nHost,240,H\r\n,1,N\r\n");
    WriteFileBytes("B.001", "Zone,3,Z\n,1,N\nHost,50,H\n");
    Configure({"A.001", "B.001"});
    PlainRun run = Compile();
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(KeptLineNumbers(home.dir), (std::vector<std::uint32_t>{2, 2, 5, 7, 1, 1, 3}));
}
