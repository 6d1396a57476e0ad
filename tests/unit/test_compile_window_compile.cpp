// The index compiler: records and totals, the staleness test, the compile
// window on the headless screen, the plain form, failures, and the real
// nodelists against a simple reference reader.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compile_window/compile_window.h"
#include "compiler/compiler.h"
#include "history/history_index.h"
#include "input/keys.h"
#include "platform/timer.h"
#include "nodelist/config.h"
#include "nodelist/index_files.h"
#include "nodelist/resolve.h"
#include "platform/clock.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/headless_display.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/terminal.h"
#include "platform/video_memory.h"
#include "screen/console.h"
#include "screen/primitives.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "tests/support/screen_cells.h"
#include "tests/support/test_home.h"
#include "tests/support/test_support.h"
#include "tests/support/window_stack.h"
#include "text/case_map.h"
#include "tests/unit/test_compiler_support.h"
#include "tests/support/start_screen.h"

using namespace orblex;

namespace {

// ---------------------------------------------------------------------------
// Screen helpers.
std::string TrimEnd(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// What the window shows when the compiler calls its watcher: frame row,
// title, and the interior rows with trailing blanks removed.
struct WindowShot {
    // Becomes true when TakeShot runs, so it doubles as the answer to whether a compile window
    // appeared at all. A test that compiles more than once must put a fresh WindowShot in place
    // between runs, or the mark of the earlier run stays.
    bool taken = false;
    std::string topRow;
    std::uint8_t frameAttr = 0;
    std::uint8_t interiorAttr = 0;
    std::uint8_t cornerChar = 0;
    std::vector<std::string> rows;
    std::int32_t clockAtShow = 0;
};
// At file scope because the window hook is a plain function pointer, which has nowhere to carry a
// test's own state. SetUp resets both this and PushKeyAtShow, so nothing leaks from one test into
// the next.
WindowShot Shot;
bool PushKeyAtShow = false;

// Runs as the CompileWindowShown hook while the window is still open, because the window is gone
// when CompileNodelists returns. It copies what the tests check later into Shot. Columns are
// counted from the middle of the screen: with HalfScreenCols at 66 the frame spans columns 36 to
// 96.
void TakeShot() {
    Shot.taken = true;
    int h = Video().HalfScreenCols;
    Shot.topRow = CellsText(h - 30, h + 30, 2);
    Shot.frameAttr = AttrAt(h - 30, 12);
    Shot.interiorAttr = AttrAt(h, 12);
    Shot.cornerChar = CharAt(h - 30, 2);
    Shot.rows.clear();
    // The interior is one cell in from the frame on both sides, 59 columns wide. Trailing blanks
    // go from each row, and the loop below drops empty rows at the end, so expected lists end at
    // the last written line while blank rows between lines still count.
    for (int y = 3; y <= 22; ++y) Shot.rows.push_back(TrimEnd(CellsText(h - 29, h + 29, y)));
    while (!Shot.rows.empty() && Shot.rows.back().empty()) Shot.rows.pop_back();
    // Read at the moment the hook runs, before the pause. The tests subtract it from the clock
    // after the call to get the length of the pause alone.
    Shot.clockAtShow = PlatformTimeOfDay();
    // The Enter key, queued before the pause begins, so the pause finds a key waiting from its
    // start.
    if (PushKeyAtShow) PushTestKey(0x1C0D);
}

// ---------------------------------------------------------------------------
// Index file helpers.
std::vector<IndexRecord> ReadIndex(const std::string& path) {
    // Decodes whole records only: the loop stops when fewer than IndexRecordSize bytes are left,
    // so a cut-off tail is dropped without a word. Tests that care about the exact length compare
    // the raw bytes as well. A file of 40 bytes gives four records.
    std::string bytes = ReadFileBytes(path);
    std::vector<IndexRecord> out;
    for (std::size_t i = 0; i + IndexRecordSize <= bytes.size(); i += IndexRecordSize)
        out.push_back(DecodeIndexRecord(reinterpret_cast<const std::uint8_t*>(bytes.data() + i)));
    return out;
}

std::vector<IncludeRecord> ReadInclude(const std::string& path) {
    std::string bytes = ReadFileBytes(path);
    std::vector<IncludeRecord> out;
    // The same rule as for the index: a partial record at the end is ignored. With 17 bytes to a
    // record, 34 bytes give two records and 20 bytes give one.
    for (std::size_t i = 0; i + IncludeRecordSize <= bytes.size(); i += IncludeRecordSize)
        out.push_back(DecodeIncludeRecord(reinterpret_cast<const std::uint8_t*>(bytes.data() + i)));
    return out;
}

bool Exists(const std::string& path) {
    struct stat st;
    // Any failure of stat counts as not there, and a directory of that name counts as there.
    return stat(path.c_str(), &st) == 0;
}

struct FileId {
    ino_t inode = 0;
    std::int64_t mtime = 0;
    // Stays -1 when the file cannot be found, which no real file has, so a missing file compares
    // unequal to an empty one.
    std::int64_t size = -1;
    bool operator==(const FileId&) const = default;
};
// Inode, time and size together tell whether a file was replaced, rewritten or resized between two
// calls. Two results for a missing file are equal, so a comparison also holds when the file was
// absent both times.
FileId IdOf(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return {};
    return {st.st_ino, static_cast<std::int64_t>(st.st_mtime), static_cast<std::int64_t>(st.st_size)};
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::string line;
    // getline takes the line feed away and gives no extra empty line after a final one. A carriage
    // return would stay in the line, which is why the plain output is also searched for one.
    std::istringstream in(text);
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

void Configure(const std::vector<std::string>& specs) {
    // The whole record is replaced first, so specs of an earlier case in the same test cannot
    // survive behind a shorter list.
    Config().NodelistConfig = NodelistConfigRecord{};
    Config().NodelistConfig.NodelistCount = static_cast<std::uint8_t>(specs.size());
    // The specs count from 1, and this position is the file number that the index records carry.
    for (std::size_t i = 0; i < specs.size(); ++i) Config().NodelistConfig.NodelistSpecs[i + 1] = specs[i];
}

using compiler_support::PlainRun;
using compiler_support::RunPlain;

// Files of the folder that look like index files but are none: temporary
// files of a compile, left behind.
std::vector<std::string> LeftOver(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        std::string n = e.path().filename().string();
        // The prefix covers names that begin like the index and the include file, and the two
        // finished files are taken out again. The history file, orblex.his, does not match the
        // prefix and so is not taken for a leftover.
        if (n.rfind("orblex.i", 0) == 0 && n != "orblex.idx" && n != "orblex.inc") out.push_back(n);
    }
    return out;
}

// ---------------------------------------------------------------------------
class Compiler : public ::testing::Test {
protected:
    // Must stay declared before dir, which is bound to a member of it; members are initialised in
    // the order of their declaration.
    TestHome home{"compile-"};
    const std::string& dir = home.dir;

    void SetUp() override {
        // The clock counts hundredths of a second, so an hour is 360000 and this is noon. The test
        // clock stands still during a compile, so elapsed times in these tests are exact and the
        // pause can be measured without waiting for it.
        SetTestClock(12 * 360000);
        SetTestClockIdleStep(5);
        StartProgramScreen(80, 25);
        HideCursor();
        Shot = WindowShot{};
        PushKeyAtShow = false;
        // Installed for each test anew, since one test puts TakeShown here instead.
        CompileWindowHooks().CompileWindowShown = &TakeShot;
    }
    std::string Idx() const { return dir + "orblex.idx"; }
    std::string Inc() const { return dir + "orblex.inc"; }
};

// The nodelist of the compiler's own description: comments, then a zone,
// a region, a host, two nodes, a hub (not counted) and its node.
const std::string ExampleList =
    ";A Example nodelist\r\n"
    ";S with comments\r\n"
    "\r\n"
    "Zone,2,Zone_Two,Somewhere,Ann_Example,49-1-1,9600,CM\r\n"
    "Region,24,Region_24,Elsewhere,Ben_Example,49-2-2,9600,CM\r\n"
    "Host,2401,Net_2401,Town,Cai_Example,49-3-3,9600,CM\r\n"
    ",1,Node_One,Town,Dee_Example,49-3-4,9600,CM\r\n"
    ",2,Node_Two,Town,Eli_Example,49-3-5,9600,CM\r\n"
    "Hub,100,Hub_100,Town,Fay_Example,49-3-6,9600,CM\r\n"
    ",101,Node_101,Town,Gus_Example,49-3-7,9600,CM\r\n"
    "\x1a";

const std::string Bullet = "\xE2\x96\xA0";   // the glyph of byte FEh in UTF-8

TEST_F(Compiler, ExampleNodelistGivesItsRecordsAndTotals) {
    WriteFileBytes(dir + "EX.001", ExampleList);
    Configure({"EX.001"});
    PlainRun run = RunPlain();
    EXPECT_EQ(run.code, 0);

    // The expected offsets are searched in the text rather than written as numbers, so the comment
    // lines at the top can change freely. It works because each searched text occurs first at the
    // start of its own line: Region_24 inside the region line has no comma and does not match.
    std::int32_t zoneAt = static_cast<std::int32_t>(ExampleList.find("Zone,2"));
    std::int32_t regionAt = static_cast<std::int32_t>(ExampleList.find("Region,24"));
    std::int32_t hostAt = static_cast<std::int32_t>(ExampleList.find("Host,2401"));
    std::vector<IndexRecord> records = ReadIndex(Idx());
    ASSERT_EQ(records.size(), 4u);
    struct Want {
        std::uint8_t kind;
        std::uint16_t number;
        std::int32_t offset;
    } want[] = {{0, 2, zoneAt}, {2, 2, zoneAt}, {1, 24, regionAt}, {2, 2401, hostAt}};
    // A zone line gives two records at the same offset, kind 0 for the zone and kind 2 for the net
    // of the same number. That is why four records come from three lines here, and why the totals
    // count two nets with a single Host line.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(static_cast<std::uint8_t>(records[i].kind), want[i].kind) << i;
        EXPECT_EQ(records[i].number, want[i].number) << i;
        EXPECT_EQ(records[i].offset, want[i].offset) << i;
        EXPECT_EQ(records[i].file, 1) << i;
        EXPECT_EQ(records[i].reserved, 0) << i;
    }
    // Zero bytes where the records keep nothing.
    std::string raw = ReadFileBytes(Idx());
    EXPECT_EQ(raw.size(), 40u);
    // A record is ten bytes: kind, two bytes of number, two reserved bytes, the file number and
    // four bytes of offset. The two bytes at position 3 are the reserved ones, checked raw so that
    // the test does not depend on the decoder.
    EXPECT_EQ(raw.substr(3, 2), std::string(2, '\0'));

    // The rate is the sum of the totals over the seconds: 1 zone, 1 region, 2 nets and 3 nodes
    // make 7. The clock has not moved, and the time is then reported as 1 second, which also keeps
    // the division from having zero below it.
    std::vector<std::string> expected = {
        "",
        " " + Bullet + " Compiling: EX.001",
        "",
        "",
        " Zone:   2   Region:   24   Net:   2401",
        "",
        " Totals: Zones: 1  Regions: 1  Nets: 2  Nodes: 3",
        "",
        " 1 seconds used. 7 lines/second",
    };
    EXPECT_EQ(Lines(run.out), expected);
    EXPECT_EQ(run.out.find('\r'), std::string::npos);
    EXPECT_EQ(LeftOver(dir), std::vector<std::string>{});
}

TEST_F(Compiler, WindowShowsTheLinesWithTitleFrameAndPause) {
    WriteFileBytes(dir + "EX.001", ExampleList);
    Configure({"EX.001"});
    // Kept to compare at the end: closing the window must put back each cell and attribute it
    // covered.
    std::string before = ScreenBytes();
    std::int32_t start = PlatformTimeOfDay();
    CompileNodelists(Config(), false);

    ASSERT_TRUE(Shot.taken);
    EXPECT_NE(Shot.topRow.find(" Compiling nodelists "), std::string::npos) << Shot.topRow;
    EXPECT_EQ(Shot.cornerChar, 0xDA);   // single-line frame
    EXPECT_EQ(Shot.frameAttr, 23);
    EXPECT_EQ(Shot.interiorAttr, 23);
    std::size_t titleCol = Shot.topRow.find(" Compiling nodelists ");
    // topRow begins at the frame's left corner, so an index in it plus that column is a screen
    // column. One more skips the blank before the title's first letter. By now the window is
    // closed, and the attribute there must be the plain 7 again, not the frame's 23.
    EXPECT_EQ(AttrAt(Video().HalfScreenCols - 30 + static_cast<int>(titleCol) + 1, 2), 0x07) << "restored after close";
    std::vector<std::string> expected = {
        "",
        " \xFE Compiling: EX.001",
        "",
        "",
        " Zone:   2   Region:   24   Net:   2401",
        "",
        " Totals: Zones: 1  Regions: 1  Nets: 2  Nodes: 3",
        "",
        " 1 seconds used. 7 lines/second",
    };
    EXPECT_EQ(Shot.rows, expected);
    // Without a key the statistics stay for 5 seconds (of the test clock).
    std::int32_t paused = PlatformTimeOfDay() - Shot.clockAtShow;
    // The pause is 500 hundredths. The clock moves in steps of 5 while idle, so it may overshoot a
    // little; the upper bound of 520 leaves room for fewer than four extra steps.
    EXPECT_GE(paused, 500);
    EXPECT_LT(paused, 520);
    EXPECT_EQ(Shot.clockAtShow, start) << "the compile itself does not wait";
    // The window is gone and the screen is as it was.
    EXPECT_EQ(OpenWindows().WindowDepth, 0);
    EXPECT_EQ(ScreenBytes(), before);
}

// What the display showed when the window's last line was written.
std::string ShownAtTheEnd;
void TakeShown() {
    TakeShot();
    // Shot is read from the screen cells the program writes, while Shown gives what has been
    // passed on to the display. The two differ when an update is held back, and this test is about
    // the second. The cells come as pairs of character and attribute, hence the step of 2.
    const auto& cells = static_cast<HeadlessDisplay*>(ActiveDisplay())->Shown();
    ShownAtTheEnd.clear();
    for (std::size_t i = 0; i < cells.size(); i += 2) ShownAtTheEnd += static_cast<char>(cells[i]);
}

TEST_F(Compiler, TheWindowReachesTheDisplayWhileItCompiles) {
    // The clock stands still: the first line is shown as it comes, the
    // progress rows after it only once a tenth of a second has passed.
    WriteFileBytes(dir + "EX.001", ExampleList);
    Configure({"EX.001"});
    CompileWindowHooks().CompileWindowShown = &TakeShown;
    std::uint64_t before = static_cast<HeadlessDisplay*>(ActiveDisplay())->Updates();
    CompileNodelists(Config(), false);
    ASSERT_TRUE(Shot.taken);
    EXPECT_NE(ShownAtTheEnd.find(" Compiling nodelists "), std::string::npos) << "no window on the display";
    EXPECT_NE(ShownAtTheEnd.find("Compiling: EX.001"), std::string::npos);
    // Holds because the clock stands still: after the first line no tenth of a second passes, so
    // the later rows are not sent on before the hook runs. Shot would already hold the Totals row
    // at this point.
    EXPECT_EQ(ShownAtTheEnd.find("Totals"), std::string::npos) << "shown only at the end";
    EXPECT_GT(static_cast<HeadlessDisplay*>(ActiveDisplay())->Updates(), before);
}

TEST_F(Compiler, KeyEndsThePauseAndStaysForTheBrowser) {
    WriteFileBytes(dir + "EX.001", ExampleList);
    Configure({"EX.001"});
    PushKeyAtShow = true;
    CompileNodelists(Config(), false);
    ASSERT_TRUE(Shot.taken);
    EXPECT_EQ(PlatformTimeOfDay(), Shot.clockAtShow) << "the pause ends at once";
    // The pause looks for a key without taking it. The same Enter is still queued afterwards, and
    // the next reader gets it.
    ASSERT_EQ(TestKeysPending(), 1u);
    EXPECT_EQ(ReadKeyCode(), KeyEnter);
}

TEST_F(Compiler, WindowIsCentredOnWideScreens) {
    // Replaces the 80-column screen from SetUp. TakeShot counts from the new middle column, so
    // finding the corner and the first line at the usual distances is what shows that the window
    // is centred.
    StartWindowStack(132, 43);
    WriteFileBytes(dir + "EX.001", ExampleList);
    Configure({"EX.001"});
    CompileNodelists(Config(), true);
    ASSERT_TRUE(Shot.taken);
    EXPECT_EQ(Video().HalfScreenCols, 66);
    EXPECT_EQ(Shot.cornerChar, 0xDA);
    EXPECT_EQ(Shot.rows.at(1), " \xFE Compiling: EX.001");
}

// Lines of one nodelist and what the compiler makes of them.
struct LineCase {
    const char* what;
    // The text in a record is looked up in this content by its first occurrence. Where a keyword
    // occurs twice it therefore needs its number too, as in Host,7 and Host,8.
    std::string content;
    // (kind, number, text at whose first occurrence the record's line starts)
    std::vector<std::tuple<int, int, std::string>> records;
    int nodes;
};

TEST_F(Compiler, EntryLinesTable) {
    const std::string longTail(300, 'x');
    // Some rows need a closer look. 70000 less 65536 gives 4464. Byte 82h is a small e with acute
    // in code page 437 and upper-cases to a plain E, so the keyword becomes ZONE. The binary case
    // gives its length because its first byte is zero, which would end a C string at once; its 13
    // bytes end in a carriage return without a line feed.
    const std::vector<LineCase> cases = {
        {"second field not a number records zone 0", "Zone,abc,x\r\n", {{0, 0, "Zone"}, {2, 0, "Zone"}}, 0},
        {"blank then comma is no node", " ,1,x\r\n,2,x\r\n", {}, 1},
        {"zone 70000 keeps its low 16 bits", "Zone,70000,x\r\n", {{0, 4464, "Zone"}, {2, 4464, "Zone"}}, 0},
        {"keyword in any letter case", "zone,3\r\nhOsT,33\r\n", {{0, 3, "zone"}, {2, 3, "zone"}, {2, 33, "hOsT"}}, 0},
        {"keyword with a blank after it does not match", "Zone ,3\r\nHost ,4\r\n", {}, 0},
        {"keyword alone gives number 0", "ZONE\r\n", {{0, 0, "ZONE"}, {2, 0, "ZONE"}}, 0},
        {"number past 32 bits is 0", "Region,99999999999,x\r\n", {{1, 0, "Region"}}, 0},
        {"comments with ; and %", ";Zone,5\r\n%Host,6\r\n,1\r\n", {}, 1},
        {"hub, pvt, hold, down and point lines are not counted",
         "Host,9\r\nHub,1\r\nPvt,2\r\nHold,3\r\nDown,4\r\nPoint,5\r\n,6\r\n", {{2, 9, "Host"}}, 1},
        {"country-aware upper-casing of the keyword", "Zon\x82,4\r\n", {{0, 4, "Zon"}, {2, 4, "Zon"}}, 0},
        {"line feeds alone end lines", "Zone,1\nHost,10\n,1\n,2\n", {{0, 1, "Zone"}, {2, 1, "Zone"}, {2, 10, "Host"}}, 2},
        {"over-long line keeps the next offset exact", "Host,7," + longTail + "\r\nHost,8\r\n",
         {{2, 7, "Host,7"}, {2, 8, "Host,8"}}, 0},
        {"Ctrl-Z ends the file", "Host,1\r\n\x1aHost,2\r\n", {{2, 1, "Host,1"}}, 0},
        {"binary bytes are no keyword", std::string("\x00\xff,,,\r\n\x01\x02\r\n,\r\n", 13), {}, 1},
        {"empty file", "", {}, 0},
        {"no line end at the end", "Region,5", {{1, 5, "Region"}}, 0},
        {"region and net stand before any zone", "Region,10\r\nHost,100\r\n,1\r\nZone,1\r\n",
         {{1, 10, "Region"}, {2, 100, "Host"}, {0, 1, "Zone"}, {2, 1, "Zone"}}, 1},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(dir + "LIST.001", c.content);
        Configure({"LIST.001"});
        PlainRun run = RunPlain();
        EXPECT_EQ(run.code, 0);
        std::vector<IndexRecord> records = ReadIndex(Idx());
        // Stops this test on a wrong count, since the loop below indexes the expected records by
        // the number actually read.
        ASSERT_EQ(records.size(), c.records.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(static_cast<int>(records[i].kind), std::get<0>(c.records[i])) << i;
            EXPECT_EQ(records[i].number, std::get<1>(c.records[i])) << i;
            EXPECT_EQ(records[i].offset, static_cast<std::int32_t>(c.content.find(std::get<2>(c.records[i])))) << i;
        }
        // The line feed belongs to the searched text: without it an expected count of 1 would also
        // be found in a count of 10.
        EXPECT_NE(run.out.find("  Nodes: " + std::to_string(c.nodes) + "\n"), std::string::npos) << run.out;
    }
}

TEST_F(Compiler, ProgressRowPerZoneAndAtTheFirstLine) {
    // The first entry line draws the progress line even when it is no zone,
    // region or net line; every zone then gets a row of its own, and a zone
    // keeps the region and net of the lines before it.
    WriteFileBytes(dir + "P.001",
                   "Pvt,1\r\nZone,1\r\nRegion,10\r\nHost,100\r\nHost,101\r\n,1\r\nZone,2\r\nHost,200000\r\n");
    Configure({"P.001"});
    PlainRun run = RunPlain();
    std::vector<std::string> lines = Lines(run.out);
    ASSERT_GE(lines.size(), 10u);
    // The Pvt line is the first entry line, and nothing has been read yet that could fill the
    // numbers, so all three are 0.
    EXPECT_EQ(lines[3], " Zone:   0   Region:    0   Net:      0");
    // A row shows the last state reached before the next one begins: Host 100 was overwritten by
    // Host 101.
    EXPECT_EQ(lines[4], " Zone:   1   Region:   10   Net:    101");
    EXPECT_EQ(lines[5], " Zone:   2   Region:   10   Net:    101");
    // A number above 16 bits: a row of its own, then the progress goes on.
    EXPECT_EQ(lines[6], " " + Bullet + " P.001 line 8: Host 200000 above 65535, stored as 3392");
    EXPECT_EQ(lines[7], " Zone:   2   Region:   10   Net:   3392");   // 200000 mod 65536
    EXPECT_EQ(lines[8], "");
    // The five nets are the two zones, which count as nets too, and the hosts 100, 101 and 200000.
    // A number that does not fit still counts. The Pvt line counts nowhere.
    EXPECT_EQ(lines[9], " Totals: Zones: 2  Regions: 1  Nets: 5  Nodes: 1");
    EXPECT_EQ(run.code, 0);
}

TEST_F(Compiler, UnderOneSecondReportsOneSecondAndTheTotalAsRate) {
    std::string list = "Zone,1\r\nRegion,10\r\nHost,100\r\n";
    for (int i = 1; i <= 40; ++i) list += std::string(",") + std::to_string(i) + ",x\r\n";
    WriteFileBytes(dir + "R.001", list);
    Configure({"R.001"});
    PlainRun run = RunPlain();
    // 1 zone + 1 region + 2 nets + 40 nodes in one second.
    EXPECT_NE(run.out.find("\n 1 seconds used. 44 lines/second\n"), std::string::npos) << run.out;
}

TEST_F(Compiler, IncludeRecordsNameTheSpecAndStampTheResolvedFile) {
    std::filesystem::create_directories(dir + "nl");
    WriteFileBytes(dir + "nl/NODELIST.100", "Zone,1\r\n");
    WriteFileBytes(dir + "nl/NODELIST.107", "Zone,2\r\n");
    WriteFileBytes(dir + "nl/AVERYLONGNAME.123", "Zone,3\r\n");
    SetFileTime(dir + "nl/NODELIST.100", "2026-04-10 12:00:00");
    // The wildcard must settle on the issue numbered 107, not 100. The two files also differ in
    // zone number and time, so the checks below can tell which one was read and which one was
    // stamped.
    SetFileTime(dir + "nl/NODELIST.107", "2026-04-17 12:00:01");
    SetFileTime(dir + "nl/AVERYLONGNAME.123", "2025-01-02 03:04:05");
    Configure({"nl/NODELIST.*", "nl/AVERYLONGNAME.123"});
    PlainRun run = RunPlain();
    EXPECT_NE(run.out.find(" Compiling: nl/NODELIST.107\n"), std::string::npos) << run.out;

    std::vector<IncludeRecord> inc = ReadInclude(Inc());
    ASSERT_EQ(inc.size(), 2u);
    // The record keeps the spec with its wildcard but without the folder, so a later start can
    // match it against the configuration while the time stamp belongs to the file it resolved to.
    EXPECT_EQ(std::string(inc[0].name, inc[0].nameLength), "NODELIST.*");
    EXPECT_EQ(inc[0].timeStamp, FindFiles(dir + "nl/NODELIST.107").at(0).packedTime);
    // Names are cut at 12 characters, the room the record has, so the last letter and the
    // extension are gone.
    EXPECT_EQ(std::string(inc[1].name, inc[1].nameLength), "AVERYLONGNAM");
    EXPECT_EQ(inc[1].timeStamp, FindFiles(dir + "nl/AVERYLONGNAME.123").at(0).packedTime);
    std::string raw = ReadFileBytes(Inc());
    ASSERT_EQ(raw.size(), 34u);
    // A record starts with a length byte, then 12 bytes of name, then 4 of time stamp. NODELIST.*
    // fills 10 name bytes, so the two unused ones stand at 11 and 12.
    EXPECT_EQ(raw.substr(1 + 10, 2), std::string(2, '\0')) << "name bytes after the length are zeros";

    std::vector<IndexRecord> idx = ReadIndex(Idx());
    ASSERT_EQ(idx.size(), 4u);
    EXPECT_EQ(idx[0].number, 2);
    EXPECT_EQ(idx[0].file, 1);
    // Each of the two files has a single zone line, which gives two records, so the second file
    // starts at index 2.
    EXPECT_EQ(idx[2].number, 3);
    EXPECT_EQ(idx[2].file, 2);
}

TEST_F(Compiler, NodelistThatCannotBeOpenedIsShownAndMakesTheIndexStale) {
    WriteFileBytes(dir + "A.001", "Zone,1\r\n,1\r\n");
    WriteFileBytes(dir + "C.001", "Zone,3\r\n,1\r\n");
    Configure({"A.001", "MISSING.001", "C.001"});
    PlainRun run = RunPlain();
    // Built without it: exit code 3, the file named with the reason.
    EXPECT_EQ(run.code, 3);
    EXPECT_EQ(run.err, "orblex: MISSING.001: No such file or directory\n");
    std::vector<std::string> lines = Lines(run.out);
    EXPECT_NE(std::find(lines.begin(), lines.end(), " " + Bullet + " Cannot open MISSING.001"), lines.end()) << run.out;
    // The file that did not open gets no record. Two records against three configured specs is a
    // mismatch that the next start can see, which is what keeps the index stale until the file
    // turns up.
    EXPECT_EQ(ReadInclude(Inc()).size(), 2u);
    std::vector<IndexRecord> idx = ReadIndex(Idx());
    ASSERT_EQ(idx.size(), 4u);
    EXPECT_EQ(idx[0].file, 1);
    // File numbers are positions in the configuration, not a count of the files that opened: C.001
    // stays 3 with number 2 left out. Packing them together would make records point at the wrong
    // nodelist.
    EXPECT_EQ(idx[2].file, 3);

    // Every later start compiles again, the window showing the failure.
    for (int start = 0; start < 2; ++start) {
        Shot = WindowShot{};
        CompileNodelists(Config(), false);
        ASSERT_TRUE(Shot.taken);
        EXPECT_NE(std::find(Shot.rows.begin(), Shot.rows.end(), " \xFE Cannot open MISSING.001"), Shot.rows.end());
    }
}

TEST_F(Compiler, NoNodelistOpenedGivesExitCodeOne) {
    Configure({"GONE.001", "GONE.002"});
    PlainRun run = RunPlain();
    // Code 1 means that nothing could be read at all, where a partial build gives 3. The totals
    // are still written, all zero.
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find(" Cannot open GONE.002\n"), std::string::npos);
    EXPECT_NE(run.out.find(" Totals: Zones: 0  Regions: 0  Nets: 0  Nodes: 0\n"), std::string::npos);
}

