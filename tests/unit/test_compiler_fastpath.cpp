// The compiler's fast path against the plain line reader: SkipLines (node
// lines counted in the buffer, lines passed over unread) must leave a file
// exactly where ReadLine, line by line, would; and a compile on random and
// hostile nodelists must give the index and the lines that ReadEntryLine,
// line by line under the compiler's rules, gives. Both the AVX2 and the
// SSE2 form of the scan are run, each also over the line marks that the
// CRC's pass makes (as the compile reads), in every form of that pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "compiler/compiler.h"
#include "compiler/nodelist_crc.h"
#include "platform/timer.h"
#include "nodelist/config.h"
#include "nodelist/index_files.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/terminal.h"
#include "tests/support/index_records.h"
#include "tests/support/test_home.h"
#include "tests/support/test_support.h"
#include "text/case_map.h"
#include "text/fused_scan.h"
#include "text/strings.h"
#include "text/text_file.h"
#include "tests/unit/test_compiler_support.h"

using namespace orblex;

namespace {

// ---------------------------------------------------------------------------
// The scan, modelled with ReadLine: at each line start the line is counted
// when it begins with the counted byte, read over when the predicate lets
// it pass (seeing the buffered bytes from there, as SkipLines shows them),
// and otherwise left unread; the lines read over are added to `passed`.
std::uint32_t SkipLinesByReadLine(TextFile& f, unsigned char counted, PassOverLine passOver, std::uint32_t& passed) {
    std::uint32_t count = 0;
    Text line;
    while (!TextEof(f)) {
        std::string_view ahead(reinterpret_cast<const char*>(f.buffer + f.bufferPos), f.bufferEnd - f.bufferPos);
        if (static_cast<unsigned char>(ahead[0]) == counted) {
            ++count;
        } else if (passOver == nullptr || !passOver(ahead)) {
            break;
        } else {
            ++passed;
        }
        ReadLine(f, line);
    }
    return count;
}

// Every question a predicate is asked: the first bytes it sees and how many.
std::vector<std::string> Asked;

void Note(std::string_view ahead) {
    Asked.push_back(std::string(ahead.substr(0, 8)) + "/" + std::to_string(ahead.size()));
}

// Passes by the first byte alone: Pvt-like lines, comments, empty lines.
bool PassByFirstByte(std::string_view ahead) {
    Note(ahead);
    char c = ahead[0];
    return c == 'P' || c == ';' || c == '\r' || c == '\n' || c == '\0';
}

// Refuses when fewer than 8 bytes are buffered (it cannot tell), as the
// compiler's keyword test does; passes what does not begin with H.
bool PassWhenEightTell(std::string_view ahead) {
    Note(ahead);
    return ahead.size() >= 8 && ahead[0] != 'H';
}

bool PassEverything(std::string_view ahead) {
    Note(ahead);
    return true;
}

struct Predicate {
    const char* name;
    PassOverLine passOver;
};
const Predicate Predicates[] = {
    {"none", nullptr},
    {"first byte", &PassByFirstByte},
    {"eight bytes tell", &PassWhenEightTell},
    {"everything", &PassEverything},
};

// The reading of a whole file the way the compiler goes through it: skip,
// then read the line the skip stopped at, until the end. Every count,
// position, line passed over and question asked goes into the trace.
using Skipper = std::uint32_t (*)(TextFile&, unsigned char, PassOverLine, std::uint32_t&);

// How the scan sees the bytes: as they are, through the marks of the CRC's
// pass, or through those marks listed (as the threads ahead of a compile
// list them) with the scan's own predicate, whose answers the list then
// holds, or with none, so that the scan asks its predicate itself.
enum class Marking { None, Marked, ListedForIt, ListedForNone };

struct Watch {
    NodelistCrc check;
    Marking marking = Marking::None;
    PassOverLine listFor = nullptr;
};

void TakeBytes(void* context, std::string_view bytes) {
    auto& watch = *static_cast<Watch*>(context);
    TakeNodelistBytes(watch.check, bytes);
    if (watch.marking == Marking::ListedForIt || watch.marking == Marking::ListedForNone) {
        ListOtherLines(watch.check.marks, watch.listFor, bytes.data() + bytes.size());
    }
}

std::vector<std::string> Trace(const std::string& path, std::uint32_t bufferSize, PassOverLine passOver,
                               Skipper skip, Marking marking = Marking::None) {
    std::vector<unsigned char> buffer(bufferSize);
    TextFile f;
    AssignText(f, path);
    SetTextBuffer(f, buffer.data(), bufferSize);
    EXPECT_TRUE(ResetText(f));
    Watch watch;   // its pass marks the line ends of each buffer load, as in a compile
    watch.marking = marking;
    watch.listFor = marking == Marking::ListedForIt ? passOver : nullptr;
    if (marking != Marking::None) {
        SetTextWatch(f, TakeBytes, &watch);
        SetTextLineMarks(f, &watch.check.marks);
    }
    Asked.clear();
    std::vector<std::string> trace;
    Text line;
    for (int guard = 0; guard < 1000000; ++guard) {
        std::uint32_t passed = 0;
        std::uint32_t n = skip(f, ',', passOver, passed);
        trace.push_back("skipped " + std::to_string(n) + ", passed " + std::to_string(passed) + " to " +
                        std::to_string(TextPos(f)));
        if (TextEof(f)) break;
        std::int32_t at = TextPos(f);
        ReadLine(f, line);
        trace.push_back("line at " + std::to_string(at) + ": " + line.str());
    }
    trace.push_back("end at " + std::to_string(TextPos(f)));
    // (A list made for the predicate asked it of every line it holds, as
    // it was made: the scan asked nothing.)
    if (marking != Marking::ListedForIt)
        for (const std::string& a : Asked) trace.push_back("asked " + a);
    CloseText(f, "test");
    return trace;
}

// The two forms of the scan, AVX2 (where the processor has it) and SSE2,
// and the widest form of the pass that marks the line ends (each falls back
// to the next where the processor lacks it).
struct ScanKind {
    const char* name;
    bool avx2;
    orblex::ScanForm widest;
};
const ScanKind Forms[] = {{"AVX2, widest pass", true, orblex::ScanForm::Avx512},
                          {"AVX2, AVX2 pass", true, orblex::ScanForm::Avx2Clmul},
                          {"SSE2, portable pass", false, orblex::ScanForm::Portable}};

struct FormGuard {
    explicit FormGuard(const ScanKind& form) {
        TextScan().TextScanMayUseAvx2 = form.avx2;
        FusedScan().WidestForm = form.widest;
    }
    ~FormGuard() {
        TextScan().TextScanMayUseAvx2 = true;
        FusedScan().WidestForm = orblex::ScanForm::Avx512;
    }
    FormGuard(const FormGuard&) = delete;
    FormGuard& operator=(const FormGuard&) = delete;
};

const std::uint32_t BufferSizes[] = {1, 2, 63, 64, 65, 66, 127, 128, 129, 200, 4096, 65536};

// The fast scan and the model agree on the file at every buffer size, with
// every predicate, in both forms.
void ExpectSameAsReadLine(const std::string& bytes, const std::string& label) {
    std::string dir = MakeTempDir("fastpath-text");
    std::string path = dir + "list.txt";
    WriteFileBytes(path, bytes);
    for (const ScanKind& form : Forms) {
        FormGuard guard(form);
        for (std::uint32_t size : BufferSizes) {
            for (const Predicate& p : Predicates) {
                SCOPED_TRACE(label + ", " + form.name + ", buffer " + std::to_string(size) + ", pass " + p.name);
                std::vector<std::string> expected = Trace(path, size, p.passOver, &SkipLinesByReadLine);
                std::vector<std::string> got = Trace(path, size, p.passOver, &SkipLines);
                ASSERT_EQ(got, expected);
                std::vector<std::string> marked = Trace(path, size, p.passOver, &SkipLines, Marking::Marked);
                ASSERT_EQ(marked, expected) << "over the line marks";
                std::vector<std::string> listedForNone = Trace(path, size, p.passOver, &SkipLines, Marking::ListedForNone);
                ASSERT_EQ(listedForNone, expected) << "over the marks listed, the predicate asked by the scan";
                std::vector<std::string> listedForIt = Trace(path, size, p.passOver, &SkipLines, Marking::ListedForIt);
                std::vector<std::string> unasked = expected;
                std::erase_if(unasked, [](const std::string& t) { return t.rfind("asked ", 0) == 0; });
                ASSERT_EQ(listedForIt, unasked) << "over the marks listed with the predicate's answers";
            }
        }
    }
}

struct TextCase {
    const char* name;
    std::string bytes;
};

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// A node line of exactly n characters before its line end.
std::string NodeLine(std::size_t n, char fill = 'x') {
    std::string line(n, fill);
    line[0] = ',';
    return line;
}

TEST(SkipLines, HostileFilesReadAsReadLineReadsThem) {
    const TextCase cases[] = {
        {"empty file", ""},
        {"only Ctrl-Z", "\x1a,1\r\n"},
        {"node lines with CR LF", Repeat(",1,Node,Town,Sysop,1-1,9600,CM\r\n", 40)},
        {"node lines with LF only", Repeat(",1,Node,Town,Sysop,1-1,9600,CM\n", 40)},
        {"node lines with CR only", Repeat(",1,Node,Town,Sysop,1-1,9600,CM\r", 40)},
        {"LF CR pairs make empty lines", Repeat(",1,Node\n\r", 40)},
        {"last line without an end", Repeat(",22\r\n", 30) + ",last"},
        {"lines of 255 and 256 characters",
         NodeLine(255) + "\r\n" + NodeLine(256) + "\r\n" + NodeLine(254) + "\n" + NodeLine(257) + "\r" +
             NodeLine(255, ',') + "\r\n,end\r\n"},
        // The CR at offsets 63, 64, 127, 128 ...: the end of a buffer for
        // several of the sizes, its LF then in the next read.
        {"CR at a buffer end, LF in the next read", NodeLine(63) + "\r\n" + NodeLine(62) + "\r\n" + NodeLine(127) +
                                                         "\r\n" + NodeLine(126) + "\r\n" + Repeat(",5\r\n", 50)},
        {"Ctrl-Z inside a node line", Repeat(",1,x\r\n", 20) + ",2,abc\x1a,rest\r\n,3\r\n"},
        {"Ctrl-Z at the first byte of a block", NodeLine(63) + "\n" + "\x1a" + Repeat(",9\r\n", 40)},
        {"Ctrl-Z right after a block", NodeLine(64) + "\n\x1a" + Repeat(",9\r\n", 40)},
        {"Ctrl-Z after a CR", Repeat(",7\r\n", 30) + ",8\r\x1a\n,9\r\n"},
        {"other lines between node lines",
         Repeat(",1,n\r\nPvt,2,p\r\n;S note\r\n\r\nHub,3,h\r\n,4,n\r\nHost,5,h\r\n\n", 20) + "\x1a"},
        {"binary bytes", Repeat(std::string(",\0\xff\x80\x1b\t\r\n\0,x\r\n\xfe\r\r\n", 16), 12)},
        {"empty lines only", Repeat("\r\n\n\r", 50)},
    };
    for (const TextCase& c : cases) ExpectSameAsReadLine(c.bytes, c.name);
}

// Random files over the bytes that matter: line ends of every kind, node
// and other lines, over-long lines, an occasional Ctrl-Z, binary bytes.
std::string RandomText(std::mt19937& rng, std::size_t size) {
    const char firsts[] = {',', ',', ',', ',', ',', ',', 'P', 'H', ';', 'Z', '\0', '\xff', 'x', ' '};
    const char inside[] = {'a', 'b', ',', ',', '1', ' ', '_', '\0', '\xff', '\x80', '\x1b', '\t'};
    const char* const ends[] = {"\r\n", "\r\n", "\r\n", "\n", "\r", "\n\r", ""};
    std::string out;
    while (out.size() < size) {
        std::size_t length = rng() % 8 == 0 ? 250 + rng() % 10 : rng() % 90;
        if (length > 0) out += firsts[rng() % sizeof firsts];
        for (std::size_t i = 1; i < length; ++i) out += inside[rng() % sizeof inside];
        if (rng() % 4000 == 0) out += '\x1a';
        out += ends[rng() % (sizeof ends / sizeof ends[0])];
    }
    return out;
}

TEST(SkipLines, RandomFilesReadAsReadLineReadsThem) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 rng(seed);
        ExpectSameAsReadLine(RandomText(rng, 3000 + seed * 700), "seed " + std::to_string(seed));
    }
}

