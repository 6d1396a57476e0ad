// The compiler on hostile input: a damaged orblex.inc or orblex.idx beside
// the nodelists, eight configured nodelists of which some are missing, the
// longest lines and fields of 255 characters. The start's index check never
// takes damage for a current index, and the compile that follows gives
// exactly the index of a clean compile.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "compile_window/compile_window.h"
#include "compiler/compiler.h"
#include "input/keys.h"
#include "platform/timer.h"
#include "nodelist/config.h"
#include "nodelist/index_files.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/terminal.h"
#include "screen/console.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "tests/support/index_records.h"
#include "tests/support/test_support.h"
#include "tests/support/start_screen.h"

using namespace orblex;

namespace {

// Set by the window hook and cleared in Start(), so after a start it tells whether that start
// really compiled. It lives outside the fixture because the hook takes a plain function.
bool Compiled = false;
void MarkCompiled() { Compiled = true; }

// The generator is seeded explicitly and its sequence is fixed by the C++ standard, so a given
// length and seed give the same bytes on every run and a failure can be repeated. The cast keeps
// the low eight bits of each number, so zeros and control characters occur too.
std::string RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(random());
    return s;
}

// Gives each test its own directory, a test clock and a hook that records compiles. A test calls
// Configure() to write the nodelists, then Start() as often as it needs, changing files on disk
// between the starts.
class CompilerFaults : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override {
        StartProgramScreen(80, 25);
        SetTestClock(12 * 360000);
        SetTestClockIdleStep(50);   // the closing pause passes at once
        CompileWindowHooks().CompileWindowShown = &MarkCompiled;
        // Counts up across the tests of one process, giving cf1, cf2 and so on, so no test finds
        // index files left by an earlier one.
        static int run = 0;
        dir = MakeTempDir("cf" + std::to_string(++run));
        Config().ProgramDir = dir;
    }

    // Joins without adding a separator, so dir has to end with one.
    std::string Path(const std::string& name) const { return dir + name; }

    // Configures the nodelists; an empty text leaves that file missing.
    void Configure(const std::vector<std::string>& texts) {
        Config().NodelistConfig.NodelistCount = static_cast<std::uint8_t>(texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            std::string name = Path("NL" + std::to_string(i + 1) + ".TXT");
            // The specs are filled from slot 1: texts[0] becomes NL1.TXT in slot 1. The name is
            // entered even when the text is empty, so a missing file still counts as a configured
            // nodelist.
            Config().NodelistConfig.NodelistSpecs[i + 1] = name;
            if (!texts[i].empty()) {
                WriteFileBytes(name, texts[i]);
                // Each of up to eight lists gets a day of its own, 2024-03-01 for the first and
                // 2024-03-08 for the eighth; a ninth would repeat the first. The fixed, differing
                // times are what make exchanged time stamps detectable.
                SetFileTime(name, "2024-03-0" + std::to_string(1 + i % 8) + " 10:00:00");
            }
        }
    }

    // The start's check and compile: true when it compiled.
    bool Start() {
        // Without this reset, a compile from an earlier start would be reported again.
        Compiled = false;
        try {
            CompileNodelists(Config(), false);
        } catch (const ProgramExited& e) {
            // An exit is turned into a test failure here, so the checks below still run and the
            // exception does not leave the helper.
            ADD_FAILURE() << "the compiler stopped the program with exit code " << e.code;
        }
        // Whether it compiled or not, a start has to leave no window open.
        EXPECT_EQ(OpenWindows().WindowDepth, 0);
        return Compiled;
    }
};

const std::string Nodelist =
    ";A test list\r\nZone,1,Z,Here,Zed,1-555,9600\r\nHost,100,N,There,Hal,1-555,9600\r\n,1,A,B,C,D,E\r\n"
    "Zone,2,Z2,Far,Zoe,31-555,9600\r\nRegion,24,R,Mid,Rex,49-555,9600\r\nHost,2401,N,x,y,z\r\n,1,a,b,c\r\n\x1A";