TEST_F(Compiler, ControlCharactersInANameAreWrittenAsGlyphs) {
    std::string name = "ESC\x1b[2JX.001";
    WriteFileBytes(dir + name, "Zone,1\r\n");
    Configure({name});
    PlainRun run = RunPlain();
    EXPECT_EQ(run.code, 0);
    // A raw escape byte followed by the rest of this name is a terminal command that clears the
    // screen. Written as the glyph of byte 1Bh, a left arrow, the name shows as text.
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
    EXPECT_NE(run.out.find(" Compiling: ESC\xE2\x86\x90[2JX.001\n"), std::string::npos) << run.out;
}

// ---------------------------------------------------------------------------
// Staleness.

struct StaleCase {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything; the folder
    // comes as the argument, and the configuration is reached through Config().
    void (*change)(const std::string& dir);
    bool compiles;
};

void WriteBaseNodelists(const std::string& dir) {
    WriteFileBytes(dir + "NODELIST.100", "Zone,1\r\nHost,10\r\n,1\r\n");
    WriteFileBytes(dir + "B.001", "Zone,2\r\n,1\r\n");
    // Fixed times in the past, so that a change made by a case differs from them for certain and
    // not by the speed of the test.
    SetFileTime(dir + "NODELIST.100", "2026-04-10 12:00:00");
    SetFileTime(dir + "B.001", "2026-03-01 08:00:00");
}