TEST(SkipLines, CountsNodeLinesAndStopsBeforeTheFirstOtherLine) {
    std::string dir = MakeTempDir("fastpath-count");
    WriteFileBytes(dir + "L", ",1\r\n,2\n,3\r,4\r\nHub,5\r\n,6\r\n");
    for (const ScanKind& form : Forms) {
        FormGuard guard(form);
        SCOPED_TRACE(form.name);
        TextFile f;
        AssignText(f, dir + "L");
        ASSERT_TRUE(ResetText(f));
        EXPECT_EQ(SkipLines(f, ',', nullptr), 4u);
        EXPECT_EQ(TextPos(f), 14);   // the first byte of the Hub line, unread
        Text line;
        ReadLine(f, line);
        EXPECT_EQ(line.view(), "Hub,5");
        EXPECT_EQ(SkipLines(f, ',', nullptr), 1u);
        EXPECT_TRUE(TextEof(f));
        // Nothing to count at the end, and no line begins with a line end.
        EXPECT_EQ(SkipLines(f, ',', nullptr), 0u);
        CloseText(f, "test");
        ASSERT_TRUE(ResetText(f));
        EXPECT_EQ(SkipLines(f, '\r', &PassEverything), 0u);
        EXPECT_EQ(TextPos(f), 0);
        CloseText(f, "test");
    }
    TextFile closed;
    EXPECT_EQ(SkipLines(closed, ',', nullptr), 0u);
}