TEST_F(CompilerFaults, ADamagedIncludeFileIsNeverTakenForACurrentIndex) {
    Configure({Nodelist, Nodelist});
    ASSERT_TRUE(Start());
    const std::string idx = ReadFileBytes(IndexFileName(Config()));
    const std::string inc = ReadFileBytes(IncludeFileName(Config()));
    ASSERT_EQ(inc.size(), 2 * IncludeRecordSize);
    // Shows that an untouched pair of files is accepted, so a compile in the loop below can only
    // come from the damage.
    ASSERT_FALSE(Start()) << "a clean compile must be current";

    std::string stamped = inc;   // one time stamp off by one second pair
    // Flips the lowest bit of byte 13 in the second record; the first record and the file length
    // stay right.
    stamped[IncludeRecordSize + 13] = static_cast<char>(stamped[IncludeRecordSize + 13] ^ 1);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // With two records of 17 bytes the good file has 34. The cases cover wrong lengths (0, 17, 33,
    // 51 and 4096) as well as wrong contents at the right length.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"one record of two", inc.substr(0, IncludeRecordSize)},
        {"a length not a multiple of 17", inc.substr(0, inc.size() - 1)},
        {"a record too many", inc + inc.substr(0, IncludeRecordSize)},
        {"random bytes of the right length", RandomBytes(inc.size(), 7)},
        {"random bytes, 4 KB", RandomBytes(4096, 8)},
        {"zeros", std::string(inc.size(), '\0')},
        {"the second time stamp changed", stamped},
        {"the records swapped, stamps of other files",
         inc.substr(IncludeRecordSize) + inc.substr(0, IncludeRecordSize)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(IncludeFileName(Config()), c.bytes);
        EXPECT_TRUE(Start()) << "damage taken for a current index";
        EXPECT_EQ(ReadFileBytes(IndexFileName(Config())), idx);
        EXPECT_EQ(ReadFileBytes(IncludeFileName(Config())), inc);
        // The compile must have repaired the include file; this also gives the next case a current
        // index to start from.
        EXPECT_FALSE(Start());
    }
}

TEST_F(CompilerFaults, ADamagedOrMissingIndexIsCompiledAgain) {
    Configure({Nodelist});
    ASSERT_TRUE(Start());
    const std::string idx = ReadFileBytes(IndexFileName(Config()));
    // Missing or empty: stale. Any other content passes the check (the
    // index has no checksum); the browser copes with it (see its tests).
    for (const std::string& bytes : {std::string("missing"), std::string()}) {
        // The word is only a marker for deleting the file and is never written to it.
        if (bytes == "missing") {
            std::remove(IndexFileName(Config()).c_str());
        } else {
            WriteFileBytes(IndexFileName(Config()), bytes);
        }
        EXPECT_TRUE(Start());
        EXPECT_EQ(ReadFileBytes(IndexFileName(Config())), idx);
    }
    // The include file is still good from the last compile, so only the content of the index is
    // wrong here, and the start accepts it.
    WriteFileBytes(IndexFileName(Config()), RandomBytes(123, 5));
    EXPECT_FALSE(Start());
}

TEST_F(CompilerFaults, EightNodelistsOfWhichSomeAreMissing) {
    // Positions 2, 5 and 8 have no file.
    std::vector<std::string> texts;
    for (int i = 1; i <= 8; ++i) {
        bool missing = i == 2 || i == 5 || i == 8;
        texts.push_back(missing ? "" : "Zone," + std::to_string(i) + ",Z,x,Sysop_" + std::to_string(i) + "\r\nHost," +
                                             std::to_string(i * 100) + ",N\r\n,1,node\r\n");
    }
    Configure(texts);
    EXPECT_TRUE(Start());
    const std::string idx = ReadFileBytes(IndexFileName(Config()));
    std::string want;
    for (int i : {1, 3, 4, 6, 7}) {
        auto f = static_cast<std::uint8_t>(i);
        // The Host line starts right after the Zone line, so its offset is that line's length with
        // CR and LF: 20 for "Zone,1,Z,x,Sysop_1".
        const std::int32_t host = static_cast<std::int32_t>(std::string("Zone," + std::to_string(i) + ",Z,x,Sysop_" +
                                                                        std::to_string(i) + "\r\n").size());
        // A Zone line gives two records, a zone and a net of the same number, both at offset 0.
        // The Host line gives one, and the node line none.
        want += IdxRecord(IndexKind::Zone, f, f, 0) + IdxRecord(IndexKind::Net, f, f, 0) +
                IdxRecord(IndexKind::Net, static_cast<std::uint16_t>(i * 100), f, host);
    }
    EXPECT_EQ(idx, want);
    EXPECT_EQ(ReadFileBytes(IncludeFileName(Config())).size(), 5 * IncludeRecordSize);
    // Five records for eight nodelists: every start compiles again, to the
    // same index, until the missing files are there.
    EXPECT_TRUE(Start());
    EXPECT_EQ(ReadFileBytes(IndexFileName(Config())), idx);
    for (int i : {2, 5, 8}) {
        std::string name = Path("NL" + std::to_string(i) + ".TXT");
        WriteFileBytes(name, "Zone,9" + std::to_string(i) + ",late\r\n");
    }
    EXPECT_TRUE(Start());
    EXPECT_EQ(ReadFileBytes(IncludeFileName(Config())).size(), 8 * IncludeRecordSize);
    // The five first lists give three records each and the three late ones, having only a Zone
    // line, two each: 21 in all.
    EXPECT_EQ(ReadFileBytes(IndexFileName(Config())).size(), (5 * 3 + 3 * 2) * IndexRecordSize);
    EXPECT_FALSE(Start());
}