TEST_F(Compiler, StalenessTable) {
    // The index file set starts out with two include records, 34 bytes; cut to 20, one whole
    // record and a piece of the next remain. The cases cover the files themselves, the issue a
    // wildcard resolves to, the time stamps and the number of specs.
    const std::vector<StaleCase> cases = {
        {"current index: nothing shown, nothing written", [](const std::string&) {}, false},
        {"orblex.inc missing", [](const std::string& d) { std::filesystem::remove(d + "orblex.inc"); }, true},
        {"orblex.idx missing", [](const std::string& d) { std::filesystem::remove(d + "orblex.idx"); }, true},
        {"orblex.idx empty", [](const std::string& d) { std::filesystem::resize_file(d + "orblex.idx", 0); }, true},
        {"orblex.inc cut short", [](const std::string& d) { std::filesystem::resize_file(d + "orblex.inc", 20); },
         true},
        {"a newer issue arrives",
         [](const std::string& d) {
             WriteFileBytes(d + "NODELIST.107", "Zone,1\r\n");
             SetFileTime(d + "NODELIST.107", "2026-04-17 12:00:00");
         },
         true},
        {"a newer file that is no numbered issue",
         [](const std::string& d) {
             // The extension is not a number, so the wildcard still resolves to issue 100 although
             // this file has the later time.
             WriteFileBytes(d + "NODELIST.TXT", "Zone,1\r\n");
             SetFileTime(d + "NODELIST.TXT", "2026-05-01 12:00:00");
         },
         false},
        {"a fixed nodelist gets a new time stamp",
         [](const std::string& d) { SetFileTime(d + "B.001", "2026-03-01 08:00:02"); }, true},
        {"one more NODELIST line",
         [](const std::string&) {
             Config().NodelistConfig.NodelistCount = 3;
             // Names a file that exists and is already in the list, so that the changed number of
             // specs is the sole reason to compile.
             Config().NodelistConfig.NodelistSpecs[3] = "B.001";
         },
         true},
        {"one NODELIST line less", [](const std::string&) { Config().NodelistConfig.NodelistCount = 1; }, true},
        {"the wildcard matches nothing any more",
         [](const std::string& d) { std::filesystem::remove(d + "NODELIST.100"); }, true},
    };
    for (const StaleCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Everything goes, index files included: an issue 107 left by an earlier case would
        // otherwise be the newest in the ones after it.
        for (const auto& entry : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(entry.path());
        WriteBaseNodelists(dir);
        Configure({"NODELIST.*", "B.001"});
        ASSERT_EQ(RunPlain().code, 0);
        // Old times on the index files show whether they are written again.
        SetFileTime(Idx(), "2001-01-01 00:00:00");
        SetFileTime(Inc(), "2001-01-01 00:00:00");
        FileId idxBefore = IdOf(Idx());
        FileId incBefore = IdOf(Inc());
        c.change(dir);
        // Taken again after the change, since the change itself may delete or cut an index file. A
        // case that must not compile is compared with this state; one that must compile is
        // compared with the 2001 time set before, which a rewritten file cannot keep.
        FileId idxChanged = IdOf(Idx());
        FileId incChanged = IdOf(Inc());

        Shot = WindowShot{};
        std::string screenBefore = ScreenBytes();
        std::int32_t clockBefore = PlatformTimeOfDay();
        CompileNodelists(Config(), false);
        EXPECT_EQ(Shot.taken, c.compiles);
        if (c.compiles) {
            EXPECT_NE(IdOf(Idx()).mtime, idxBefore.mtime);
            EXPECT_NE(IdOf(Inc()).mtime, incBefore.mtime);
            // One include record for each spec that could be opened. With issue 100 deleted the
            // wildcard matches nothing, so there is one record fewer than there are specs.
            EXPECT_EQ(ReadInclude(Inc()).size(), Exists(dir + "NODELIST.100") ? Config().NodelistConfig.NodelistCount
                                                                             : Config().NodelistConfig.NodelistCount - 1);
        } else {
            EXPECT_EQ(IdOf(Idx()), idxChanged);
            EXPECT_EQ(IdOf(Inc()), incChanged);
            EXPECT_EQ(ScreenBytes(), screenBefore);
            EXPECT_EQ(PlatformTimeOfDay(), clockBefore) << "no pause";
        }
        EXPECT_EQ(LeftOver(dir), std::vector<std::string>{});
    }
}

// At the start the index may be current and the history of the issues
// not (an older issue put beside the newest): the history alone is brought
// up to date, the index left as it is; the window pauses only to name an
// issue it left out.
TEST_F(Compiler, ACurrentIndexWithAStaleHistoryUpdatesTheHistoryAlone) {
    const std::string header = ";A Test Nodelist for Friday, April 10, 2026 -- Day number 100\r\n";
    WriteFileBytes(dir + "NODELIST.100", header + "Zone,1\r\nHost,10\r\n,1\r\n");
    SetFileTime(dir + "NODELIST.100", "2026-04-10 12:00:00");
    Configure({"NODELIST.*"});
    ASSERT_EQ(RunPlain().code, 0);
    ASSERT_TRUE(IndexIsCurrent(Config()));
    ASSERT_FALSE(HistoryIsCurrent(Config()));   // the compile's core keeps none
    // An old time makes any rewrite of the index visible, even one with the same bytes in the same
    // second.
    SetFileTime(Idx(), "2001-01-01 00:00:00");
    const FileId idx = IdOf(Idx());
    std::int32_t clockBefore = PlatformTimeOfDay();
    CompileNodelists(Config(), false);
    EXPECT_TRUE(HistoryIsCurrent(Config()));
    EXPECT_EQ(IdOf(Idx()), idx);
    EXPECT_FALSE(Shot.taken) << "no compile";
    EXPECT_EQ(PlatformTimeOfDay(), clockBefore) << "no pause";

    // An older issue whose CRC does not match: named, and a pause.
    WriteFileBytes(dir + "NODELIST.093",
                   ";A Test Nodelist for Friday, April 3, 2026 -- Day number 93 : 00001\r\nZone,1\r\n");
    SetFileTime(dir + "NODELIST.093", "2026-04-03 12:00:00");
    // Issue 93 is older than issue 100, so the wildcard still resolves to the same file and the
    // index has no reason to be stale. The history, which takes in the older issues too, does.
    ASSERT_TRUE(IndexIsCurrent(Config()));
    ASSERT_FALSE(HistoryIsCurrent(Config()));
    clockBefore = PlatformTimeOfDay();
    CompileNodelists(Config(), false);
    // Current although an issue was left out: the refused issue counts as dealt with, so it does
    // not make the history stale again by itself.
    EXPECT_TRUE(HistoryIsCurrent(Config()));
    EXPECT_EQ(IdOf(Idx()), idx);
    EXPECT_NE(PlatformTimeOfDay(), clockBefore) << "a pause on the issue left out";
}

TEST_F(Compiler, AHistoryThatCannotBeWrittenIsSaidAfterTheCompile) {
    const std::string header = ";A Test Nodelist for Friday, April 10, 2026 -- Day number 100\r\n";
    WriteFileBytes(dir + "NODELIST.100", header + "Zone,1\r\nHost,10\r\n,1\r\n");
    Configure({"NODELIST.*"});
    std::filesystem::create_directory(dir + "orblex.his");   // no file can take its name
    CompileNodelists(Config(), false);
    ASSERT_TRUE(Shot.taken);
    bool said = false;
    // Searched as a part of each row, since the message may have other text around it.
    for (const std::string& row : Shot.rows) said = said || row.find("The history index cannot be written") != std::string::npos;
    EXPECT_TRUE(said);
    // The failure of the history must not cost the index, which is complete and usable without it.
    EXPECT_TRUE(IndexIsCurrent(Config()));
}

TEST_F(Compiler, ForceCompilesACurrentIndex) {
    WriteBaseNodelists(dir);
    Configure({"NODELIST.*", "B.001"});
    ASSERT_EQ(RunPlain().code, 0);
    std::string idx = ReadFileBytes(Idx());
    SetFileTime(Idx(), "2001-01-01 00:00:00");
    std::int64_t oldTime = IdOf(Idx()).mtime;
    CompileNodelists(Config(), true);
    EXPECT_TRUE(Shot.taken);
    EXPECT_NE(IdOf(Idx()).mtime, oldTime);
    // Same nodelists, same bytes: the compile puts nothing into the index that depends on when it
    // ran. The new time above is what proves that it was written again.
    EXPECT_EQ(ReadFileBytes(Idx()), idx);
}

TEST_F(Compiler, EntryConditions) {
    WriteFileBytes(dir + "EX.001", ExampleList);
    // Too little memory: nothing tested, shown or written.
    Configure({"EX.001"});
    // One byte below the least amount, then exactly that amount, to pin the boundary. The first
    // call forces a compile, so this also shows that force does not get past the memory test.
    SetMemoryBudget(9999);
    CompileNodelists(Config(), true);
    EXPECT_FALSE(Shot.taken);
    EXPECT_FALSE(Exists(Idx()));
    SetMemoryBudget(10000);
    CompileNodelists(Config(), false);
    EXPECT_TRUE(Shot.taken);
    EXPECT_TRUE(Exists(Idx()));
    // The budget is shared by the whole process. Left in place it would still apply to the calls
    // below and to the tests that follow.
    ResetMemoryBudget();

    // Only position 1 is looked at: an empty first spec does nothing.
    std::filesystem::remove(Idx());
    std::filesystem::remove(Inc());
    Shot = WindowShot{};
    Configure({"", "EX.001"});
    CompileNodelists(Config(), true);
    EXPECT_FALSE(Shot.taken);
    EXPECT_FALSE(Exists(Idx()));
    Configure({});
    CompileNodelists(Config(), true);
    EXPECT_FALSE(Shot.taken);
    testing::internal::CaptureStderr();
    // The window form does nothing and says nothing without a nodelist, while the plain form has a
    // caller waiting for an answer: exit code 1 and a line on standard error.
    EXPECT_EQ(CompileNodelistsPlain(Config()), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no nodelist"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Names from the file system are UTF-8 text.

TEST_F(Compiler, NamesShowAsTheirCharactersAndNeverAsControls) {
    // The same name has two forms, because the window is limited to code page 437 and standard
    // output is not. A character without a glyph gives one question mark, not one per byte: the
    // four Cyrillic letters are eight bytes and become four marks. Bytes that are no UTF-8 are
    // replaced one by one.
    struct Case {
        std::string name;
        std::string cells;   // in the window: code page 437, '?' where it has no glyph
        std::string plain;   // on standard output: UTF-8
    } cases[] = {
        {"\xD0\x9F\xD1\x91\xD1\x82\xD1\x80_\xC3\xA9\xC3\x9F.001", "????_\x82\xE1.001",
         "\xD0\x9F\xD1\x91\xD1\x82\xD1\x80_\xC3\xA9\xC3\x9F.001"},   // Cyrillic, e acute, sharp s
        {"bad\xFF\xC3.001", "bad??.001", "bad\xEF\xBF\xBD\xEF\xBF\xBD.001"},  // no UTF-8: U+FFFD each
        {"ctl\x1B\x07\x0D\x08\x0A.001", "ctl\x1B\x07\x0D\x08\x0A.001",
         "ctl\xE2\x86\x90\xE2\x80\xA2\xE2\x99\xAA\xE2\x97\x98\xE2\x97\x99.001"},  // ESC BEL CR BS LF
        {"c1\xC2\x9B[2J.001", "c1?[2J.001", "c1\xEF\xBF\xBD[2J.001"},   // the C1 control CSI
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cells);
        WriteFileBytes(dir + c.name, ExampleList);
        Configure({c.name});
        PlainRun run = RunPlain();
        EXPECT_EQ(run.code, 0);
        EXPECT_NE(run.out.find("\n " + Bullet + " Compiling: " + c.plain + "\n"), std::string::npos) << run.out;

        Shot = WindowShot{};
        // One of the names holds byte 07h. Written through the ordinary console output it would
        // ring the bell; an unchanged count shows that it was put on the screen as a character.
        std::uint32_t bells = BellsRung();
        CompileNodelists(Config(), true);
        ASSERT_TRUE(Shot.taken);
        ASSERT_GE(Shot.rows.size(), 2u);
        EXPECT_EQ(Shot.rows[1], " \xFE Compiling: " + c.cells);
        EXPECT_EQ(BellsRung(), bells);
        std::filesystem::remove(dir + c.name);
    }
}

TEST_F(Compiler, ANumberAboveSixteenBitsIsReportedInTheWindow) {
    WriteFileBytes(dir + "W.001", ";A\r\nZone,1\r\nRegion,70000\r\n,1\r\n");
    Configure({"W.001"});
    CompileNodelists(Config(), true);
    ASSERT_TRUE(Shot.taken);
    EXPECT_NE(std::find(Shot.rows.begin(), Shot.rows.end(),
                        " \xFE W.001 line 3: Region 70000 above 65535, stored as 4464"),
              Shot.rows.end())
        << testing::PrintToString(Shot.rows);
    // The zone line takes records 0 and 1, so the region is record 2. 70000 less 65536 is 4464,
    // the value the message names. The line number in the message counts the comment at the top as
    // well.
    EXPECT_EQ(ReadIndex(Idx())[2].number, 4464);
}

// ---------------------------------------------------------------------------
// Index files that cannot be written.

TEST_F(Compiler, IncludeFileThatCannotBeCreatedIsReported) {
    WriteFileBytes(dir + "EX.001", ExampleList);
    Configure({"EX.001"});
    // A folder that does not exist makes the first file of the compile fail to open, whoever runs
    // the test; removed write permission would not stop root.
    Config().ProgramDir = dir + "no-such-dir/";
    PlainRun run = RunPlain();
    EXPECT_EQ(run.code, 1);
    // The message is the whole output: no nodelist is announced and no totals follow, because the
    // compile stops before it reads the first list.
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{
                                  "", " " + Bullet + " Cannot create " + dir +
                                          "no-such-dir/orblex.inc: No such file or directory"}));

    // In the window the message stays for the pause; then the window closes.
    std::string before = ScreenBytes();
    CompileNodelists(Config(), false);
    ASSERT_TRUE(Shot.taken);
    ASSERT_GE(Shot.rows.size(), 2u);
    // Just the 17 characters before the path are compared, since the path depends on the temporary
    // folder and may not fit in the window's row.
    EXPECT_EQ(Shot.rows[1].substr(0, 17), " \xFE Cannot create ");
    EXPECT_GE(PlatformTimeOfDay() - Shot.clockAtShow, 500);
    EXPECT_EQ(OpenWindows().WindowDepth, 0);
    EXPECT_EQ(ScreenBytes(), before);
}