TEST(SkipLines, ReadErrorIsRuntimeError100) {
    std::string dir = MakeTempDir("fastpath-read-error");
    WriteFileBytes(dir + "L", Repeat(",1,node\r\n", 20));
    unsigned char small[16];
    TextFile f;
    AssignText(f, dir + "L");
    SetTextBuffer(f, small, sizeof small);
    ASSERT_TRUE(ResetText(f));
    ASSERT_FALSE(TextEof(f));                // the first 16 bytes are buffered
    ASSERT_TRUE(PlatformClose(f.handle));   // the descriptor goes bad under the reader
    int code = -1;
    try {
        (void)SkipLines(f, ',', nullptr);   // the buffered lines, then the next read
    } catch (const ProgramExited& e) {
        code = e.code;
    }
    EXPECT_EQ(code, 100);
    f.mode = TextMode::Closed;   // the descriptor is gone already
}

// ---------------------------------------------------------------------------
// Whole compiles: the plain form's lines and the index, against the rules
// applied with ReadEntryLine line by line.

// The plain form's rows: a carriage return goes back to the first column,
// a line feed ends the row (the column stays), other bytes overwrite the
// row at the column, blanks filling a gap. The progress row is held and
// drawn once, in its last state, before anything else is put.
struct Rows {
    std::string out, row, held;
    std::size_t column = 0;
    void Hold(std::string_view progress) { held = progress; }
    void Put(std::string_view text) {
        if (!held.empty()) {
            std::string progress;
            progress.swap(held);
            Put(progress);
        }
        for (char c : text) {
            if (c == '\r') {
                column = 0;
            } else if (c == '\n') {
                out += Cp437ToUtf8(row) + "\n";
                row.clear();
            } else {
                if (column > row.size()) row.append(column - row.size(), ' ');
                if (column < row.size()) {
                    row[column] = c;
                } else {
                    row += c;
                }
                ++column;
            }
        }
    }
};

