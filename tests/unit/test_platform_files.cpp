/*
 * Runs the platform's file services against real files and compares the results with hand-computed
 * values. Time stamps are checked first as pure arithmetic, then again as they come back from
 * directory searches and open descriptors. The tests that need files share a fixture that hands
 * each of them a directory path, and names are appended to that path without a separator, so it
 * has to end in a slash. The last tests use a system device, the running program's own path and
 * the process environment.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/executable.h"
#include "platform/files.h"
#include "tests/support/test_support.h"

using namespace orblex;

namespace {

// Turns a local calendar time into seconds. A negative tm_isdst makes mktime work out daylight
// saving for that date, so the expected stamps hold in whatever time zone the tests run.
std::int64_t LocalSeconds(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tm));
}

TEST(PackDosTime, FieldsOfTheLocalTime) {
    struct Case {
        int y, mo, d, h, mi, s;
        // Layout from the top: 7 bits of years since 1980, 4 of month, 5 of day, 5 of hour, 6 of
        // minute, 5 of seconds halved. For 1996-12-27 12:34:56 the year field is 16 and the
        // seconds field 28. An odd second rounds down, so 59 gives 29.
        std::uint32_t packed;
    };
    const Case cases[] = {
        {1980, 1, 1, 0, 0, 0, 0x00210000},
        {1996, 12, 27, 12, 34, 56, (16u << 25) | (12u << 21) | (27u << 16) | (12u << 11) | (34u << 5) | 28u},
        {2020, 2, 29, 23, 59, 59, (40u << 25) | (2u << 21) | (29u << 16) | (23u << 11) | (59u << 5) | 29u},
        {2043, 12, 31, 12, 0, 0, (63u << 25) | (12u << 21) | (31u << 16) | (12u << 11)},
        {2044, 1, 1, 12, 0, 1, (64u << 25) | (1u << 21) | (1u << 16) | (12u << 11)},   // top bit set
        {2107, 6, 1, 12, 0, 0, (127u << 25) | (6u << 21) | (1u << 16) | (12u << 11)},
    };
    for (const auto& c : cases) {
        std::int32_t got = PackDosTime(LocalSeconds(c.y, c.mo, c.d, c.h, c.mi, c.s));
        EXPECT_EQ(static_cast<std::uint32_t>(got), c.packed) << c.y << "-" << c.mo << "-" << c.d;
    }
    // The stamp is returned signed. The year 2044 is 64 years after 1980, and 64 << 25 sets bit
    // 31, so stamps from then on are negative and a plain signed comparison would put them before
    // those of 2043.
    EXPECT_LT(PackDosTime(LocalSeconds(2044, 1, 1, 12, 0, 0)), 0);
    EXPECT_GT(PackDosTime(LocalSeconds(2043, 12, 31, 12, 0, 0)), 0);
}

TEST(PackDosTime, BeforeTheYear1980IsItsFirstSecond) {
    // Zero is the start of 1970 and the negative value lies in 1966. Years before 1980 have no
    // encoding, so they are raised to 1980-01-01 00:00:00, which is (1 << 21) | (1 << 16).
    for (std::int64_t t : {std::int64_t{0}, LocalSeconds(1979, 12, 31, 12, 0, 0), std::int64_t{-100000000}}) {
        EXPECT_EQ(PackDosTime(t), 0x00210000) << t;
    }
}

TEST(PackDosTime, AfterTheLastYearIsTheLatestStamp) {
    // The year field ends at 127, or 2107. The year 2200 would need 220, which would spill out of
    // its seven bits, so the result is held at 2107-12-31 23:59:58.
    std::uint32_t latest = (127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u;
    EXPECT_EQ(static_cast<std::uint32_t>(PackDosTime(LocalSeconds(2200, 3, 1, 12, 0, 0))), latest);
}

class FindFilesTest : public ::testing::Test {
protected:
    void SetUp() override { dir = MakeTempDir("find_files"); }
    // Keeps the order in which FindFiles returned the entries, so comparing the lists checks
    // sorting as well as matching.
    std::vector<std::string> Names(const std::string& pattern) {
        std::vector<std::string> names;
        for (const auto& e : FindFiles(pattern)) names.push_back(e.name);
        return names;
    }
    std::string dir;
};

TEST_F(FindFilesTest, PatternsSortedCaseInsensitive) {
    for (const char* n : {"NODELIST.123", "nodelist.116", "NODELIST.TXT", "NODEDIFF.003", "node[1].x", "a\\b.1"}) {
        WriteFileBytes(dir + n, "x");
    }
    using V = std::vector<std::string>;
    // Matching ignores letter case but sorting goes by byte value: capitals come before small
    // letters, so nodelist.116 follows NODELIST.TXT.
    EXPECT_EQ(Names(dir + "NODELIST.*"), (V{"NODELIST.123", "NODELIST.TXT", "nodelist.116"}));
    EXPECT_EQ(Names(dir + "nodelist.1?3"), (V{"NODELIST.123"}));
    EXPECT_EQ(Names(dir + "NODE*.0??"), (V{"NODEDIFF.003"}));
    EXPECT_EQ(Names(dir + "*"), (V{"NODEDIFF.003", "NODELIST.123", "NODELIST.TXT", "a\\b.1", "node[1].x", "nodelist.116"}));
    EXPECT_EQ(Names(dir + "node[1].*"), (V{"node[1].x"}));   // brackets are ordinary characters
    EXPECT_EQ(Names(dir + "a\\b.?"), (V{"a\\b.1"}));        // and so is the backslash
    // A pattern has to cover the whole name: "*.12" does not match NODELIST.123, whose last digit
    // is left over.
    EXPECT_EQ(Names(dir + "*.12"), V{});
    EXPECT_EQ(Names(dir + "NODELIST.123"), (V{"NODELIST.123"}));
    // A star may stand for nothing, as the last one does here after the final 3 of both names.
    EXPECT_EQ(Names(dir + "*3*"), (V{"NODEDIFF.003", "NODELIST.123"}));
    // Adjacent stars act as one, and the question mark takes exactly one character. Each file here
    // has a dot with something after it, so the result equals that of a lone star.
    EXPECT_EQ(Names(dir + "**.*?"), Names(dir + "*"));
}

TEST_F(FindFilesTest, ANameWithoutWildcardsIsTheExactFile) {
    // Two files that differ only in letter case: the search for one name
    // must report that file, the one an open of the name reaches.
    WriteFileBytes(dir + "ORBLEX.IDX", "");
    // The two files differ in length, so the size of 10 below proves that the entry describes this
    // one and not its capitalised twin.
    WriteFileBytes(dir + "orblex.idx", "0123456789");
    std::vector<DirEntry> found = FindFiles(dir + "orblex.idx");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "orblex.idx");
    EXPECT_EQ(found[0].size, 10);
    EXPECT_TRUE(FindFiles(dir + "Orblex.idx").empty());
    EXPECT_TRUE(FindFiles(dir + ".hidden").empty());
    std::filesystem::create_directory(dir + "folder.1");
    EXPECT_TRUE(FindFiles(dir + "folder.1").empty());
}

TEST_F(FindFilesTest, OnlyVisibleRegularFiles) {
    WriteFileBytes(dir + "file.1", "abc");
    WriteFileBytes(dir + ".hidden.1", "x");
    std::filesystem::create_directory(dir + "folder.1");
    std::filesystem::create_symlink(dir + "file.1", dir + "link.1");
    std::filesystem::create_symlink(dir + "gone", dir + "dangling.1");
    // Set on the target only. The link must report this time and the target's three bytes too,
    // because entries describe the file a link leads to; a link that leads nowhere is left out.
    SetFileTime(dir + "file.1", "2001-02-03 04:05:06");
    std::vector<DirEntry> found = FindFiles(dir + "*.1");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].name, "file.1");
    EXPECT_EQ(found[1].name, "link.1");
    for (const auto& e : found) {
        EXPECT_EQ(e.size, 3);
        EXPECT_EQ(e.packedTime, static_cast<std::int32_t>((21u << 25) | (2u << 21) | (3u << 16) | (4u << 11) | (5u << 5) | 3u));
    }
}

TEST_F(FindFilesTest, DirectoryPartDefaultsToTheCurrentOne) {
    WriteFileBytes(dir + "here.1", "x");
    std::string cwd = std::filesystem::current_path().string();
    ASSERT_EQ(chdir(dir.c_str()), 0);
    std::vector<DirEntry> found = FindFiles("here.*");
    // The working directory belongs to the whole process, so it is restored before the results are
    // checked; a failed check returns from the test at once.
    ASSERT_EQ(chdir(cwd.c_str()), 0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "here.1");
}

TEST_F(FindFilesTest, NothingToFind) {
    EXPECT_TRUE(FindFiles(dir + "missing/*").empty());
    EXPECT_TRUE(FindFiles(dir).empty());   // no name pattern
    EXPECT_TRUE(FindFiles("").empty());
}

TEST_F(FindFilesTest, FileServices) {
    std::string path = dir + "data.bin";
    int fd = PlatformCreate(path);
    ASSERT_GE(fd, 0);
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
    ASSERT_TRUE(PlatformWriteAll(fd, bytes.data(), bytes.size()));
    // Origins are 0 for the start, 1 for the current position and 2 for the end. Moving by 0 from
    // the current position reports it: 256 shows that no byte value was dropped or expanded on
    // writing.
    EXPECT_EQ(PlatformSeek(fd, 0, 1), 256);
    EXPECT_TRUE(PlatformClose(fd));

    fd = PlatformOpenRead(path);
    ASSERT_GE(fd, 0);
    char buf[300];
    EXPECT_EQ(PlatformSeek(fd, 250, 0), 250);
    // Only 256 - 250 = 6 bytes remain, so a large request comes back short; the next read returns
    // 0 for the end of the file, not an error.
    EXPECT_EQ(PlatformRead(fd, buf, sizeof buf), 6);
    EXPECT_EQ(PlatformRead(fd, buf, sizeof buf), 0);
    EXPECT_EQ(PlatformSeek(fd, -1, 0), -1);
    EXPECT_EQ(PlatformSeek(fd, 0, 2), 256);
    EXPECT_EQ(PlatformSeek(fd, 0, 7), -1);
    std::int32_t packed = 0;
    SetFileTime(path, "2010-05-06 07:08:10");
    // The time is read through the descriptor, which sees the change made by path after the file
    // was opened.
    ASSERT_TRUE(PlatformFileTime(fd, packed));
    EXPECT_EQ(packed, static_cast<std::int32_t>((30u << 25) | (5u << 21) | (6u << 16) | (7u << 11) | (8u << 5) | 5u));
    EXPECT_TRUE(PlatformClose(fd));
    EXPECT_FALSE(PlatformClose(fd));   // already closed

    EXPECT_EQ(PlatformOpenRead(dir), -1);   // a folder is not opened as a file
    EXPECT_EQ(PlatformOpenRead(dir + "missing"), -1);
    // A named pipe without a writer would block the open, and a device
    // reads without end: neither is a file to read.
    ASSERT_EQ(mkfifo((dir + "pipe").c_str(), 0600), 0);
    EXPECT_EQ(PlatformOpenRead(dir + "pipe"), -1);
    EXPECT_EQ(PlatformOpenRead("/dev/zero"), -1);
    EXPECT_TRUE(PlatformRename(path, dir + "moved.bin"));
    EXPECT_FALSE(PlatformDelete(path));
    EXPECT_TRUE(PlatformDelete(dir + "moved.bin"));
    EXPECT_FALSE(PlatformErrorText().empty());
}

TEST_F(FindFilesTest, RenameWithoutReplaceLeavesATakenNameAlone) {
    WriteFileBytes(dir + "new", "new list");
    WriteFileBytes(dir + "taken", "a list of its own");
    EXPECT_FALSE(PlatformRenameNoReplace(dir + "new", dir + "taken"));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(ReadFileBytes(dir + "taken"), "a list of its own");
    EXPECT_EQ(ReadFileBytes(dir + "new"), "new list");
    EXPECT_TRUE(PlatformRenameNoReplace(dir + "new", dir + "free"));
    EXPECT_EQ(ReadFileBytes(dir + "free"), "new list");
    // A successful rename also removes the old name, so the file is moved and not left under two
    // names.
    EXPECT_FALSE(PlatformFileIdentity(dir + "new").Exists);
}

TEST_F(FindFilesTest, IdentityTellsAReplacedFileOfTheSameNameSizeAndTime) {
    std::string path = dir + "NODELIST.001";
    WriteFileBytes(path, "Zone,1\r\n");
    SetFileTime(path, "2010-05-06 07:08:10");
    FileIdentity first = PlatformFileIdentity(path);
    EXPECT_TRUE(first.Exists);
    EXPECT_EQ(first.Size, 8);
    EXPECT_EQ(PlatformFileIdentity(path), first);

    int fd = PlatformOpenRead(path);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(PlatformFileSize(fd), 8);
    EXPECT_TRUE(PlatformClose(fd));
    EXPECT_EQ(PlatformFileSize(-1), -1);

    // Another file put in its place, same bytes and time: another file.
    WriteFileBytes(dir + "other", "Zone,1\r\n");
    SetFileTime(dir + "other", "2010-05-06 07:08:10");
    ASSERT_TRUE(PlatformRename(dir + "other", path));
    // Both files existed side by side before the rename, so the system could not give them the
    // same file number. That tells them apart when name, size and time agree.
    FileIdentity second = PlatformFileIdentity(path);
    EXPECT_TRUE(second.Exists);
    EXPECT_NE(second, first);

    EXPECT_FALSE(PlatformFileIdentity(dir + "missing").Exists);
    EXPECT_TRUE(PlatformDirectoryWritable(dir));
    EXPECT_FALSE(PlatformDirectoryWritable(dir + "missing/"));
}

TEST(PlatformWriteAll, FullDiskIsAnError) {
    // On Linux this device opens normally and fails each write with "no space left", which
    // exercises the error path without filling a disk.
    int fd = PlatformCreate("/dev/full");
    if (fd < 0) GTEST_SKIP() << "no /dev/full";
    EXPECT_FALSE(PlatformWriteAll(fd, "abc", 3));
    PlatformClose(fd);
}

TEST(Executable, PathAndEnvironment) {
    std::string path = ExecutablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path[0], '/');
    // Tied to the name of the built test program; renaming that target means changing this string.
    EXPECT_EQ(std::filesystem::path(path).filename(), "test_platform_files");
    setenv("ORBLEX_TEST_VALUE", "a b/c", 1);
    EXPECT_EQ(EnvironmentValue("ORBLEX_TEST_VALUE"), "a b/c");
    unsetenv("ORBLEX_TEST_VALUE");
    EXPECT_EQ(EnvironmentValue("ORBLEX_TEST_VALUE"), "");
}

}  // namespace