// In a child process: the lock file and orblex.inc may still be opened,
// orblex.idx no more (descriptors take the lowest free numbers).
void CompileWithTwoDescriptorsLeft() {
    // Finds out which descriptors come next by duplicating standard error, because the test runner
    // may hold any number of them already. If 3, 4 and 5 are the lowest free ones, the limit
    // becomes 5. The system then hands out numbers below 5, so 3 and 4 can still be opened and the
    // third file fails.
    std::vector<int> taken;
    int fd;
    while ((fd = dup(STDERR_FILENO)) >= 0 && taken.size() < 3) taken.push_back(fd);
    int limit = taken[2];
    // Must come before the compile: while these duplicates are open, the numbers below the limit
    // are taken and not even the lock file could be opened.
    for (int t : taken) close(t);
    struct rlimit files;
    files.rlim_cur = static_cast<rlim_t>(limit);
    files.rlim_max = static_cast<rlim_t>(limit);
    // 90 is a code the compile does not return in these tests, so a setup that failed is not
    // mistaken for the expected failure with code 1.
    if (setrlimit(RLIMIT_NOFILE, &files) != 0) std::_Exit(90);
    std::exit(RunLikeMain([] { return CompileNodelistsPlain(Config()); }));
}

TEST_F(Compiler, IndexFileThatCannotBeCreatedIsReportedAndTheOldIndexKept) {
    WriteFileBytes(dir + "EX.001", ExampleList);
    Configure({"EX.001"});
    ASSERT_EQ(RunPlain().code, 0);
    std::string idx = ReadFileBytes(Idx());
    std::string inc = ReadFileBytes(Inc());
    SetFileTime(dir + "EX.001", "2001-01-01 00:00:00");
    EXPECT_EXIT(CompileWithTwoDescriptorsLeft(), ::testing::ExitedWithCode(1),
                "");
    // Compared byte by byte: the new index must not touch the files in use before it is complete,
    // and a failure halfway leaves both of them as a matching pair.
    EXPECT_EQ(ReadFileBytes(Idx()), idx);
    EXPECT_EQ(ReadFileBytes(Inc()), inc);
    EXPECT_EQ(LeftOver(dir), std::vector<std::string>{});
}

