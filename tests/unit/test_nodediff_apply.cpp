// A NODEDIFF applied to its list: the commands at the start, in the middle
// and at the end of a list of our own; every way it can fail, each leaving
// the folder as it was; the same diffs inside a zip; the command line and
// the command; with the shared lists, the 1996 diff turning one issue into
// the next.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <optional>
#include <set>
#include <random>
#include <string>
#include <vector>

#include "nodediff/apply.h"
#include "nodediff/diff_file.h"
#include "nodediff/find_base.h"
#include "nodelist/config.h"
#include "nodelist/resolve.h"
#include "platform/files.h"
#include "platform/temporary_files.h"
#include "tests/support/test_home.h"
#include "tests/unit/test_nodediff_support.h"
#include "text/case_map.h"
#include "text/crc16.h"

using namespace orblex;
using namespace nodediff_support;

namespace {

// ---------------------------------------------------------------------------
// The commands.

struct GoodCase {
    // Shown through SCOPED_TRACE together with the form, so a failure inside the loop names its
    // case.
    const char* what;
    // Two entries are placeholders. "#" becomes the base's first line, which a diff has to open
    // with, and "@" becomes the first line of the new list with its CRC worked out from the body
    // given to DiffLines. The bad cases also use "@!", which gives that line with a CRC one too
    // high.
    std::vector<std::string> diff;   // see DiffLines
    // The first line is left out because its CRC depends on these lines; CheckGoodCases builds it
    // with HeaderFor and puts it in front.
    std::vector<std::string> body;   // the new list after its first line
};

// The base has 9 lines, its first line and B(1) to B(8), and the copies and deletes of a good diff
// must use up exactly those 9. In the middle case D1, C3, D2 and C3 give 1 + 3 + 2 + 3 = 9; the
// added lines do not count towards the base. Keep that sum when adding a case, or the apply ends
// in PastBase.
const std::vector<GoodCase>& GoodCases() {
    // Built on the first call and kept, so the tests of the four forms share one table.
    static const std::vector<GoodCase> cases = {
        {"the first line replaced, the rest copied",
         {"#", "D1", "A1", "@", "C8"},
         {B(1), B(2), B(3), B(4), B(5), B(6), B(7), B(8)}},
        {"add at the start, before the old first line goes",
         {"#", "A2", "@", ";A a new first comment", "D1", "C8"},
         {";A a new first comment", B(1), B(2), B(3), B(4), B(5), B(6), B(7), B(8)}},
        {"delete at the start",
         {"#", "D3", "A1", "@", "C6"},
         {B(3), B(4), B(5), B(6), B(7), B(8)}},
        {"copy, delete and add in the middle",
         {"#", "D1", "A1", "@", "C3", "D2", "A2", ",3,North_Three,Here,Gil_Gee,-Unpublished-,300,XA",
          ",4,North_Four,Here,Hal_Aitch,-Unpublished-,300,XA", "C3"},
         {B(1), B(2), B(3), ",3,North_Three,Here,Gil_Gee,-Unpublished-,300,XA",
          ",4,North_Four,Here,Hal_Aitch,-Unpublished-,300,XA", B(6), B(7), B(8)}},
        {"delete at the end",
         {"#", "D1", "A1", "@", "C6", "D2"},
         {B(1), B(2), B(3), B(4), B(5), B(6)}},
        {"add at the end",
         {"#", "D1", "A1", "@", "C8", "A2", ",2,South_Two,There,Ivy_Eye,-Unpublished-,300,XA", ";E really the end"},
         {B(1), B(2), B(3), B(4), B(5), B(6), B(7), B(8), ",2,South_Two,There,Ivy_Eye,-Unpublished-,300,XA",
          ";E really the end"}},
        {"blanks around the counts, blank lines after the last command",
         {"#", "D 1", "A1 ", "@", "C\t8", "", "  "},
         {B(1), B(2), B(3), B(4), B(5), B(6), B(7), B(8)}},
        {"added lines that look like commands are lines",
         {"#", "D1", "A3", "@", "C5", "D2", "C8"},
         {"C5", "D2", B(1), B(2), B(3), B(4), B(5), B(6), B(7), B(8)}},
        {"counts of zero do nothing",
         {"#", "D1", "A0", "A1", "@", "C0", "D0", "C8"},
         {B(1), B(2), B(3), B(4), B(5), B(6), B(7), B(8)}},
    };
    return cases;
}

// Runs the whole table in one form of the files. The expected result does not depend on the form:
// the list made has CR LF and the same CRC whether the base and diff came with line feeds alone,
// an end-of-file mark or in a zip. It returns void because ASSERT_EQ needs that; a failed
// ASSERT_EQ leaves this function, so the cases after it are not run.
void CheckGoodCases(Nodediff& t, Form form) {
    int n = 0;
    for (const GoodCase& c : GoodCases()) {
        SCOPED_TRACE(std::string(c.what) + ", " + FormName(form));
        // A folder per case, numbered by n, since a NODELIST.068 left by one case would count as
        // an existing output in the next.
        Fixture f = MakeFixture(t.Dir("good" + std::to_string(++n)), DiffLines(c.diff, c.body), form);
        std::set<std::string> before = Listing(f.dir);
        AppliedList made;
        std::string problem;
        ASSERT_EQ(Apply(f, made, problem), ApplyFault::None) << problem;
        // The first line's CRC comes from c.body, the same lines DiffLines was given, so the line
        // expected here equals the one the diff adds.
        std::vector<std::string> expected{HeaderFor(NewStem, c.body)};
        expected.insert(expected.end(), c.body.begin(), c.body.end());
        EXPECT_EQ(made.OutputPath, f.output);
        EXPECT_EQ(ReadFileBytes(f.output), Crlf(expected));
        // The first line counts too: eight body lines make a list of 9.
        EXPECT_EQ(made.Lines, expected.size());
        // The CRC runs over the lines after the first, with their CR LF. The first line is left
        // out because it carries the number itself.
        EXPECT_EQ(made.Crc, Crc16Reference(0, Crlf(c.body)));
        EXPECT_TRUE(made.CrcChecked);
        EXPECT_FALSE(made.AlreadyThere);
        EXPECT_EQ(ReadFileBytes(f.base), f.baseBytes);
        // The new list is the one name that may appear. Comparing whole listings also catches a
        // temporary file left beside it.
        before.insert("NODELIST.068");
        EXPECT_EQ(Listing(f.dir), before);
        EXPECT_EQ(TemporaryFileCount(), 0);
    }
}

TEST_F(Nodediff, CommandsAtTheStartMiddleAndEnd) { CheckGoodCases(*this, Form::CrLf); }
TEST_F(Nodediff, ListAndDiffWithLineFeedsAloneGiveCrLf) { CheckGoodCases(*this, Form::LfAlone); }
// The mark must end the text without becoming a line of its own; counted as one, it would leave a
// line of the base over after the last command.
TEST_F(Nodediff, EndOfFileMarksEndTheListAndTheDiff) { CheckGoodCases(*this, Form::EofMark); }
TEST_F(Nodediff, TheSameDiffsInsideAZip) { CheckGoodCases(*this, Form::Zip); }

// ---------------------------------------------------------------------------
// Faults: each one reported, nothing written, the base as it was.

struct BadCase {
    // Names the case in the trace, as in GoodCase.
    const char* what;
    std::vector<std::string> diff;
    ApplyFault fault;
    const char* says;
};


// Applies each broken diff to the same 9-line base. The PastBase cases are sums that miss 9: D1,
// C7 and D2 ask for 10 lines, while D1 and C6 use 7 and leave 2. D9 uses up the base exactly but
// gives no line, so it counts as Malformed instead. The checks in the loop are EXPECTs, so one
// wrong case does not hide the ones after it.
void CheckBadCases(Nodediff& t, Form form) {
    const BadCase cases[] = {
        {"an unknown command letter", {"#", "D1", "A1", "@", "X8"}, ApplyFault::Malformed,
         "line 5 of the diff is not a command (A, C or D and a count): \"X8\""},
        {"a command in lower case", {"#", "D1", "A1", "@", "c8"}, ApplyFault::Malformed, "line 5 of the diff"},
        {"a command without its count", {"#", "D1", "A1", "@", "C"}, ApplyFault::Malformed, "\"C\""},
        {"a negative count", {"#", "D1", "A1", "@", "C-8"}, ApplyFault::Malformed, "\"C-8\""},
        {"words after the count", {"#", "D1", "A1", "@", "C8 lines"}, ApplyFault::Malformed, "\"C8 lines\""},
        {"a count of ten digits", {"#", "D1", "A1", "@", "C0000000008"}, ApplyFault::Malformed, "\"C0000000008\""},
        {"a blank line between commands", {"#", "D1", "A1", "@", "", "C8"}, ApplyFault::Malformed,
         "line 5 of the diff is blank where a command belongs"},
        {"the diff ends inside an add", {"#", "D1", "A1", "@", "C8", "A3", ";A one"}, ApplyFault::Malformed,
         "the diff ends inside the A3 on its line 6, after 1 of its lines"},
        {"a diff of its first line alone", {"#"}, ApplyFault::PastBase,
         "the diff ends after line 0 of the base, 9 lines before its end"},
        {"a diff that deletes every line", {"#", "D9"}, ApplyFault::Malformed, "makes an empty list from"},
        {"a copy past the base", {"#", "D1", "A1", "@", "C9"}, ApplyFault::PastBase,
         "the C9 on line 5 of the diff runs past the end of the base, which has 9 lines"},
        {"a delete past the base", {"#", "D1", "A1", "@", "C7", "D2"}, ApplyFault::PastBase,
         "the D2 on line 6 of the diff runs past the end of the base, which has 9 lines"},
        {"lines of the base left over", {"#", "D1", "A1", "@", "C6"}, ApplyFault::PastBase,
         "the diff ends after line 7 of the base, 2 lines before its end"},
        {"a first line that is not the base's", {BaseStem + " : 1", "D1", "A1", "@", "C8"}, ApplyFault::NoBase,
         "does not begin with the first line of"},
        {"a CRC that does not match", {"#", "D1", "A1", "@!", "C8"}, ApplyFault::CrcMismatch, "has the CRC "},
    };
    int n = 0;
    for (const BadCase& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", " + FormName(form));
        // The new first line's CRC is made for Body8 even where the diff would give other lines.
        // Those cases expect their own fault, so the command or length fault has to be reported
        // ahead of a CRC mismatch.
        Fixture f = MakeFixture(t.Dir("bad" + std::to_string(++n)), DiffLines(c.diff, Body8), form);
        std::set<std::string> before = Listing(f.dir);
        AppliedList made;
        std::string problem;
        EXPECT_EQ(Apply(f, made, problem), c.fault) << problem;
        EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
        EXPECT_EQ(ReadFileBytes(f.base), f.baseBytes);
        // The listing must be unchanged, so a partly written list may not stay under its final
        // name or a temporary one.
        EXPECT_EQ(Listing(f.dir), before);
        EXPECT_EQ(TemporaryFileCount(), 0);
    }
}