std::string Padded(std::uint32_t v, std::size_t width) {
    std::string s = std::to_string(v);
    return std::string(s.size() < width ? width - s.size() : 0, ' ') + s;
}

void Record(std::string& idx, IndexKind kind, std::uint16_t number, std::int32_t offset) {
    idx += IdxRecord(kind, number, 1, offset);
}

struct Expected {
    std::string out;   // up to and with the totals line
    std::string idx;
};

// The 1-based line number of the line at the offset: line ends before it
// (CR LF, CR, LF) counted in the file's bytes.
std::size_t LineAt(const std::string& bytes, std::int32_t offset) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < static_cast<std::size_t>(offset); ++i) {
        if (bytes[i] == '\n' || (bytes[i] == '\r' && !(i + 1 < static_cast<std::size_t>(offset) && bytes[i + 1] == '\n')))
            ++line;
    }
    return line;
}

// The digits a number field begins with, when they are above 65535.
std::string DigitsAbove16Bits(std::string_view field) {
    std::size_t n = 0;
    while (n < field.size() && field[n] >= '0' && field[n] <= '9') ++n;
    std::string digits(field.substr(0, n));
    std::size_t lead = digits.find_first_not_of('0');
    if (lead == std::string::npos) return {};
    std::string significant = digits.substr(lead);
    if (significant.size() < 5 || (significant.size() == 5 && significant <= "65535")) return {};
    return digits;
}