// In a child process: files may grow to at most the limit; standard output
// goes to the file named.
void CompileUnderFileSizeLimitInto(rlim_t bytes, const std::string& out) {
    // Standard output is moved before the limit is set. Were it a regular file it would be held to
    // the limit like the index files; /dev/null is not.
    if (!std::freopen(out.c_str(), "w", stdout)) std::_Exit(90);
    struct rlimit limit;
    limit.rlim_cur = bytes;
    limit.rlim_max = bytes;
    // By default a write past this limit raises SIGXFSZ, which ends the process. The callers
    // expect an ordinary exit with code 101 instead, so the signal must not get its default effect
    // during the run.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::exit(RunLikeMain([] { return CompileNodelistsPlain(Config()); }));
}

// A file size limit while the index is written: the compile ends with
// runtime error 101 (a write error, not the signal), leaves no temporary,
// and keeps the index that was there byte for byte (where there was none,
// there is none); the next start compiles the list anew.
TEST_F(Compiler, AFileSizeLimitIsAWriteErrorThatKeepsThePreviousIndex) {
    struct Case {
        const char* name;
        int netsBefore;   // in the index compiled before; 0: no index
        int nets;         // in the list now
        // Each Host line gives one record of ten bytes. 100 nets need 1000 bytes, above the limit
        // of 600, and 200 need 2000, above 1000. The index made beforehand is compiled in the
        // parent, where no limit applies.
        rlim_t limit;
        const char* says;
    };
    const Case cases[] = {
        {"an index of 50 nets before, 100 now", 50, 100, 600, "Runtime error 101 at write orblex.idx"},
        {"no index before, 200 nets", 0, 200, 1000, "Runtime error 101 at write orblex.idx"},
        {"no index before, a limit below the first record", 0, 50, 100, "Runtime error 101 at"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without index files of the case before. Failure to remove is ignored,
        // since they may not be there.
        std::remove(Idx().c_str());
        std::remove(Inc().c_str());
        std::string list;
        for (int i = 1; i <= c.netsBefore; ++i) list += "Host," + std::to_string(i) + "\r\n";
        WriteFileBytes(dir + "H.001", list);
        Configure({"H.001"});
        const bool before = c.netsBefore > 0;
        if (before) {
            ASSERT_EQ(RunPlain().code, 0);
        }
        std::string idx = before ? ReadFileBytes(Idx()) : "";
        std::string inc = before ? ReadFileBytes(Inc()) : "";
        // A longer list, written at another time: an index is stale now.
        for (int i = c.netsBefore + 1; i <= c.nets; ++i) list += "Host," + std::to_string(i) + "\r\n";
        WriteFileBytes(dir + "H.001", list);
        SetFileTime(dir + "H.001", "2001-01-01 00:00:00");
        EXPECT_EXIT(CompileUnderFileSizeLimitInto(c.limit, "/dev/null"), ::testing::ExitedWithCode(101), c.says);
        if (before) {
            EXPECT_EQ(ReadFileBytes(Idx()), idx);
            EXPECT_EQ(ReadFileBytes(Inc()), inc);
        } else {
            EXPECT_FALSE(Exists(Idx()));
            EXPECT_FALSE(Exists(Inc()));
        }
        EXPECT_EQ(LeftOver(dir), std::vector<std::string>{});
        // This runs in the test process, which the child's limit did not touch. It shows that
        // neither the failed run's lock nor its remains stand in the way of the next compile.
        Shot = WindowShot{};
        CompileNodelists(Config(), false);
        EXPECT_TRUE(Shot.taken);
        EXPECT_EQ(ReadIndex(Idx()).size(), static_cast<std::size_t>(c.nets));
    }
}

// ---------------------------------------------------------------------------
// The real nodelists, against a reference reader written from the rules.

struct Reference {
    // The expected file as raw bytes, so that a comparison with the compiler's output covers the
    // layout and the order of the records and not just their values.
    std::string idx;
    std::uint32_t zones = 0, regions = 0, nets = 0, nodes = 0;
};

// Reads the digits at the front of a field and stops at the first other character: abc gives 0 and
// 70000 gives 4464, its low 16 bits.
std::uint16_t LowNumber(const std::string& field) {
    std::uint64_t v = 0;
    std::size_t i = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        v = v * 10 + static_cast<std::uint64_t>(field[i] - '0');
        // Tested after each digit, so the value stays small enough for 64 bits however long the
        // field is. Anything above the largest signed 32-bit number counts as 0.
        if (v > 2147483647u) return 0;
    }
    return static_cast<std::uint16_t>(v);
}

