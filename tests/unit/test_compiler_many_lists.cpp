// More than eight NODELIST lines: every configured list is compiled, its
// records carrying its own position in the file byte, and the include file
// holds one record for each, so that the index is current after the
// compile. Every list here is invented.
#include <gtest/gtest.h>

#include <string>

#include "compiler/compiler.h"
#include "nodelist/config.h"
#include "nodelist/index_files.h"
#include "platform/clock.h"
#include "tests/support/index_records.h"
#include "tests/support/test_home.h"
#include "tests/unit/test_compiler_support.h"

using namespace orblex;

namespace {

// List n: one zone n with one node.
std::string ZoneList(int n) {
    return ";A list of zone " + std::to_string(n) + "\r\nZone," + std::to_string(n) + ",Zone_" + std::to_string(n) +
           ",Here,Zack_Zone,-Unpublished-,300\r\n,1,Only_BBS,Here,Olli_Only,-Unpublished-,300\r\n";
}

class ManyLists : public ::testing::Test {
protected:
    TestHome home{"many-lists-"};

    void SetUp() override {
        SetTestClock(12 * 360000);
        compiler_support::StartCompiler();
    }
    void Configure(int count) {
        Config().NodelistConfig = NodelistConfigRecord{};
        Config().NodelistConfig.NodelistCount = static_cast<std::uint8_t>(count);
        for (int n = 1; n <= count; ++n) {
            std::string name = "LIST" + std::to_string(n) + ".100";
            WriteFileBytes(name, ZoneList(n));
            Config().NodelistConfig.NodelistSpecs[n] = name;
        }
    }
};

TEST_F(ManyLists, TenListsAreEachCompiled) {
    Configure(10);
    compiler_support::PlainRun run = compiler_support::RunPlain();
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find(" Totals: Zones: 10  Regions: 0  Nets: 10  Nodes: 10\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Compiling: LIST9.100"), std::string::npos);
    EXPECT_NE(run.out.find("Compiling: LIST10.100"), std::string::npos);
    std::string expected;
    const auto zoneLine = static_cast<std::int32_t>(std::string(";A list of zone 1\r\n").size());
    for (int n = 1; n <= 10; ++n) {
        auto at = zoneLine + (n >= 10 ? 1 : 0);   // "zone 10" is one character longer
        expected += IdxRecord(IndexKind::Zone, static_cast<std::uint16_t>(n), static_cast<std::uint8_t>(n), at);
        expected += IdxRecord(IndexKind::Net, static_cast<std::uint16_t>(n), static_cast<std::uint8_t>(n), at);
    }
    EXPECT_TRUE(ReadFileBytes(home.dir + "orblex.idx") == expected) << "the records of the ten lists";
    EXPECT_EQ(ReadFileBytes(home.dir + "orblex.inc").size(), 10 * IncludeRecordSize);
    EXPECT_TRUE(IndexIsCurrent(Config()));
}

// The most lists the file byte can number: the last one is the 255th, and
// the loop over them ends.
TEST_F(ManyLists, TheMostListsAreEachCompiled) {
    Configure(MaxNodelists);
    compiler_support::PlainRun run = compiler_support::RunPlain();
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find(" Totals: Zones: 255  Regions: 0  Nets: 255  Nodes: 255\n"), std::string::npos);
    std::string index = ReadFileBytes(home.dir + "orblex.idx");
    ASSERT_EQ(index.size(), 2 * 255 * IndexRecordSize);
    IndexRecord last = DecodeIndexRecord(reinterpret_cast<const std::uint8_t*>(index.data()) + index.size() - IndexRecordSize);
    EXPECT_EQ(last.file, 255);
    EXPECT_EQ(last.number, 255);
    EXPECT_EQ(ReadFileBytes(home.dir + "orblex.inc").size(), 255 * IncludeRecordSize);
    EXPECT_TRUE(IndexIsCurrent(Config()));
}

}  // namespace