using compiler_support::ModelBossNet;

Expected CompileByRules(const std::string& path) {
    Expected e;
    std::string bytes = ReadFileBytes(path);
    Rows rows;
    rows.Put("\r\n \xfe Compiling: ");
    rows.Put(path);
    rows.Put("\n\r\n");
    std::vector<unsigned char> buffer(8192);
    TextFile f;
    AssignText(f, path);
    SetTextBuffer(f, buffer.data(), static_cast<std::uint32_t>(buffer.size()));
    EXPECT_TRUE(ResetText(f));
    std::uint16_t zone = 0, region = 0, net = 0;
    std::uint32_t zones = 0, regions = 0, nets = 0, nodes = 0;
    bool progress = true;
    Text line;
    std::int32_t offset = 0;
    for (;;) {
        ReadEntryLine(f, line, offset);
        if (line.empty()) break;
        if (line[0] == ',') {
            ++nodes;
            continue;
        }
        Text key = UpcaseString(CommaField(line, 1));
        std::uint16_t number = static_cast<std::uint16_t>(StrToNum(CommaField(line, 2)));
        std::string above = DigitsAbove16Bits(CommaField(line, 2).view());
        auto report = [&](const char* keyword) {
            if (above.empty()) return;
            rows.Put("\r\n \xfe " + path + " line " + std::to_string(LineAt(bytes, offset)) + ": " + keyword + " " +
                     above + " above 65535, stored as " + std::to_string(number));
            if (std::string_view(keyword) != "Zone") rows.Put("\r\n");
        };
        if (key == "ZONE") {
            report("Zone");
            zone = number;
            Record(e.idx, IndexKind::Zone, zone, offset);
            Record(e.idx, IndexKind::Net, zone, offset);
            ++zones;
            ++nets;
            rows.Put("\r\n");
            progress = true;
        } else if (key == "REGION") {
            report("Region");
            region = number;
            Record(e.idx, IndexKind::Region, region, offset);
            ++regions;
            progress = true;
        } else if (key == "HOST") {
            report("Host");
            net = number;
            Record(e.idx, IndexKind::Net, net, offset);
            ++nets;
            progress = true;
        } else if (key == "BOSS") {
            bool bossAbove = false;
            std::uint16_t bossNet = ModelBossNet(CommaField(line, 2).view(), bossAbove);
            if (bossNet != 0) {
                net = bossNet;
                Record(e.idx, IndexKind::Net, net, offset);
                ++nets;
            } else {
                rows.Put("\r\n \xfe " + path + " line " + std::to_string(LineAt(bytes, offset)) + ": Boss " +
                         (bossAbove ? "address with a number above 65535" : "line without a net/node address") +
                         ", its points are not indexed\r\n");
            }
            progress = true;
        }
        if (progress) {
            rows.Hold("\r Zone: " + Padded(zone, 3) + "   Region: " + Padded(region, 4) + "   Net: " + Padded(net, 6));
            progress = false;
        }
    }
    CloseText(f, "test");
    rows.Put("\r\n");
    rows.Put("\r\n Totals: Zones: " + std::to_string(zones) + "  Regions: " + std::to_string(regions) +
             "  Nets: " + std::to_string(nets) + "  Nodes: " + std::to_string(nodes) + "\r\n");
    e.out = rows.out;
    return e;
}