// Writes the ten bytes by hand, low byte first, without the program's own encoder, so an error
// there cannot hide in the reference. Number 2401 is 0961h and goes out as 61h, 09h.
void PutRecord(std::string& out, int kind, std::uint16_t number, int file, std::uint32_t offset) {
    out += static_cast<char>(kind);
    out += static_cast<char>(number & 0xFF);
    out += static_cast<char>(number >> 8);
    out += '\0';
    out += '\0';
    out += static_cast<char>(file);
    for (int i = 0; i < 4; ++i) out += static_cast<char>((offset >> (8 * i)) & 0xFF);
}

using compiler_support::ModelBossNet;

// A second, simple implementation of the rules of the compiler, working on the whole file in
// memory. Any change of those rules has to be made here too, or the comparison on the nodelists
// fails.
Reference ReferenceIndex(const std::string& bytes, int file) {
    Reference r;
    std::size_t pos = 0;
    const std::size_t n = bytes.size();
    while (pos < n && bytes[pos] != '\x1a') {
        std::size_t start = pos;
        std::size_t end = pos;
        while (end < n && bytes[end] != '\r' && bytes[end] != '\n' && bytes[end] != '\x1a') ++end;
        // The line is cut to 255 characters, but the position moves on from its real end, so
        // offsets of later lines stay exact.
        std::string line = bytes.substr(start, std::min<std::size_t>(end - start, 255));
        pos = end;
        // A carriage return with a line feed is one line end, and either of them alone is one as
        // well. If the line stopped at Ctrl-Z, neither branch moves on and the outer loop ends.
        if (pos < n && bytes[pos] == '\r') {
            ++pos;
            if (pos < n && bytes[pos] == '\n') ++pos;
        } else if (pos < n && bytes[pos] == '\n') {
            ++pos;
        }
        if (line.empty() || line[0] == ';' || line[0] == '%') continue;
        if (line[0] == ',') {
            ++r.nodes;
            continue;
        }
        std::size_t comma = line.find(',');
        // With no comma at all this takes the whole line, so a keyword that stands alone is still
        // recognised; its second field stays empty and gives number 0.
        std::string key = line.substr(0, comma);
        for (char& c : key) c = static_cast<char>(UpcaseChar(static_cast<std::uint8_t>(c)));
        std::string second;
        if (comma != std::string::npos) {
            std::size_t next = line.find(',', comma + 1);
            second = line.substr(comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1);
        }
        std::uint16_t number = LowNumber(second);
        if (key == "ZONE") {
            // The zone record comes before the net record. Since the files are compared as bytes,
            // this order matters as much as the contents.
            PutRecord(r.idx, 0, number, file, static_cast<std::uint32_t>(start));
            PutRecord(r.idx, 2, number, file, static_cast<std::uint32_t>(start));
            ++r.zones;
            ++r.nets;
        } else if (key == "REGION") {
            PutRecord(r.idx, 1, number, file, static_cast<std::uint32_t>(start));
            ++r.regions;
        } else if (key == "HOST") {
            PutRecord(r.idx, 2, number, file, static_cast<std::uint32_t>(start));
            ++r.nets;
        } else if (key == "BOSS") {
            bool above = false;
            std::uint16_t net = ModelBossNet(second, above);
            // A Boss line without a usable net number writes no record and does not count as a
            // net.
            if (net != 0) {
                PutRecord(r.idx, 2, net, file, static_cast<std::uint32_t>(start));
                ++r.nets;
            }
        }
    }
    return r;
}