TEST_F(Nodediff, EachFaultIsReportedAndLeavesNothingBehind) { CheckBadCases(*this, Form::CrLf); }
// The same table again from a zip: the messages must still count lines within the diff's text, not
// within the archive.
TEST_F(Nodediff, EachFaultInsideAZipLikewise) { CheckBadCases(*this, Form::Zip); }

// The message gives the CRC worked out from the lines first and the one on the first line second;
// swapped, the two would send a reader after the wrong number.
TEST_F(Nodediff, TheCrcMismatchNamesBothNumbers) {
    Fixture f = MakeFixture(Dir("crc"), DiffLines({"#", "D1", "A1", "@!", "C8"}, Body8), Form::CrLf);
    AppliedList made;
    std::string problem;
    ASSERT_EQ(Apply(f, made, problem), ApplyFault::CrcMismatch);
    // "@!" puts this number plus one on the first line. The cast back to 16 bits in the expected
    // text makes 65535 wrap to 0 instead of becoming 65536.
    std::uint16_t right = Crc16Reference(0, Crlf(Body8));
    EXPECT_NE(problem.find("has the CRC " + std::to_string(right) + ", but its first line gives " +
                           std::to_string(static_cast<std::uint16_t>(right + 1))),
              std::string::npos)
        << problem;
}