TEST_F(CompilerFaults, TheLongestLinesAndWidestFieldsKeepEveryOffsetExact) {
    const std::string wide(255, 'W');
    const std::string digits(255, '9');   // far beyond 32 bits: the number reads as 0
    std::vector<std::string> lines = {
        "Zone,3," + wide + "," + wide + "," + wide + "," + wide + "," + wide,
        ",1," + std::string(1000000, 'L'),                           // a line of a million characters
        "Host," + digits + ",x",
        std::string(300, 'H') + ",77",                               // a keyword past 255 characters
        "Region,65536," + wide,                                      // low 16 bits: 0
        "Host,65535" + std::string(250, '0') + ",y",                 // the field's digits, too many for 32 bits
        ",2," + std::string(254, ','),
        "Host,12,z," + std::string(70000, 'T') + "\nHost,13,lf",     // a line feed alone ends a line
        std::string(5000, ';'),
        "Zone,4,end",
    };
    std::string text;
    std::vector<std::int32_t> offsets;
    for (const std::string& l : lines) {
        // Taken before the line is appended, so it is the position of the line's first byte.
        offsets.push_back(static_cast<std::int32_t>(text.size()));
        text += l + "\r\n";
    }
    // Entry 7 holds two lines. Its line feed is at position 70010, after "Host,12,z," and 70000
    // letters, so Host 13 starts 70011 bytes after the entry.
    const std::int32_t host13 = offsets[7] + static_cast<std::int32_t>(lines[7].find('\n')) + 1;
    Configure({text});
    EXPECT_TRUE(Start());
    // Entries 1, 3, 6 and 8 (the two node lines, the overlong keyword and the semicolons) give no
    // record, yet their lengths still count in the offsets that follow.
    const std::string want = IdxRecord(IndexKind::Zone, 3, 1, offsets[0]) +
                             IdxRecord(IndexKind::Net, 3, 1, offsets[0]) + IdxRecord(IndexKind::Net, 0, 1, offsets[2]) +
                             IdxRecord(IndexKind::Region, 0, 1, offsets[4]) +
                             IdxRecord(IndexKind::Net, 0, 1, offsets[5]) +
                             IdxRecord(IndexKind::Net, 12, 1, offsets[7]) +
                             IdxRecord(IndexKind::Net, 13, 1, host13) + IdxRecord(IndexKind::Zone, 4, 1, offsets[9]) +
                             IdxRecord(IndexKind::Net, 4, 1, offsets[9]);
    EXPECT_EQ(ReadFileBytes(IndexFileName(Config())), want);
}

TEST_F(CompilerFaults, ANodelistOfBinaryGarbageCompilesWithoutAStop) {
    std::string garbage = RandomBytes(300000, 11);
    // A Ctrl-Z among the random bytes could end the list early and hide the Zone line appended
    // below.
    garbage.erase(std::remove(garbage.begin(), garbage.end(), '\x1A'), garbage.end());
    // The leading CR and LF close whatever line the garbage left open, so the keyword stands at
    // the start of a line.
    garbage += "\r\nZONE,5,found after the garbage\r\n";
    Configure({garbage});
    EXPECT_TRUE(Start());
    const std::string idx = ReadFileBytes(IndexFileName(Config()));
    // The closing Zone line alone gives two records; the garbage may happen to add others before
    // them, so only a minimum is checked. It also keeps the subtraction below inside the data.
    ASSERT_GE(idx.size(), 2 * IndexRecordSize);
    IndexRecord last = DecodeIndexRecord(reinterpret_cast<const std::uint8_t*>(idx.data() + idx.size() - 10));
    EXPECT_EQ(last.number, 5);
    // The closing line is 32 bytes long with its line end, so its offset is the size of the list
    // less 32, measured after the Ctrl-Z bytes were taken out.
    EXPECT_EQ(last.offset, static_cast<std::int32_t>(garbage.size() - std::string("ZONE,5,found after the garbage\r\n").size()));
}

}  // namespace