// The totals table of the shared nodelists' README: file, zones, regions,
// nets, nodes.
struct ReadmeTotals {
    std::string file;
    std::uint32_t zones, regions, nets, nodes;
};
// Picks the numbers out of a Markdown table. It looks for the heading row, takes the rows after it
// and stops at the first line that does not begin with a bar.
std::vector<ReadmeTotals> ReadReadmeTotals(const std::string& readme) {
    std::vector<ReadmeTotals> out;
    std::istringstream in(ReadFileBytes(readme));
    std::string line;
    bool inTable = false;
    while (std::getline(in, line)) {
        if (line.find("| Zones | Regions | Nets | Nodes |") != std::string::npos) {
            inTable = true;
            continue;
        }
        if (!inTable) continue;
        if (line.rfind("|", 0) != 0) break;
        std::vector<std::string> cells;
        std::stringstream cellStream(line);
        std::string cell;
        while (std::getline(cellStream, cell, '|')) {
            std::size_t a = cell.find_first_not_of(' ');
            std::size_t b = cell.find_last_not_of(' ');
            cells.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
        }
        // The text before the first bar is cell 0 and empty, so the file is cell 1 and the four
        // counts are cells 2 to 5. The dashed row under the heading has no slash in its first
        // column and is passed over here, before stoul would throw on it.
        if (cells.size() < 6 || cells[1].find('/') == std::string::npos) continue;
        out.push_back({cells[1], static_cast<std::uint32_t>(std::stoul(cells[2])),
                       static_cast<std::uint32_t>(std::stoul(cells[3])),
                       static_cast<std::uint32_t>(std::stoul(cells[4])),
                       static_cast<std::uint32_t>(std::stoul(cells[5]))});
    }
    return out;
}

std::string TotalsLine(std::uint32_t z, std::uint32_t r, std::uint32_t n, std::uint32_t nodes) {
    return " Totals: Zones: " + std::to_string(z) + "  Regions: " + std::to_string(r) + "  Nets: " +
           std::to_string(n) + "  Nodes: " + std::to_string(nodes);
}

TEST_F(Compiler, SharedNodelistsGiveTheReferenceIndexAndTheReadmeTotals) {
    // The real nodelists with the totals their README gives, when they are
    // here; then the project's own lists, with the reference's totals.
    std::vector<ReadmeTotals> table;
    std::string shared = SharedNodelists();
    if (!shared.empty()) {
        table = ReadReadmeTotals(shared + "/README.md");
        // Without this a README whose table is no longer recognised would give an empty list, and
        // the test would pass having compared nothing from it.
        ASSERT_GE(table.size(), 7u);
        for (ReadmeTotals& row : table) row.file = shared + "/" + row.file;
    }
    for (const std::string& own : ProjectNodelists()) {
        // These totals come from the reference itself, so for the project's lists the four
        // comparisons of totals below cannot fail. What tests the compiler there is the comparison
        // of the index bytes and of the Totals line.
        Reference ref = ReferenceIndex(ReadFileBytes(own), 1);
        table.push_back({own, ref.zones, ref.regions, ref.nets, ref.nodes});
    }

    std::vector<std::string> specs;
    std::string allIdx;
    std::uint32_t z = 0, r = 0, n = 0, nodes = 0;
    for (const ReadmeTotals& row : table) {
        SCOPED_TRACE(row.file);
        const std::string& path = row.file;
        std::string bytes = ReadFileBytes(path);
        Reference ref = ReferenceIndex(bytes, 1);
        EXPECT_EQ(ref.zones, row.zones);
        EXPECT_EQ(ref.regions, row.regions);
        EXPECT_EQ(ref.nets, row.nets);
        EXPECT_EQ(ref.nodes, row.nodes);

        Configure({path});
        PlainRun run = RunPlain();
        EXPECT_EQ(run.code, 0);
        // Compared inside EXPECT_TRUE on purpose of size: EXPECT_EQ would print both binary files
        // in full when they differ.
        EXPECT_TRUE(ReadFileBytes(Idx()) == ref.idx) << "index differs from the reference";
        std::vector<std::string> lines = Lines(run.out);
        EXPECT_NE(std::find(lines.begin(), lines.end(), TotalsLine(row.zones, row.regions, row.nets, row.nodes)),
                  lines.end())
            << run.out;
        std::vector<IncludeRecord> inc = ReadInclude(Inc());
        ASSERT_EQ(inc.size(), 1u);
        std::string shortName = FileNamePart(path).substr(0, 12);
        EXPECT_EQ(std::string(inc[0].name, inc[0].nameLength), shortName);
        EXPECT_EQ(inc[0].timeStamp, FindFiles(path).at(0).packedTime);

        if (specs.size() < 8) {
            specs.push_back(path);
            // Built a second time because the file number is part of each record: alone the list
            // was file 1, in the joint run it is its position among the specs.
            allIdx += ReferenceIndex(bytes, static_cast<int>(specs.size())).idx;
            z += row.zones;
            r += row.regions;
            n += row.nets;
            nodes += row.nodes;
        }
    }

    // All of them at once: file numbers by position, records in that order.
    Configure(specs);
    PlainRun run = RunPlain();
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(ReadFileBytes(Idx()) == allIdx);
    EXPECT_NE(run.out.find(TotalsLine(z, r, n, nodes) + "\n"), std::string::npos);
    EXPECT_EQ(ReadInclude(Inc()).size(), specs.size());
    // And the index is then current.
    Shot = WindowShot{};
    CompileNodelists(Config(), false);
    EXPECT_FALSE(Shot.taken);
}

// ---------------------------------------------------------------------------
// The core alone, through a sink of the test's own: every line reaches the
// sink and nothing the screen.
struct RecordingSink final : CompileSink {
    std::vector<std::string> calls;   // "text:", "name:", "flush", "show", "start", "elapsed"
    // A fixed answer instead of a clock, so the statistics line can be compared literally: 7
    // counted lines in 4 seconds give a rate of 1, rounded down.
    std::int32_t seconds = 4;
    // Text and names keep separate marks, so a test can tell which way a string came. A name from
    // the file system needs its own treatment for the screen, which it would miss if it came in as
    // text.
    void PutText(std::string_view text) override { calls.push_back("text:" + std::string(text)); }
    void PutName(std::string_view name) override { calls.push_back("name:" + std::string(name)); }
    void Flush() override { calls.push_back("flush"); }
    void ShowBeforeWaiting() override { calls.push_back("show"); }
    void StartClock() override { calls.push_back("start"); }
    std::int32_t ElapsedSeconds() override {
        calls.push_back("elapsed");
        return seconds;
    }
    // The texts and names in order, as one string.
    std::string Written() const {
        // Both marks are five characters long, so one cut at 5 serves for either. The other calls
        // are left out, which makes the result the bare output in its order.
        std::string out;
        for (const std::string& c : calls)
            if (c.rfind("text:", 0) == 0 || c.rfind("name:", 0) == 0) out += c.substr(5);
        return out;
    }
};