TEST_F(Nodediff, AListWithoutACrcOnItsFirstLineIsWrittenUnchecked) {
    std::vector<std::string> diff = DiffLines({"#", "D1", "A1", "@", "C8"}, Body8);
    // Index 3 is the line that A1 adds, after the base's first line, D1 and A1. It now has neither
    // a CRC nor a day number, so nothing can be checked and the output's number has to come from
    // the diff's name.
    diff[3] = ";A Testnet Nodelist, no day number";
    Fixture f = MakeFixture(Dir("nocrc"), diff, Form::CrLf);
    AppliedList made;
    std::string problem;
    ASSERT_EQ(Apply(f, made, problem), ApplyFault::None) << problem;
    // The apply succeeds all the same; this flag is how a caller learns that no CRC was compared.
    EXPECT_FALSE(made.CrcChecked);
    std::vector<std::string> expected{diff[3]};
    expected.insert(expected.end(), Body8.begin(), Body8.end());
    EXPECT_EQ(ReadFileBytes(f.output), Crlf(expected));
}

// The new list's number is the day number of its first line, whatever the
// diff is called: the names it arrives under, and names whose digits say
// another week.
TEST_F(Nodediff, TheNewListsNumberComesFromTheDiffNotItsName) {
    // The same lines MakeFixture is given below, kept as text so they can be written again under
    // another name or packed into a zip.
    std::string text = Crlf(DiffLines({"#", "D1", "A1", "@", "C8"}, Body8));
    struct Case {
        const char* name;
        bool zipped;
    } cases[] = {
        {"nodediff.txt", false}, {"testnet.d68", false}, {"NODEDIFF.A68", false}, {"NODEDIFF.099", false},
        {"NODEDIFF", false},     {"NODEDIFF.Z68", true}, {"NODEDIFF.R12", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f = MakeFixture(Dir("named" + std::to_string(++n)), DiffLines({"#", "D1", "A1", "@", "C8"}, Body8),
                                Form::CrLf);
        // The fixture wrote its diff as NODEDIFF.068, whose digits would give the right answer by
        // themselves. It is removed so that the folder holds the diff under the tested name alone.
        std::filesystem::remove(f.diffPath);
        f.diffPath = f.dir + c.name;
        // In a zip, the member's own name says another week too.
        WriteFileBytes(f.diffPath, c.zipped ? ZipOf({{"NODEDIFF.001", text}}) : text);
        AppliedList made;
        std::string problem;
        ASSERT_EQ(Apply(f, made, problem), ApplyFault::None) << problem;
        // The output is NODELIST.068 even for NODEDIFF.099, because the day number in the added
        // first line wins over the digits of the name.
        EXPECT_EQ(made.OutputPath, f.output);
        EXPECT_TRUE(PlatformIsRegularFile(f.output));
    }
}

// IssueOfDiff gets the diff's text and no base, so it can know the new first line just in two
// cases: the diff adds it, or it copies the base's first line, which the diff itself holds as its
// own first line. D0, A0 and D3 give no line and are stepped over until A2 gives one. With C0, D2,
// C7 the new list would begin with the base's third line, so the result is empty.
TEST(NodediffIssue, TheNewIssueIsTheFirstLineTheDiffGives) {
    struct Case {
        const char* what;
        std::vector<std::string> diff;
        std::string first;    // the new list's first line
        // Three digits, padded with zeros to serve as a file extension: day 3 gives "003".
        std::string number;   // the name's number
        // Year times 1000 plus the day, so that issues sort across a new year: day 68 of 2024
        // gives 2024068 and day 3 of 1997 gives 1997003. Without a day number it holds no value,
        // which differs from zero.
        std::optional<std::uint32_t> order;
    } cases[] = {
        {"the usual form", {"#", "D1", "A1", "@", "C8"}, HeaderFor(NewStem, Body8), "068", 2024068},
        {"deletes and empty adds before it", {"#", "D0", "A0", "D3", "A2", "@", "x", "C6"}, HeaderFor(NewStem, Body8),
         "068", 2024068},
        {"the base's first line copied", {"#", "C9"}, BaseHeader(), "061", 2024061},
        {"a day number below 100", {"#", "D1", "A1", ";A Testnet Nodelist for Friday, January 3, 1997 -- Day number 3 : 1", "C8"},
         ";A Testnet Nodelist for Friday, January 3, 1997 -- Day number 3 : 1", "003", 1997003},
        {"a first line without a day number", {"#", "D1", "A1", ";A a list", "C8"}, ";A a list", "", std::nullopt},
        {"a copy after a delete: a base line the diff does not hold", {"#", "C0", "D2", "C7"}, "", "", std::nullopt},
        {"no command gives a line", {"#", "D9"}, "", "", std::nullopt},
        {"a line that is no command first", {"#", "X1", "@"}, "", "", std::nullopt},
        {"an add cut short", {"#", "D1", "A1"}, "", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The CRC on "@" is made for Body8, though some of these diffs would give other lines.
        // That does no harm, because the issue is read from the first line without applying the
        // diff.
        std::string diff = Crlf(DiffLines(c.diff, Body8));
        DiffIssue issue = IssueOfDiff(diff);
        EXPECT_EQ(issue.FirstLine, c.first);
        EXPECT_EQ(issue.Number, c.number);
        EXPECT_EQ(issue.Order, c.order);
    }
}

// The order of the two sources: the first line's day number, then the digits of the diff's name.
// With neither, the apply must stop instead of inventing a name for the list.
TEST_F(Nodediff, ADiffWithoutADayNumberTakesTheNamesOrWritesNothing) {
    std::vector<std::string> diff = DiffLines({"#", "D1", "A1", "@", "C8"}, Body8);
    diff[3] = ";A Testnet Nodelist, no day number";
    Fixture f = MakeFixture(Dir("noday"), diff, Form::CrLf);
    AppliedList made;
    std::string problem;
    ASSERT_EQ(Apply(f, made, problem), ApplyFault::None) << problem;
    EXPECT_EQ(made.OutputPath, f.output);   // NODEDIFF.068's number

    Fixture g = MakeFixture(Dir("nonumber"), diff, Form::CrLf);
    std::filesystem::rename(g.diffPath, g.dir + "nodediff.txt");
    g.diffPath = g.dir + "nodediff.txt";
    // Taken after the rename, so that the comparison at the end sees just what the apply did.
    std::set<std::string> before = Listing(g.dir);
    EXPECT_EQ(Apply(g, made, problem), ApplyFault::Malformed);
    EXPECT_NE(problem.find("cannot tell the new list's number: its first line \";A Testnet Nodelist, no day number\""
                           " gives no day number, nor does the name nodediff.txt end in one"),
              std::string::npos)
        << problem;
    EXPECT_EQ(Listing(g.dir), before);
}

// Makes a write fail halfway through without a full disk. The limit holds for the whole process,
// so the files are made and the diff is read before it is lowered, and it is raised again before
// the results are checked.
TEST_F(Nodediff, AFileSizeLimitGivesAWriteErrorAndNoFile) {
    Fixture f = MakeFixture(Dir("limit"), DiffLines({"#", "D1", "A1", "@", "C8"}, Body8), Form::CrLf);
    std::set<std::string> before = Listing(f.dir);
    NodediffFile diff;
    std::string problem;
    ASSERT_TRUE(ReadNodediffFile(f.diffPath, diff, problem)) << problem;
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // Lowers the soft limit and keeps the hard one, which lets a process without privileges put
    // the old value back. 100 bytes are too few for the new list. A write past the limit fails
    // with "File too large" only where SIGXFSZ is ignored, blocked or handled; by default that
    // signal ends the process.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    AppliedList made;
    // Called directly instead of through Apply, since the diff was read while files could still be
    // written. Its result is kept, not asserted here, because a failed ASSERT would leave the test
    // with the limit still low.
    ApplyFault fault = ApplyNodediffFile(diff, f.base, made, problem);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    EXPECT_EQ(fault, ApplyFault::Unwritable);
    EXPECT_NE(problem.find("cannot write " + f.output + ": File too large; nothing written"), std::string::npos)
        << problem;
    EXPECT_EQ(ReadFileBytes(f.base), f.baseBytes);
    EXPECT_EQ(Listing(f.dir), before);
    EXPECT_EQ(TemporaryFileCount(), 0);
}

TEST_F(Nodediff, AnOutputNameTakenByAFolderIsNotWritten) {
    Fixture f = MakeFixture(Dir("folder"), DiffLines({"#", "D1", "A1", "@", "C8"}, Body8), Form::CrLf);
    // A folder cannot hold the same list or a different one, so the fault is Unwritable and not
    // ExistsDifferent.
    std::filesystem::create_directory(f.output);
    std::set<std::string> before = Listing(f.dir);
    AppliedList made;
    std::string problem;
    EXPECT_EQ(Apply(f, made, problem), ApplyFault::Unwritable);
    EXPECT_NE(problem.find("cannot write " + f.output), std::string::npos) << problem;
    EXPECT_EQ(Listing(f.dir), before);
    // The listing shows the folder is still there; this shows that nothing was put inside it
    // either, as a move into a folder would do.
    EXPECT_TRUE(std::filesystem::is_empty(f.output));
}

TEST_F(Nodediff, AFifoAtTheOutputNameIsNeverOpened) {
    // Opened for reading, it would wait for a writer that never comes.
    Fixture f = MakeFixture(Dir("fifo"), DiffLines({"#", "D1", "A1", "@", "C8"}, Body8), Form::CrLf);
    ASSERT_EQ(mkfifo(f.output.c_str(), 0600), 0);
    std::set<std::string> before = Listing(f.dir);
    AppliedList made;
    std::string problem;
    EXPECT_EQ(Apply(f, made, problem), ApplyFault::Unwritable);
    EXPECT_NE(problem.find("is not a regular file"), std::string::npos) << problem;
    // The FIFO itself must stay: it is neither replaced by the new list nor removed as a leftover.
    EXPECT_EQ(Listing(f.dir), before);
}

// Nobody writes to this FIFO, so an ordinary blocking open for reading would hang the test. The
// read has to come back with success and no bytes.
TEST_F(Nodediff, AFifoGivenAsTheDiffIsNotWaitedFor) {
    std::string path = home.dir + "NODEDIFF.068";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    NodediffFile read;
    std::string problem;
    EXPECT_TRUE(ReadNodediffFile(path, read, problem)) << problem;
    EXPECT_TRUE(read.Bytes.empty());
}

TEST_F(Nodediff, TheLeftoversOfAKilledApplyGoAndItsOwnNameIsHidden) {
    Fixture f = MakeFixture(Dir("leftovers"), DiffLines({"#", "D1", "A1", "@", "C8"}, Body8), Form::CrLf);
    // Of the list it writes, in both forms; another list's stays.
    WriteFileBytes(f.dir + "NODELIST.068.qn6189", "half a list");
    // The second form of a temporary name, with a dot in front and a random ending; the first has
    // the ending alone. Both hold the full name NODELIST.068, which ties them to the list about to
    // be written.
    WriteFileBytes(f.dir + ".NODELIST.068.Xy12ab", "half a list");
    // Belongs to NODELIST.075, perhaps still being written by another run, so an apply that makes
    // 068 must not touch it.
    WriteFileBytes(f.dir + ".NODELIST.075.Xy12ab", "another");
    std::set<std::string> before = Listing(f.dir);
    AppliedList made;
    std::string problem;
    ASSERT_EQ(Apply(f, made, problem), ApplyFault::None) << problem;
    std::set<std::string> after = Listing(f.dir);
    EXPECT_EQ(after.count("NODELIST.068.qn6189"), 0u);
    EXPECT_EQ(after.count(".NODELIST.068.Xy12ab"), 0u);
    EXPECT_EQ(after.count(".NODELIST.075.Xy12ab"), 1u);
    EXPECT_EQ(after.count("NODELIST.068"), 1u);
    // Two leftovers go and one list comes: minus 2 plus 1 is one file fewer.
    EXPECT_EQ(after.size(), before.size() - 1);
}

TEST_F(Nodediff, AFormatThatIsNotReadIsNamed) {
    struct Case {
        const char* what;
        // Signatures with zero bytes are built with an explicit length, because a string made from
        // a plain literal stops at the first zero. In the xz case the literal is split after \xFD,
        // as the 7 behind it is a hex digit and would be read as part of the escape.
        std::string bytes;
        const char* says;
    } cases[] = {
        {"gzip (a tar.gz)", std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00", 8) + "junk", "a gzip file"},
        {"bzip2", "BZh91AY&SY junk", "a bzip2 file"},
        {"xz", std::string("\xFD" "7zXZ\0\0junk", 10), "an xz file"},
        {"tar", std::string(257, '\0') + "ustar" + std::string(300, '\0'), "a tar archive"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The extension says nothing about the format, so the message has to come from the bytes.
        std::string path = home.dir + "NODEDIFF.A" + std::to_string(++n);
        WriteFileBytes(path, c.bytes);
        NodediffFile read;
        std::string problem;
        EXPECT_FALSE(ReadNodediffFile(path, read, problem));
        EXPECT_NE(problem.find(std::string("it is ") + c.says + ", a format --apply does not read"), std::string::npos)
            << problem;
    }
}

TEST_F(Nodediff, OnlyTheMemberThatIsUsedIsRead) {
    // Beside the diff, a numbered member whose data is damaged (as the
    // members of a zip bomb are too large): it is passed over, never read.
    std::string diff = Crlf(DiffLines({"#", "D1", "A1", "@", "C8"}, Body8));
    std::string other(20000, 'y');
    // The member to be damaged comes first, so its place can be counted from the start of the zip.
    std::string zip = ZipOf({{"NODELIST.068", other}, {"NODEDIFF.068", diff}});
    // A zip's local file header has 30 fixed bytes, followed by the name, here the 12 characters
    // of NODELIST.068; 20 more go past both into that member. The XOR with a value other than zero
    // is sure to change the byte.
    zip[30 + 12 + 20] ^= 0x55;
    std::string path = home.dir + "TWO.Z68";
    WriteFileBytes(path, zip);
    NodediffFile read;
    std::string problem;
    ASSERT_TRUE(ReadNodediffFile(path, read, problem)) << problem;
    // Had the numbered NODELIST.068 been taken, or read on the way, the result would be other
    // bytes or an error.
    EXPECT_EQ(read.Bytes, diff);
}

// A file of the new list's name: left alone, whether it holds the same
// list (applying the diff twice) or another.
TEST_F(Nodediff, AnExistingFileOfTheNameIsNeverReplaced) {
    std::vector<std::string> newList{HeaderFor(NewStem, Body8)};
    newList.insert(newList.end(), Body8.begin(), Body8.end());
    std::string changed = Crlf(newList);
    // Keeps the length the same, so a comparison of file sizes alone would take the two lists for
    // equal.
    changed.replace(changed.find("Bob_Bee"), 7, "Bob_Bea");
    struct Case {
        const char* what;
        // The comparison is by lines, not bytes: line feeds alone and an end-of-file mark still
        // count as the same list. The cases with a line more and a line less make sure it does not
        // stop at the end of the shorter one.
        std::string existing;
        ApplyFault fault;
        // Set together with ApplyFault::None, it tells a caller that the list was found there and
        // not written now.
        bool alreadyThere;
    } cases[] = {
        {"the same list", Crlf(newList), ApplyFault::None, true},
        {"the same lines with LF alone and an end-of-file mark", Written(newList, Form::LfAlone) + "\x1A",
         ApplyFault::None, true},
        {"one byte changed", changed, ApplyFault::ExistsDifferent, false},
        {"one line more", Crlf(newList) + ";E\r\n", ApplyFault::ExistsDifferent, false},
        {"one line less", Crlf(std::vector<std::string>(newList.begin(), newList.end() - 1)),
         ApplyFault::ExistsDifferent, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f = MakeFixture(Dir("exists" + std::to_string(++n)), DiffLines({"#", "D1", "A1", "@", "C8"}, Body8),
                                Form::CrLf);
        WriteFileBytes(f.output, c.existing);
        std::set<std::string> before = Listing(f.dir);
        AppliedList made;
        std::string problem;
        EXPECT_EQ(Apply(f, made, problem), c.fault) << problem;
        EXPECT_EQ(made.AlreadyThere, c.alreadyThere);
        if (c.fault == ApplyFault::ExistsDifferent) {
            EXPECT_NE(problem.find(f.output + " exists and differs"), std::string::npos) << problem;
        }
        // Holds for the equal lists too: the one with line feeds alone is not rewritten with CR
        // LF.
        EXPECT_EQ(ReadFileBytes(f.output), c.existing);
        EXPECT_EQ(ReadFileBytes(f.base), f.baseBytes);
        EXPECT_EQ(Listing(f.dir), before);
        EXPECT_EQ(TemporaryFileCount(), 0);
    }
}

// A diff whose new list has its base's day number would make a list of
// the base's own name: the base is a different file of that name, and
// stays.
TEST_F(Nodediff, ADiffNumberedAsItsBaseLeavesTheBase) {
    // The base's lines without the last. The diff uses up the base with D1, C7 and D1, which is 9
    // lines, and gives a first line and these seven.
    const std::vector<std::string> body7(Body8.begin(), Body8.end() - 1);
    std::vector<std::string> diff = DiffLines({"#", "D1", "A1", "@", "C7", "D1"}, body7);
    // The base's day number with the right CRC for the new lines. The CRC check therefore passes,
    // and the clash of names is what stops the apply.
    diff[3] = HeaderFor(BaseStem, body7);
    Fixture f = MakeFixture(Dir("same"), diff, Form::CrLf);
    std::set<std::string> before = Listing(f.dir);
    AppliedList made;
    std::string problem;
    EXPECT_EQ(Apply(f, made, problem), ApplyFault::ExistsDifferent) << problem;
    EXPECT_NE(problem.find(f.base + " exists and differs"), std::string::npos) << problem;
    EXPECT_EQ(ReadFileBytes(f.base), f.baseBytes);
    EXPECT_EQ(Listing(f.dir), before);
}

// A number is one to three digits between the last dot and the end of the name. Four digits, a
// letter or a trailing blank give none, and neither does "003", which has no dot. The digits are
// returned as they stand, so "7" is not padded.
TEST(NodediffName, TheNumberIsTheExtensionsDigits) {
    struct Case {
        const char* name;
        const char* number;
    } cases[] = {
        {"NODEDIFF.003", "003"}, {"nodediff.365", "365"}, {"NODEDIFF.7", "7"},       {"A.B.042", "042"},
        {"NODEDIFF.Z03", ""},    {"NODEDIFF.0003", ""},   {"NODEDIFF", ""},          {"NODEDIFF.", ""},
        {"NODEDIFF.03 ", ""},    {"003", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(IssueNumberOfName(c.name), c.number) << c.name;
}

TEST(NodediffName, TheNewListIsNamedAfterItsBase) {
    EXPECT_EQ(AppliedListName("/fido/NODELIST.362", "003"), "/fido/NODELIST.003");
    EXPECT_EQ(AppliedListName("nodelist.362", "003"), "nodelist.003");
    // The dot in the folder's name is not the start of an extension: only the last part of the
    // path is looked at. In the same way the leading dot of ".hidden" belongs to the name, so the
    // number is added behind it.
    EXPECT_EQ(AppliedListName("/fido/v1.2/NODELIST", "003"), "/fido/v1.2/NODELIST.003");
    EXPECT_EQ(AppliedListName("/fido/.hidden", "003"), "/fido/.hidden.003");
}

// ---------------------------------------------------------------------------
// Archives.

TEST_F(Nodediff, TheArchivesNodediffIsFoundAmongOtherMembers) {
    // One diff for all the archives, so the bytes read show whether the right member was taken. A
    // number alone does not decide it, as NODELIST.068 has one too, and two members that fit are
    // an error instead of a choice by order.
    std::string diff = Crlf(DiffLines({"#", "D1", "A1", "@", "C8"}, Body8));
    struct Case {
        const char* what;
        std::vector<ZipMember> members;
        const char* problem;   // empty: read, the member named NODEDIFF.068
    } cases[] = {
        {"beside a text without a number", {{"README.TXT", "read me"}, {"NODEDIFF.068", diff}}, ""},
        {"in a folder, written with DOS separators", {{"WEEK\\10\\NODEDIFF.068", diff}}, ""},
        {"in lower case", {{"week/nodediff.068", diff}}, ""},
        {"beside the full list of the same week", {{"NODELIST.068", "the list"}, {"NODEDIFF.068", diff}}, ""},
        {"no member with a number", {{"README.TXT", "read me"}}, "the archive holds no NODEDIFF"},
        {"an empty archive", {}, "the archive holds no NODEDIFF"},
        {"two of them", {{"NODEDIFF.068", diff}, {"OTHER/NODEDIFF.068", diff}}, "more than one NODEDIFF"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = home.dir + "ARCHIVE" + std::to_string(++n) + ".Z68";
        WriteFileBytes(path, ZipOf(c.members));
        NodediffFile read;
        std::string problem;
        bool ok = ReadNodediffFile(path, read, problem);
        if (*c.problem == '\0') {
            ASSERT_TRUE(ok) << problem;
            EXPECT_EQ(read.Bytes, diff);
            // The archive's own name ends in .Z68, which gives no number, so the member's name has
            // to be handed on in Name.
            EXPECT_EQ(IssueNumberOfName(read.Name), "068");
            // Shown names both the archive and the member, for messages about a diff that is not a
            // file by itself.
            EXPECT_EQ(read.Shown, path + " (" + read.Name + ")");
        } else {
            EXPECT_FALSE(ok);
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
    }
}

TEST_F(Nodediff, ADamagedArchiveIsReportedNotApplied) {
    std::string diff = Crlf(DiffLines({"#", "D1", "A1", "@", "C8"}, Body8));
    std::string zip = ZipOf({{"NODEDIFF.068", diff}});
    // The member's compressed data cut short, and a byte of it changed.
    std::string cut = zip.substr(0, 30 + 12 + 40);
    std::string flipped = zip;
    // The same offset as in the test of the unused member, but here the damaged member is the one
    // that must be read, so the read has to fail.
    flipped[30 + 12 + 20] ^= 0x55;
    int n = 0;
    for (const std::string& bytes : {cut, flipped}) {
        std::string path = home.dir + "BROKEN" + std::to_string(++n) + ".Z68";
        WriteFileBytes(path, bytes);
        NodediffFile read;
        std::string problem;
        EXPECT_FALSE(ReadNodediffFile(path, read, problem)) << n;
        EXPECT_NE(problem.find("NODEDIFF.068"), std::string::npos) << problem;
    }
}

// ---------------------------------------------------------------------------
// The real diff of 1996.

TEST_F(Nodediff, The1996DiffTurnsItsListIntoTheNextIssue) {
    std::string shared = SharedNodelists();
    // The shared lists are not part of every setup; without them the test is skipped and does not
    // fail.
    if (shared.empty()) GTEST_SKIP() << "no shared nodelists";
    std::string from = shared + "/fidonet-1996/";
    // The next issue as distributed has LF alone and an end-of-file mark;
    // the list made here has CR LF and none: the same lines.
    std::string next = ReadFileBytes(from + "NODELIST.003");
    ASSERT_TRUE(next.ends_with("\n\x1A"));
    // Makes sure the conversion below is right: a carriage return already before a line feed would
    // come out doubled.
    ASSERT_EQ(next.find('\r'), std::string::npos);
    next.pop_back();
    std::string expected;
    for (char c : next) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);

    std::string diffBytes = ReadFileBytes(from + "NODEDIFF.003");
    for (bool zipped : {false, true}) {
        SCOPED_TRACE(zipped ? "the diff in a zip" : "the diff as it is");
        std::string dir = Dir(zipped ? "zip" : "plain");
        std::filesystem::create_directories(dir);
        // The new list is written beside its base, so the base is copied into the test's own
        // folder and the shared one is only read.
        std::string base = dir + "NODELIST.362";
        std::string baseBytes = ReadFileBytes(from + "NODELIST.362");
        WriteFileBytes(base, baseBytes);
        std::string diffPath = from + "NODEDIFF.003";
        if (zipped) {
            diffPath = dir + "NODEDIFF.Z03";
            WriteFileBytes(diffPath, ZipOf({{"NODEDIFF.003", diffBytes}}));
        }
        NodediffFile diff;
        std::string problem;
        ASSERT_TRUE(ReadNodediffFile(diffPath, diff, problem)) << problem;
        AppliedList made;
        ASSERT_EQ(ApplyNodediffFile(diff, base, made, problem), ApplyFault::None) << problem;
        // The number falls from 362 to 003 as the year turns; a lower number than the base's is no
        // fault.
        EXPECT_EQ(made.OutputPath, dir + "NODELIST.003");
        EXPECT_TRUE(made.CrcChecked);
        EXPECT_EQ(made.Crc, 2616);   // the first line's "02616"
        EXPECT_EQ(made.Lines, static_cast<std::uint32_t>(std::count(expected.begin(), expected.end(), '\n')));
        // Compared with == inside EXPECT_TRUE so that a failure prints this short text and not two
        // whole nodelists.
        EXPECT_TRUE(ReadFileBytes(made.OutputPath) == expected) << "the list made differs from the next issue";
        EXPECT_EQ(ReadFileBytes(base), baseBytes);
    }
}

// A large base whose lines end in runs of CR LF and of line feeds alone
// (with lone carriage returns inside lines, and a line longer than the
// writer's buffer), copied and cut by a diff, and taken whole as a full
// list: either way the new list has every line, with CR LF, and the CRC of
// its first line.
TEST_F(Nodediff, LargeListsOfMixedLineEndsComeOutInCrLf) {
    // A fixed seed, used without a distribution, whose results may differ between libraries: the
    // same list comes out in each run.
    std::mt19937 rng(61);
    std::vector<std::string> body;
    std::vector<bool> lfAlone;
    bool alone = false;
    for (int i = 0; i < 12000; ++i) {
        // Switches about once in 300 lines, so both kinds of line end come in long runs with some
        // 40 changes between them, not in turn line by line.
        if (rng() % 300 == 0) alone = !alone;
        std::string line(",");
        line.append(std::to_string(i)).append(",Node_").append(std::to_string(i)).append(",Town,Sysop,1-2-3,9600,CM");
        // A carriage return with no line feed behind it is part of the line. It must be copied as
        // it is and must not split the line.
        if (rng() % 500 == 0) line += "\rinside";
        if (i == 7000) line.append(std::string(300000, 'w'));
        body.push_back(line);
        lfAlone.push_back(alone);
    }
    // The CRC is that of the lines with CR LF, although the base's bytes below have mixed ends; it
    // fits because a list's CRC does not depend on how the file ends its lines.
    std::string baseHeader = HeaderFor(BaseStem, body);
    std::string baseBytes = baseHeader + "\r\n";
    for (std::size_t i = 0; i < body.size(); ++i) baseBytes += body[i] + (lfAlone[i] ? "\n" : "\r\n");

    std::vector<std::string> kept(body.begin(), body.begin() + 5000);
    // Leaves out 100 lines: 5000 before them and 6900 after them make 11900.
    kept.insert(kept.end(), body.begin() + 5100, body.end());
    // The same cut as commands: 1 + 5000 + 100 + 6900 = 12001 lines of the base, which are its
    // first line and the 12000 of body.
    std::vector<std::string> diffLines = {baseHeader, "D1", "A1", HeaderFor(NewStem, kept), "C5000", "D100", "C6900"};
    std::string dir = Dir("mixed");
    std::filesystem::create_directories(dir);
    WriteFileBytes(dir + "NODELIST.061", baseBytes);
    WriteFileBytes(dir + "NODEDIFF.068", Crlf(diffLines));
    NodediffFile diff;
    std::string problem;
    ASSERT_TRUE(ReadNodediffFile(dir + "NODEDIFF.068", diff, problem)) << problem;
    AppliedList made;
    ASSERT_EQ(ApplyNodediffFile(diff, dir + "NODELIST.061", made, problem), ApplyFault::None) << problem;
    std::vector<std::string> expected{HeaderFor(NewStem, kept)};
    expected.insert(expected.end(), kept.begin(), kept.end());
    EXPECT_TRUE(ReadFileBytes(made.OutputPath) == Crlf(expected)) << "the list made by the diff";
    EXPECT_EQ(made.Lines, expected.size());
    EXPECT_TRUE(made.CrcChecked);

    // The base itself as a full list, named as the week's issue.
    std::string full = dir + "full/";
    std::filesystem::create_directories(full);
    // Plain text in spite of an extension like a zip's, so the reader has to tell the two apart by
    // content.
    WriteFileBytes(full + "NODELIST.Z61", baseBytes);
    NodediffFile list;
    ASSERT_TRUE(ReadNodediffFile(full + "NODELIST.Z61", list, problem)) << problem;
    AppliedList copied;
    // Unlike the diff, a full list has no base to be named after, so the caller gives the output
    // path.
    ASSERT_EQ(CopyNodelistFile(list, full + "NODELIST.061", copied, problem), ApplyFault::None) << problem;
    std::vector<std::string> whole{baseHeader};
    whole.insert(whole.end(), body.begin(), body.end());
    EXPECT_TRUE(ReadFileBytes(copied.OutputPath) == Crlf(whole)) << "the full list taken";
    EXPECT_EQ(copied.Lines, whole.size());
}

}  // namespace
