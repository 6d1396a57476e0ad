/*
 * Checks how a configured nodelist path becomes the file to use. The small helpers that split a
 * path and recognise a numbered ending are tested first, on plain strings. The fixtures then write
 * files with chosen contents and times into a temporary folder, store a pattern in the shared
 * configuration and ask ResolveNodelist for the answer. Together the cases fix the ranking: the
 * date in a list's first line, then the modification time, then the search order.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "nodelist/config.h"
#include "nodelist/resolve.h"
#include "tests/support/test_support.h"

using namespace orblex;

namespace {

// The two parts are a pure split: joined again they give the path back, which the loop checks for
// each case. Callers can therefore put a found name behind the directory part without adding a
// slash.
TEST(PathParts, SplitAtTheLastSlashBeforeTheLastCharacter) {
    struct Case {
        std::string path, directory, fileName;
    };
    const Case cases[] = {
        {"/nl/NODELIST.*", "/nl/", "NODELIST.*"},
        {"nl/NODELIST.123", "nl/", "NODELIST.123"},
        {"NODELIST.*", "", "NODELIST.*"},
        {"", "", ""},
        // The last character is never tested: a trailing "/" keeps the last
        // directory in the file-name part.
        {"/fido/nl/", "/fido/", "nl/"},
        {"nl/", "", "nl/"},
        {"/", "", "/"},
        {"/x", "/", "x"},
        {"a//b", "a//", "b"},
        // ":" and "\" are ordinary characters here.
        {"C:", "", "C:"},
        {"C:\\NL\\NODELIST.*", "", "C:\\NL\\NODELIST.*"},
        {"C:NODELIST.*", "", "C:NODELIST.*"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DirectoryPart(c.path), c.directory) << c.path;
        EXPECT_EQ(FileNamePart(c.path), c.fileName) << c.path;
        EXPECT_EQ(DirectoryPart(c.path) + FileNamePart(c.path), c.path);
    }
}

// Just the last three characters are read, as a number with optional leading spaces, then a sign
// or a "$" for hexadecimal. "NODE-12" is read as "-12" and passes, while "NODE1-2" is read as
// "1-2" and fails. Spaces after the digits, a sign or "$" without digits, and an empty name fail
// too. A shorter name is read whole, so "7" passes.
TEST(NameEndsInNumber, LastThreeCharacters) {
    const std::pair<const char*, bool> cases[] = {
        {"NODELIST.123", true}, {"NODELIST.003", true}, {"NODELIST.TXT", false},
        {"NODE-12", true},      {"NODE+12", true},      {"NODE$1F", true},
        {"NODE$a0", true},      {"NODE$Ff", true},      {"12", true},
        {"7", true},            {"NODE1-2", false},     {"NODE.$", false},
        {"$", false},           {"-", false},           {"+", false},
        {"", false},            {"NODE. 12", true},     {"N  7", true},
        {"NODE  -", false},     {"NODE$1G", false},     {"NODE.1A", false},
        {"NODE+-1", false},     {"NODE12 ", false},     {"NODE$ 1", false},
        {"NODE--1", false},     {"   ", false},         {"NL.Z12", false},
    };
    for (const auto& [name, numbered] : cases) EXPECT_EQ(NameEndsInNumber(name), numbered) << '"' << name << '"';
}

// Gives each test a temporary folder and puts the nodelist settings back afterwards. Config() is
// one object for the process, so patterns left in it would reach later tests.
class Resolve : public ::testing::Test {
protected:
    void SetUp() override {
        dir = MakeTempDir("resolve");
        saved = Config().NodelistConfig;
    }
    void TearDown() override { Config().NodelistConfig = saved; }

    // The content is no first line of a nodelist, so files made here are ranked by their time.
    // Names are put straight behind dir, which has to end in a slash.
    void File(const std::string& name, const std::string& time) {
        WriteFileBytes(dir + name, "x\r\n");
        // The time is set after the write, because writing a file changes its modification time.
        SetFileTime(dir + name, time);
    }
    // Configures the pattern as nodelist 1 and resolves it.
    std::string ResolvePath(const std::string& path) {
        // Positions count from 1, so the pattern goes into entry 1 and the same number is passed
        // to ResolveNodelist.
        Config().NodelistConfig.NodelistSpecs[1] = path;
        Config().NodelistConfig.NodelistCount = 1;
        return ResolveNodelist(Config(), 1);
    }

    std::string dir;
    NodelistConfigRecord saved;
};

TEST_F(Resolve, NewestNumberedFileWins) {
    File("NODELIST.116", "2020-01-05 12:00:00");
    File("NODELIST.123", "2020-02-05 12:00:00");
    File("NODELIST.TXT", "2020-03-05 12:00:00");   // newest, but not numbered
    EXPECT_EQ(ResolvePath(dir + "NODELIST.*"), dir + "NODELIST.123");
}

TEST_F(Resolve, ATemporaryIsNeverTakenForTheNewestIssue) {
    // Half-written lists that a killed command left, newer than the list:
    // the form earlier versions gave ends in digits, today's is hidden.
    File("NODELIST.002", "2020-01-05 12:00:00");
    // The last three characters are "189", so the ending alone would pass as a number, and the
    // file is newer than the list. It must be ruled out by the rest of its name.
    File("NODELIST.003.qn6189", "2020-01-06 12:00:00");
    File(".NODELIST.003.qn6189", "2020-01-07 12:00:00");
    EXPECT_EQ(ResolvePath(dir + "NODELIST.*"), dir + "NODELIST.002");
    // The pattern "*" would also cover the name with the leading dot, which "NODELIST.*" cannot
    // match.
    EXPECT_EQ(ResolvePath(dir + "*"), dir + "NODELIST.002");
}

TEST_F(Resolve, SmallerNumberCanBeTheNewerIssue) {
    File("NODELIST.362", "1996-12-27 12:00:00");
    File("NODELIST.003", "1997-01-03 12:00:00");
    // Newest of the three and numbered, but outside the pattern, so it must not be considered.
    File("NODEDIFF.003", "1997-01-04 12:00:00");
    EXPECT_EQ(ResolvePath(dir + "NODELIST.*"), dir + "NODELIST.003");
}

// NODELIST.200 is written first and has the higher number, yet 100 is expected: with equal times
// neither the order of creation nor the number decides, but the place in the search.
TEST_F(Resolve, EqualStampsKeepTheFirstInSearchOrder) {
    File("NODELIST.200", "2021-06-01 12:00:00");
    File("NODELIST.100", "2021-06-01 12:00:00");
    EXPECT_EQ(ResolvePath(dir + "NODELIST.*"), dir + "NODELIST.100");
}

// Giving the pattern back covers three situations: matches without a numbered ending, no match,
// and a folder that does not exist. A caller can thus receive a path that still holds a wildcard
// and has to expect that it names no file.
TEST_F(Resolve, NoQualifyingMatchGivesThePathBack) {
    File("NODELIST.TXT", "2020-01-05 12:00:00");
    File("NODELIST.BAK", "2020-01-06 12:00:00");
    EXPECT_EQ(ResolvePath(dir + "NODELIST.*"), dir + "NODELIST.*");
    EXPECT_EQ(ResolvePath(dir + "OTHER.*"), dir + "OTHER.*");
    EXPECT_EQ(ResolvePath(dir + "missing/NODELIST.*"), dir + "missing/NODELIST.*");
}

TEST_F(Resolve, WithoutWildcardsThePathIsReturnedUnchanged) {
    File("NODELIST.116", "2020-01-05 12:00:00");
    EXPECT_EQ(ResolvePath(dir + "NODELIST.999"), dir + "NODELIST.999");   // not tested for existence
    EXPECT_EQ(ResolvePath(dir + "NODELIST.116"), dir + "NODELIST.116");
    EXPECT_EQ(ResolvePath(""), "");
}

TEST_F(Resolve, BarePatternGivesABareName) {
    File("NODELIST.123", "2020-02-05 12:00:00");
    std::string cwd = std::filesystem::current_path().string();
    // A pattern without a directory is searched in the working directory. That directory belongs
    // to the whole process, so it is changed back before the result is compared.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    std::string result = ResolvePath("NODELIST.*");
    ASSERT_EQ(chdir(cwd.c_str()), 0);
    EXPECT_EQ(result, "NODELIST.123");
}

TEST_F(Resolve, PatternLettersMatchAnyCaseAndQuestionMarks) {
    File("NODELIST.123", "2020-02-05 12:00:00");
    File("NODELIST.133", "2020-02-01 12:00:00");
    File("NODELIST.124", "2020-03-01 12:00:00");
    // The "?" stands for one character, so 123 and 133 match and the newer of them wins.
    // NODELIST.124 is newer than both but ends in 4, and it is found by the wider pattern below.
    EXPECT_EQ(ResolvePath(dir + "nodelist.1?3"), dir + "NODELIST.123");
    EXPECT_EQ(ResolvePath(dir + "NodeList.*"), dir + "NODELIST.124");
}

// Repeats part of the NameEndsInNumber table with real files. The file under test is five months
// newer than old.001, so it wins if its ending counts as a number, and otherwise old.001 is
// returned.
TEST_F(Resolve, NumberedEndingsThroughTheSearch) {
    const std::pair<const char*, bool> names[] = {
        {"NL-12", true}, {"NL+12", true}, {"NL$1F", true}, {"NL$a0", true}, {"12", true},
        {"NL1-2", false}, {"NL.$", false}, {"+", false}, {"-", false},
    };
    int k = 0;
    for (const auto& [name, numbered] : names) {
        // In a folder of its own, beside an older plainly numbered issue.
        std::string sub = "case" + std::to_string(k++) + "/";
        std::filesystem::create_directory(dir + sub);
        File(sub + "old.001", "2020-01-01 12:00:00");
        File(sub + name, "2020-06-01 12:00:00");
        std::string expected = dir + sub + (numbered ? name : "old.001");
        EXPECT_EQ(ResolvePath(dir + sub + "*"), expected) << name;
    }
}

TEST_F(Resolve, StampWithTheTopBitSetIsNeverChosen) {
    File("NODELIST.001", "2020-01-01 12:00:00");
    File("NODELIST.002", "2050-01-01 12:00:00");   // year 2044 and later read as negative
    EXPECT_EQ(ResolvePath(dir + "NODELIST.*"), dir + "NODELIST.001");
    std::filesystem::remove(dir + "NODELIST.001");
    // With the 2050 file alone in the folder the pattern comes back, so such a file is not even
    // taken as a last resort.
    EXPECT_EQ(ResolvePath(dir + "NODELIST.*"), dir + "NODELIST.*");
}

TEST_F(Resolve, OnlyVisibleRegularFilesAreFound) {
    File("A.100", "2020-01-01 12:00:00");
    std::filesystem::create_directory(dir + "B.200");
    // The folder gets a numbered name and a later time than A.100, so that being a folder is the
    // one thing that rules it out.
    SetFileTime(dir + "B.200", "2020-05-01 12:00:00");
    File(".C.300", "2020-05-01 12:00:00");
    EXPECT_EQ(ResolvePath(dir + "*"), dir + "A.100");
    // A link to a file counts as that file, with the file's time; links to
    // folders and dangling links are no files.
    File("target.txt", "2020-04-01 12:00:00");
    // target.txt has no numbered ending and cannot be chosen under its own name, but the link
    // D.400 can. Its target is dated April, which puts it ahead of E.500 from March.
    std::filesystem::create_symlink(dir + "target.txt", dir + "D.400");
    std::filesystem::create_directory_symlink(dir + "B.200", dir + "F.600");
    std::filesystem::create_symlink(dir + "nowhere", dir + "G.700");
    File("E.500", "2020-03-01 12:00:00");
    EXPECT_EQ(ResolvePath(dir + "*"), dir + "D.400");
}

TEST_F(Resolve, DeepFoldersGiveTheWholeNameOfTheNewestIssue) {
    // Three folders of 200 characters: the configured path and the name are far past
    // any fixed length, and each is returned whole.
    std::string deep = std::string(200, 'a') + "/" + std::string(200, 'b') + "/" + std::string(200, 'c') + "/";
    // Each folder name stays below the usual limit of 255 bytes for a single name. It is the path
    // that grows long: the three folders with their slashes add 603 characters.
    std::filesystem::create_directories(dir + deep);
    File(deep + "NODELIST.116", "2020-01-05 12:00:00");
    File(deep + "NODELIST.123", "2020-02-05 12:00:00");
    EXPECT_EQ(ResolvePath(dir + deep + "NODELIST.*"), dir + deep + "NODELIST.123");
    EXPECT_EQ(ResolvePath(dir + deep + "NODELIST.116"), dir + deep + "NODELIST.116");
    EXPECT_EQ(ResolvePath(dir + deep + "OTHER.*"), dir + deep + "OTHER.*");
}

TEST_F(Resolve, NewIssueIsPickedUpAtTheNextCall) {
    File("NODELIST.116", "2020-01-05 12:00:00");
    EXPECT_EQ(ResolvePath(dir + "NODELIST.*"), dir + "NODELIST.116");
    File("NODELIST.123", "2020-02-05 12:00:00");
    // Calls ResolveNodelist directly, with the configuration left as it was. The folder is the one
    // thing that changed, so a remembered answer from the first call would fail here.
    EXPECT_EQ(ResolveNodelist(Config(), 1), dir + "NODELIST.123");
}

// Entries 1 to 10 return their own text, and positions 0, 11 and 255 return an empty string
// instead of failing. The texts hold no wildcard, so no files are needed.
TEST_F(Resolve, PositionsOutsideTheConfiguredOnesGiveNothing) {
    for (int p = 1; p <= 10; ++p) Config().NodelistConfig.NodelistSpecs[p] = "list" + std::to_string(p);
    Config().NodelistConfig.NodelistCount = 10;
    for (int p = 1; p <= 10; ++p) EXPECT_EQ(ResolveNodelist(Config(), static_cast<std::uint8_t>(p)), "list" + std::to_string(p));
    for (int p : {0, 11, 255}) EXPECT_EQ(ResolveNodelist(Config(), static_cast<std::uint8_t>(p)), "") << p;
    // The count is still 10, yet the entry at 255 is returned once it has a text: the answer
    // depends on the entry and not on the count. 255 is also the largest position a std::uint8_t
    // can carry.
    Config().NodelistConfig.NodelistSpecs[255] = "list255";
    EXPECT_EQ(ResolveNodelist(Config(), 255), "list255");
}

// The issue in use is the newest issue by the first line's date and day
// number, however the files' times stand.
class ResolveIssue : public Resolve {
protected:
    // Writes a small nodelist whose first line carries the given date and day number. The two
    // should agree, as in the cases below: April 25, 2014 is day 31 + 28 + 31 + 25 = 115.
    void Issue(const std::string& name, const std::string& date, int day, const std::string& time) {
        // Room for three digits and the closing zero, so day 3 becomes "003".
        char number[4];
        std::snprintf(number, sizeof number, "%03d", day);
        WriteFileBytes(dir + name, ";A FidoNet Nodelist for " + date + " -- Day number " + number + " : 12345\r\n"
                                   ";\r\nZone,2,Europe,,,,300\r\n");
        SetFileTime(dir + name, time);
    }
};

TEST_F(ResolveIssue, TwoIssuesOfOneStampGiveTheNewerOne) {
    // Copied within the same two seconds (a restore, a checkout): the
    // older issue comes first in the search.
    Issue("NODELIST.115", "Friday, April 25, 2014", 115, "2026-01-02 10:00:00");
    Issue("NODELIST.122", "Friday, May 2, 2014", 122, "2026-01-02 10:00:00");
    // The rule for equal times would give 115, the first in the search, so this result has to come
    // from reading the first lines.
    EXPECT_EQ(ResolvePath(dir + "NODELIST.*"), dir + "NODELIST.122");
}

TEST_F(ResolveIssue, TheFirstLineOutweighsTheModificationTime) {
    Issue("NODELIST.115", "Friday, April 25, 2014", 115, "2026-03-01 10:00:00");   // touched last
    Issue("NODELIST.122", "Friday, May 2, 2014", 122, "2026-01-02 10:00:00");
    EXPECT_EQ(ResolvePath(dir + "NODELIST.*"), dir + "NODELIST.122");
}

TEST_F(ResolveIssue, AcrossAChangeOfYear) {
    // The December issue has both the higher day number and the later file time. The year in the
    // date is what makes day 3 of 1997 the newer issue.
    Issue("NODELIST.362", "Friday, December 27, 1996", 362, "2026-01-02 10:00:06");
    Issue("NODELIST.003", "Friday, January 3, 1997", 3, "2026-01-02 10:00:00");
    EXPECT_EQ(ResolvePath(dir + "NODELIST.*"), dir + "NODELIST.003");
}

TEST_F(ResolveIssue, AFileWithoutTheLineComesAfterEveryIssue) {
    Issue("NODELIST.122", "Friday, May 2, 2014", 122, "2026-01-02 10:00:00");
    File("NODELIST.999", "2026-06-01 10:00:00");   // no first line of a list, newer
    // NODELIST.999 has the later time and the higher number and still loses, since times are
    // compared just between files that the first lines leave equal.
    EXPECT_EQ(ResolvePath(dir + "NODELIST.*"), dir + "NODELIST.122");
}

// Date and day number are the same in both files, so the modification time decides, here by one
// day.
TEST_F(ResolveIssue, OneIssueTwiceGoesByTheTime) {
    Issue("NODELIST.122", "Friday, May 2, 2014", 122, "2026-01-02 10:00:00");
    Issue("COPY.122", "Friday, May 2, 2014", 122, "2026-01-03 10:00:00");
    EXPECT_EQ(ResolvePath(dir + "*.122"), dir + "COPY.122");
}

// Without first lines to tell them apart, two files whose stamps agree to
// the two seconds the stamp keeps go by the time to the nanosecond.
TEST_F(Resolve, WithinOneStampTheLaterFileWins) {
    File("NODELIST.200", "2021-06-01 12:00:00");
    File("NODELIST.100", "2021-06-01 12:00:00");
    // Half a second after 12:00:00 falls within the same two-second stamp. If the stamps alone
    // were compared, NODELIST.100 would win as the first in the search.
    std::filesystem::last_write_time(dir + "NODELIST.200", std::filesystem::last_write_time(dir + "NODELIST.100") +
                                                               std::chrono::milliseconds(500));
    EXPECT_EQ(ResolvePath(dir + "NODELIST.*"), dir + "NODELIST.200");
}

}  // namespace
