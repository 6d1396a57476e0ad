// The index scanner: blocks of 1024 records, one read per block, the end
// flag rising with the last record, pieces shorter than a record ignored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/index_scan.h"
#include "platform/files.h"
#include "tests/unit/test_catalog_fixture.h"

using namespace orblex;

using namespace catalog_test;

namespace {

// Read system calls of this process so far (Linux counts them per process).
long ReadCalls() {
    int fd = PlatformOpenRead("/proc/self/io");
    if (fd < 0) return -1;
    char text[512] = {};
    long got = PlatformRead(fd, text, sizeof text - 1);
    PlatformClose(fd);
    if (got <= 0) return -1;
    std::string s(text, static_cast<std::size_t>(got));
    std::size_t at = s.find("syscr: ");
    return at == std::string::npos ? -1 : std::stol(s.substr(at + 7));
}

struct Pass {
    std::vector<IndexRecord> records;
    std::vector<bool> endFlags;   // the end flag after each delivered record
    long reads = 0;               // read calls made during the pass
    bool emptyEndFlag = false;    // end flag after a call that delivered nothing
};

// Delivers records until the end flag rises or none comes, as the loaders do.
Pass RunPass(IndexScan& scan) {
    Pass pass;
    long before = ReadCalls();
    long calibrate = ReadCalls() - before;   // the cost of asking
    before = ReadCalls();
    EXPECT_TRUE(OpenIndexScan(scan));
    while (!scan.endFlag) {
        if (!NextIndexRecord(scan)) {
            pass.emptyEndFlag = scan.endFlag;
            break;
        }
        pass.records.push_back(scan.current);
        pass.endFlags.push_back(scan.endFlag);
    }
    CloseIndexScan(scan);
    pass.reads = ReadCalls() - before - calibrate;
    return pass;
}

std::string Records(int n) {
    std::string bytes;
    for (int i = 1; i <= n; ++i)
        bytes += IdxRecord(static_cast<std::uint8_t>(i % 3), static_cast<std::uint16_t>(i), 1, i * 7);
    return bytes;
}

class IndexScanTest : public ::testing::Test {
protected:
    void SetUp() override {}
};

struct SizeCase {
    const char* name;
    int records;
    int extraBytes;   // a piece shorter than a record at the end
    long reads;       // read calls of the pass
};

class IndexScanSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(IndexScanSizes, DeliversEveryWholeRecordOnceInOrderWithTheEndFlagOnTheLast) {
    const SizeCase& c = GetParam();
    Home home(std::string("scan-") + c.name);
    home.WriteIndexBytes(Records(c.records) + std::string(static_cast<std::size_t>(c.extraBytes), '\x55'));
    ListStore store;
    Pass pass = RunPass(store.scan);

    ASSERT_EQ(static_cast<int>(pass.records.size()), c.records);
    for (int i = 0; i < c.records; ++i) {
        EXPECT_EQ(pass.records[i].number, i + 1) << "record " << i + 1;
        EXPECT_EQ(pass.records[i].offset, (i + 1) * 7);
        EXPECT_EQ(pass.endFlags[i], i == c.records - 1) << "end flag after record " << i + 1;
    }
    if (c.records == 0) {
        EXPECT_TRUE(pass.emptyEndFlag);
    }
    if (pass.reads >= 0) {
        EXPECT_EQ(pass.reads, c.reads);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, IndexScanSizes,
    ::testing::Values(SizeCase{"Empty", 0, 0, 1}, SizeCase{"One", 1, 0, 1}, SizeCase{"FullBlock", 1024, 0, 1},
                      SizeCase{"FullBlockAndOne", 1025, 0, 2}, SizeCase{"ThreeBlocks", 3000, 0, 3},
                      SizeCase{"TwentyFiveBytes", 2, 5, 1}, SizeCase{"PieceAfterFullBlock", 1024, 9, 1},
                      SizeCase{"NineBytes", 0, 9, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IndexScanTest, ThreeThousandRecordsComeInBlocksOf1024_1024And952) {
    Home home("scan-blocks");
    home.WriteIndexBytes(Records(3000));
    ListStore store;
    ASSERT_TRUE(OpenIndexScan(store.scan));
    std::vector<int> blockSizes;
    for (int i = 1; i <= 3000; ++i) {
        ASSERT_TRUE(NextIndexRecord(store.scan));
        if (store.scan.position == 1) blockSizes.push_back(store.scan.recordsInBlock);
    }
    EXPECT_TRUE(store.scan.endFlag);
    CloseIndexScan(store.scan);
    EXPECT_EQ(blockSizes, (std::vector<int>{1024, 1024, 952}));
}

TEST_F(IndexScanTest, AMissingIndexCannotBeOpenedAndNothingChanges) {
    Home home("scan-missing");
    ListStore store;
    store.scan.position = 7;
    store.scan.endFlag = true;
    EXPECT_FALSE(OpenIndexScan(store.scan));
    EXPECT_EQ(store.scan.position, 7);
    EXPECT_TRUE(store.scan.endFlag);
    EXPECT_EQ(store.scan.handle, -1);
}

TEST_F(IndexScanTest, APassClosedEarlyCanBeFollowedByAFreshPass) {
    Home home("scan-again");
    home.WriteIndexBytes(Records(1500));
    ListStore store;
    ASSERT_TRUE(OpenIndexScan(store.scan));
    for (int i = 0; i < 1100; ++i) ASSERT_TRUE(NextIndexRecord(store.scan));
    EXPECT_FALSE(store.scan.endFlag);
    CloseIndexScan(store.scan);
    Pass pass = RunPass(store.scan);
    ASSERT_EQ(pass.records.size(), 1500u);
    EXPECT_EQ(pass.records.front().number, 1);
}

TEST_F(IndexScanTest, AReadErrorEndsThePassAndIsReportedWhenItIsClosed) {
    Home home("scan-readerror");
    home.WriteIndexBytes(Records(3));
    ListStore store;
    ASSERT_TRUE(OpenIndexScan(store.scan));
    // The pass goes on with a descriptor that is open for writing only, so
    // its next read fails.
    PlatformClose(store.scan.handle);
    store.scan.handle = PlatformCreate(home.dir + "write-only");
    ASSERT_GE(store.scan.handle, 0);
    EXPECT_FALSE(NextIndexRecord(store.scan));
    EXPECT_TRUE(store.scan.endFlag);
    try {
        CloseIndexScan(store.scan);
        FAIL() << "the pending read error was not reported";
    } catch (const ProgramExited& e) {
        EXPECT_EQ(e.code, 100);
    }
}

TEST_F(IndexScanTest, AFailingCloseIsAFatalError) {
    Home home("scan-closeerror");
    home.WriteIndexBytes(Records(3));
    ListStore store;
    ASSERT_TRUE(OpenIndexScan(store.scan));
    // The descriptor is closed behind the scanner's back, so its own close fails.
    PlatformClose(store.scan.handle);
    try {
        CloseIndexScan(store.scan);
        FAIL() << "the failing close was not reported";
    } catch (const ProgramExited& e) {
        EXPECT_EQ(e.code, 103);
    }
}

}  // namespace