// Nodelist lines of every kind the compiler tells apart, in mixed letter
// case, with accented letters that upper-case to a keyword's letters
// (Z\x93NE is ZONE, H\x95ST is HOST), near misses, hostile bytes, every
// kind of line end and over-long lines.
std::string RandomNodelist(std::mt19937& rng, std::size_t size) {
    const char* const keys[] = {",",      ",",    ",",      ",",     ",",    ",",      ",",     ",",
                                "Zone",   "zone", "ZONE",   "Z\x93NE", "Region", "REGION", "region", "Host",
                                "HOST",   "hOsT", "H\x95ST", "Hub",   "Pvt",  "Down",   "Hold",  "Boss",   "bOsS",   "B\x93SS",
                                "Zone ",  " ,",   "Zon",    "Zones", "Regio", "Hosts",  ";S",    ";A",
                                "%note",  "",     "\xff",   "Z",     "Region\x8e"};
    const char* const numbers[] = {"1", "2", "24", "2401", "70000", "abc", "", "65535", "007", "4294967297",
                                   "2:5020/1042", "5020/7", "1:70000/1", "2:50x20/3@net", "2:5020"};
    const char* const ends[] = {"\r\n", "\r\n", "\r\n", "\r\n", "\n", "\r", "\n\r"};
    const char tail[] = {'a', 'b', ',', '_', '1', ' ', '\0', '\xff', '\x80', '\x1b', '\t'};
    std::string out;
    while (out.size() < size) {
        std::string line = keys[rng() % (sizeof keys / sizeof keys[0])];
        if (rng() % 10 != 0) line += std::string(",") + numbers[rng() % (sizeof numbers / sizeof numbers[0])];
        std::size_t more = rng() % 16 == 0 ? 200 + rng() % 120 : rng() % 70;
        for (std::size_t i = 0; i < more; ++i) line += tail[rng() % sizeof tail];
        out += line;
        out += ends[rng() % (sizeof ends / sizeof ends[0])];
    }
    if (rng() % 2 == 0) out += "\x1a,1,after the end\r\n";
    return out;
}

class FastCompile : public ::testing::Test {
protected:
    TestHome home{"fastpath-"};
    const std::string& dir = home.dir;

    void SetUp() override {
        SetTestClock(12 * 360000);
        SetTestClockIdleStep(5);
        compiler_support::StartCompiler();
    }

    void ExpectCompileByRules(const std::string& bytes, const std::string& label) {
        std::string path = "NODELIST.001";   // in the folder of the test, the current one
        WriteFileBytes(path, bytes);
        Expected expected = CompileByRules(path);
        Config().NodelistConfig = NodelistConfigRecord{};
        Config().NodelistConfig.NodelistCount = 1;
        Config().NodelistConfig.NodelistSpecs[1] = path;
        for (const ScanKind& form : Forms) {
            FormGuard guard(form);
            SCOPED_TRACE(label + ", " + form.name);
            testing::internal::CaptureStdout();
            int code = CompileNodelistsPlain(Config());
            std::string out = testing::internal::GetCapturedStdout();
            EXPECT_EQ(code, 0);
            ASSERT_GE(out.size(), expected.out.size());
            EXPECT_EQ(out.substr(0, expected.out.size()), expected.out);
            EXPECT_TRUE(ReadFileBytes(dir + "orblex.idx") == expected.idx) << "index differs from the rules";
        }
    }
};

TEST_F(FastCompile, RandomNodelistsGiveTheIndexAndLinesOfTheRules) {
    // Over 64 KB each, so that lines of every kind meet the ends of the
    // compiler's buffer.
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(seed * 7919);
        ExpectCompileByRules(RandomNodelist(rng, 150000 + seed * 9000), "seed " + std::to_string(seed));
    }
}

TEST_F(FastCompile, KeywordLinesAtEveryPlaceOfTheBuffersEnd) {
    // A zone, region and host line whose first bytes straddle the end of
    // the 64 KB buffer by 0 to 8 bytes, after node lines up to there.
    for (std::size_t cut = 0; cut <= 8; ++cut) {
        for (const char* key : {"Zone,3,z", "Region,31,r", "Host,310,h", "Hub,9,x", "Z\x93NE,4,z"}) {
            std::string bytes;
            while (bytes.size() + 64 < 65536 - cut) bytes += ",1,Node,Town,Sysop,1-1,9600\r\n";
            bytes += NodeLine(65536 - cut - bytes.size() - 2) + "\r\n";
            bytes += key;
            bytes += "\r\n,2,Node\r\nHost,77,h\r\n,3\r\n";
            ExpectCompileByRules(bytes, std::string(key) + " cut " + std::to_string(cut));
        }
    }
}

}  // namespace