TEST_F(Compiler, CoreWritesEveryLineThroughItsSinkAndNothingOnTheScreen) {
    WriteFileBytes(dir + "EX.001", ExampleList);
    Configure({"EX.001", "MISSING.001"});
    std::string screenBefore = ScreenBytes();
    RecordingSink sink;
    CompileOutcome outcome;
    {
        // The lock belongs to the caller and is handed in. It ends with this block, while the
        // outcome lives on for the checks.
        FileLock lock;
        outcome = CompileHoldingLock(Config(), sink, lock, false);
    }
    EXPECT_EQ(ScreenBytes(), screenBefore);
    EXPECT_EQ(OpenWindows().WindowDepth, 0);
    EXPECT_FALSE(Shot.taken) << "the window is the caller's, not the core's";
    EXPECT_EQ(outcome.Compiled, 1);
    ASSERT_EQ(outcome.Missing.size(), 1u);
    EXPECT_EQ(outcome.Missing[0].Name, "MISSING.001");
    EXPECT_FALSE(outcome.CreateFailed);
    // This is the output before any caller has shaped it: carriage returns are still in it and the
    // bullet is byte FEh, which the plain form turns into UTF-8 and line feeds.
    EXPECT_EQ(sink.Written(),
              "\r\n \xFE Compiling: EX.001\n\r\n"
              "\r\n"
              "\r Zone:   2   Region:   24   Net:   2401"   // the progress row once, in its last state
              "\r\n"
              "\r\n \xFE Cannot open MISSING.001\r\n"
              "\r\n Totals: Zones: 1  Regions: 1  Nets: 2  Nodes: 3\r\n"
              "\n 4 seconds used. 1 lines/second\r\n");
    // The stopwatch starts before the first line and is read once, for the
    // statistics; the name of a path comes as a name, never as a text.
    ASSERT_FALSE(sink.calls.empty());
    EXPECT_EQ(sink.calls.front(), "start");
    EXPECT_EQ(std::count(sink.calls.begin(), sink.calls.end(), "start"), 1);
    EXPECT_EQ(std::count(sink.calls.begin(), sink.calls.end(), "elapsed"), 1);
    EXPECT_EQ(std::count(sink.calls.begin(), sink.calls.end(), "name:EX.001"), 1);
    EXPECT_EQ(std::count(sink.calls.begin(), sink.calls.end(), "name:MISSING.001"), 1);
    EXPECT_EQ(std::count(sink.calls.begin(), sink.calls.end(), "show"), 0) << "no other compile to wait for";
    EXPECT_EQ(ReadIndex(Idx()).size(), 4u);
    EXPECT_EQ(ReadInclude(Inc()).size(), 1u);
}

TEST_F(Compiler, CoreAfterTheLockSaysSoWhenTheIndexIsAlreadyCurrent) {
    WriteFileBytes(dir + "EX.001", ExampleList);
    Configure({"EX.001"});
    ASSERT_EQ(RunPlain().code, 0);
    FileId before = IdOf(Idx());
    struct Case {
        bool onlyWhenStale;
        bool compiles;
    } cases[] = {{true, false}, {false, true}};
    // Stands for a process that waited for the lock while another one did the work. With the flag
    // set, the index is tested again once the lock is held and the compile is skipped; without it,
    // the compile runs although the index is current.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.onlyWhenStale ? "only when stale" : "always");
        SetFileTime(Idx(), "2001-01-01 00:00:00");
        std::int64_t oldTime = IdOf(Idx()).mtime;
        RecordingSink sink;
        FileLock lock;
        CompileOutcome outcome = CompileHoldingLock(Config(), sink, lock, c.onlyWhenStale);
        EXPECT_EQ(outcome.Compiled, c.compiles ? 1 : 0);
        EXPECT_EQ(IdOf(Idx()).mtime != oldTime, c.compiles);
        // Compared with the whole output, not searched in it: in this case no other line may be
        // written.
        bool said = sink.Written() == "\r\n \xFE The index is current: another compile has just built it\r\n";
        EXPECT_EQ(said, !c.compiles) << sink.Written();
    }
    EXPECT_EQ(IdOf(Idx()).size, before.size);
}

TEST(ReadEntryLine, SkipsCommentsAndEmptyLinesAndGivesTheLineOffset) {
    std::string dir = MakeTempDir("read-entry-line");
    WriteFileBytes(dir + "L.001", ";c\r\n\r\n%x\r\nZone,1\r\n\n,1\n;end\r\n\x1a,2\r\n");
    TextFile f;
    AssignText(f, dir + "L.001");
    ASSERT_TRUE(ResetText(f));
    Text line;
    // A value no line can have, so that an offset left unset would show.
    std::int32_t offset = -5;
    ReadEntryLine(f, line, offset);
    EXPECT_EQ(line.view(), "Zone,1");
    EXPECT_EQ(offset, 10);
    ReadEntryLine(f, line, offset);
    EXPECT_EQ(line.view(), ",1");
    // Zone,1 with its line end is 8 bytes, up to 18, and the lone line feed after it is one more.
    EXPECT_EQ(offset, 19);
    ReadEntryLine(f, line, offset);
    // Empty lines within the file are skipped, so an empty result means the end of the file. The
    // text after Ctrl-Z is not reached.
    EXPECT_TRUE(line.empty());
    EXPECT_TRUE(TextEof(f));
    CloseText(f, "test");
}

// ---------------------------------------------------------------------------
// The command-line compile's output as a sysop's update script sees it: the
// lines of each nodelist reach standard output while the compile runs, so
// that a fatal stop still leaves the lines before it in the log, and a
// reader that goes away early does not end the compile.
class PlainCompile : public ::testing::Test {
protected:
    TestHome home{"plain-compile-"};
    const std::string& dir = home.dir;

    void SetUp() override {
        // No screen is started here, unlike in the Compiler fixture: the plain form has to work
        // with no more than the case map and the timers.
        InitCaseMap();
        InitTimers();
    }
};

// In a child process: standard output is the descriptor given (a pipe: no
// file size limit applies to it), and no file may grow past a few bytes,
// so the first write of the index fails.
void CompileIntoPipeUnderTinyLimit(int out) {
    if (dup2(out, STDOUT_FILENO) < 0) std::_Exit(90);
    struct rlimit limit;
    // Room for one index record of ten bytes but not for two, and less than a single include
    // record of 17. Both index files would have to grow beyond it.
    limit.rlim_cur = 16;
    limit.rlim_max = 16;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::exit(RunLikeMain([] { return CompileNodelistsPlain(Config()); }));
}

TEST_F(PlainCompile, LinesWrittenBeforeAFatalWriteErrorReachStandardOutput) {
    WriteFileBytes(dir + "A.001", "Zone,1\r\nHost,10\r\n,1\r\n");
    WriteFileBytes(dir + "B.001", "Zone,2\r\nHost,20\r\n,1\r\n");
    Configure({"A.001", "B.001"});
    // Every write to the index files fails: the stop comes when they are
    // closed, after both nodelists have been read. The lines written up to
    // then stay short of the limit.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // (standard error, a file to the death test, is held to the limit too)
    EXPECT_EXIT(CompileIntoPipeUnderTinyLimit(fds[1]), ::testing::ExitedWithCode(101), "");
    // The parent's own copy of the writing end has to be closed before reading. As long as it is
    // open the pipe has a writer, and the loop below would wait for more instead of seeing the
    // end.
    close(fds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    EXPECT_NE(text.find(" Compiling: A.001\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" Compiling: B.001\n"), std::string::npos) << text;
    // The progress row of the second list, with the region at 0 since the list has no Region line.
    // It shows that the reading had got through to the last list before the stop.
    EXPECT_NE(text.find(" Zone:   2   Region:    0   Net:     20\n"), std::string::npos) << text;
}

// In a child process: standard output is a pipe whose reader has gone.
void CompileIntoClosedPipe() {
    // A process that inherits an ignored SIGPIPE would pass this test without doing anything about
    // it. The default action, which ends the process, makes the run responsible for surviving the
    // write.
    std::signal(SIGPIPE, SIG_DFL);
    int fds[2];
    if (pipe(fds) != 0) std::_Exit(90);
    // Closes the one reading end before anything is written, so the pipe has no reader from the
    // first line on.
    close(fds[0]);
    if (dup2(fds[1], STDOUT_FILENO) < 0) std::_Exit(91);
    int code = RunLikeMain([] { return CompileNodelistsPlain(Config()); });
    // Leaves without flushing the standard streams or running exit handlers, so the code the run
    // returned is the one the parent sees and nothing more is written to the broken pipe.
    std::_Exit(code);
}

TEST_F(PlainCompile, AReaderThatGoesAwayDoesNotEndTheCompile) {
    std::string list;
    // Each zone gets a progress row of its own, so the list makes long output that goes on after
    // the reader has gone. A block gives three records, two for the zone and one for the host, so
    // 3000 of them give 9000; the second list adds 2.
    for (int z = 1; z <= 3000; ++z) list += "Zone," + std::to_string(z) + "\r\nHost,1\r\n,1\r\n";
    WriteFileBytes(dir + "A.001", list);
    WriteFileBytes(dir + "B.001", "Zone,9\r\n,1\r\n");
    Configure({"A.001", "B.001"});
    // The lost output is an error of the run, reported on standard error.
    EXPECT_EXIT(CompileIntoClosedPipe(), ::testing::ExitedWithCode(1), "orblex: cannot write standard output: Broken pipe");
    // The index is complete and in place.
    EXPECT_EQ(ReadFileBytes(IndexFileName(Config())).size(), (3000 * 3 + 2) * IndexRecordSize);
    EXPECT_EQ(ReadFileBytes(IncludeFileName(Config())).size(), 2 * IncludeRecordSize);
}

}  // namespace
