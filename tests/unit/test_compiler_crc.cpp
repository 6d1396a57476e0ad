// The nodelist CRC check of the compiler: the line ends counted as CR LF
// against a plain model, the mapped read, the progress row drawn once per
// row, a list cut short, and the real lists. The compile of good, damaged,
// LF-only and mixed lists, in the plain form and the window, is
// test_compile_window_crc.cpp.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "compiler/compiler.h"
#include "compiler/nodelist_crc.h"
#include "nodelist/config.h"
#include "nodelist/header.h"
#include "nodelist/index_files.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/mapped_file.h"
#include "platform/terminal.h"
#include "tests/support/test_home.h"
#include "tests/support/test_support.h"
#include "text/crc16.h"
#include "text/fused_scan.h"
#include "text/text_file.h"
#include "tests/unit/test_compiler_crc_model.h"

using namespace orblex;

using namespace compiler_crc;

namespace {

// Every form of every scan: the one pass over each block in its AVX-512,
// its AVX2 (256-bit carry-less multiply) or its portable form, the latter
// leaving the CRC to the 512-bit fold with its line end test or to the
// narrower fold and the separate scan; AVX2 or SSE2 scans. (A form the
// processor lacks falls back to the next.)
struct Forms {
    const char* name;
    ScanForm widest;
    bool wideFold;
    bool avx2;
};
const Forms AllForms[] = {{"AVX-512 pass", ScanForm::Avx512, true, true},
                          {"AVX2 pass", ScanForm::Avx2Clmul, true, true},
                          {"wide fold, AVX2", ScanForm::Portable, true, true},
                          {"narrow fold, AVX2", ScanForm::Portable, false, true},
                          {"narrow fold, SSE2", ScanForm::Portable, false, false}};

struct FormsGuard {
    explicit FormsGuard(const Forms& f) {
        FusedScan().WidestForm = f.widest;
        Crc16Forms().MayUseWideFold = f.wideFold;
        TextScan().TextScanMayUseAvx2 = f.avx2;
    }
    ~FormsGuard() {
        FusedScan().WidestForm = ScanForm::Avx512;
        Crc16Forms().MayUseWideFold = true;
        TextScan().TextScanMayUseAvx2 = true;
    }
    FormsGuard(const FormsGuard&) = delete;
    FormsGuard& operator=(const FormsGuard&) = delete;
};

std::uint16_t CheckInChunks(const std::string& file, const std::vector<std::size_t>& cuts, NodelistCrc& check) {
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        TakeNodelistBytes(check, std::string_view(file).substr(from, cut - from));
        from = cut;
    }
    TakeNodelistBytes(check, std::string_view(file).substr(from));
    return ContentsCrc(check);
}

const std::string Header = ";A Test Nodelist for Friday, December 27, 1996 -- Day number 362 : 12345";

struct CrcCase {
    const char* name;
    std::string bytes;
};

std::vector<CrcCase> CrcCases() {
    auto crlf = [](std::size_t) { return "\r\n"; };
    auto lf = [](std::size_t) { return "\n"; };
    auto mixed = [](std::size_t i) { return i % 3 == 0 ? "\n" : i % 3 == 1 ? "\r\n" : "\r"; };
    auto lfcr = [](std::size_t) { return "\n\r"; };
    std::vector<CrcCase> cases = {
        {"CR LF", Header + "\r\n" + Lines(40, crlf) + "\x1A"},
        {"LF only", Header + "\n" + Lines(40, lf) + "\x1A"},
        {"mixed ends", Header + "\r\n" + Lines(40, mixed)},
        {"LF CR ends", Header + "\n\r" + Lines(40, lfcr)},
        {"empty lines in LF", Header + "\n\n\n" + Lines(20, lf) + "\n\n"},
        {"Ctrl-Z in the middle", Header + "\r\n" + Lines(20, crlf) + "\x1A" + Lines(20, lf)},
        {"last line without its end", Header + "\r\n" + Lines(30, crlf) + ",9,Last,Town,Sysop,1-1,300,"},
        {"carriage return alone at the end", Header + "\r\n" + Lines(30, crlf) + ",9,Last\r"},
        {"first line ends in CR alone", Header + "\r" + Lines(30, crlf)},
        {"first line only", Header + "\r\n"},
        {"first line without an end", Header},
        {"Ctrl-Z in the first line", Header + "\x1A\r\n" + Lines(5, crlf)},
        {"empty file", ""},
        {"line feeds only", Header + "\n" + std::string(600, '\n')},
        {"carriage returns only", Header + "\r\n" + std::string(600, '\r')},
    };
    return cases;
}

TEST(NodelistCrc, CountsEveryLineEndAsCrLfAtEverySplitInEveryForm) {
    for (const CrcCase& c : CrcCases()) {
        std::uint16_t expected = ModelCrc(c.bytes);
        for (const Forms& f : AllForms) {
            FormsGuard guard(f);
            SCOPED_TRACE(std::string(c.name) + ", " + f.name);
            NodelistCrc whole;
            ASSERT_EQ(CheckInChunks(c.bytes, {}, whole), expected);
            EXPECT_EQ(whole.firstLine, c.bytes.substr(0, std::min(c.bytes.size(), c.bytes.find_first_of("\r\n\x1A"))));
            for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
                NodelistCrc check;
                ASSERT_EQ(CheckInChunks(c.bytes, {cut}, check), expected) << "cut at " << cut;
            }
        }
    }
}

TEST(NodelistCrc, AgreesWithTheModelOnRandomLineEndsInRandomChunks) {
    std::mt19937 rng(20261221);
    const char* const ends[] = {"\r\n", "\r\n", "\r\n", "\n", "\r", "\n\r", "\x1A"};
    for (int round = 0; round < 200; ++round) {
        std::string file = Header + "\r\n";
        std::size_t lines = rng() % 200;
        for (std::size_t i = 0; i < lines; ++i) {
            file += std::string(rng() % 90, static_cast<char>('a' + rng() % 26));
            file += ends[rng() % (round % 2 == 0 ? 3 : 7)];
        }
        std::uint16_t expected = ModelCrc(file);
        std::vector<std::size_t> cuts;
        for (std::size_t at = 0; at < file.size(); at += 1 + rng() % 700) cuts.push_back(at);
        for (const Forms& f : AllForms) {
            FormsGuard guard(f);
            NodelistCrc check;
            ASSERT_EQ(CheckInChunks(file, cuts, check), expected) << "round " << round << ", " << f.name;
        }
    }
}

// The first byte a CR LF text cannot take as it is, one byte at a time.
std::size_t FirstIrregularByModel(const std::string& s, char before) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        char prev = i == 0 ? before : s[i - 1];
        if (s[i] == '\x1A' || (s[i] == '\n' && prev != '\r') || (s[i] == '\r' && i + 1 < s.size() && s[i + 1] != '\n'))
            return i;
    }
    return s.size();
}

TEST(NodelistCrc, FindsTheFirstIrregularLineEndAndTheWideFoldTellsOne) {
    std::mt19937 rng(1021);
    const char alphabet[] = {'a', 'b', '\r', '\n', '\r', '\n', ',', '\x1A'};
    for (int round = 0; round < 3000; ++round) {
        std::size_t size = rng() % 700;
        std::string s;
        bool plain = round % 3 != 0;   // mostly CR LF text, with a fault placed in some
        while (s.size() < size) {
            if (plain) {
                s += std::string(rng() % 60, 'x') + "\r\n";
            } else {
                s += alphabet[rng() % (round % 7 == 0 ? 8 : 7)];
            }
        }
        if (plain && round % 2 == 0 && !s.empty()) s[rng() % s.size()] = "\r\n\x1A"[rng() % 3];
        if (plain && round % 5 == 0) s += '\r';   // a last carriage return is no fault
        char before = rng() % 2 ? '\r' : 'a';
        std::size_t expected = FirstIrregularByModel(s, before);
        for (const Forms& f : AllForms) {
            FormsGuard guard(f);
            const char* got = FindIrregularByte(s.data(), s.data() + s.size(), before);
            ASSERT_EQ(static_cast<std::size_t>(got - s.data()), expected) << "round " << round << ", " << f.name;
            std::uint16_t crc = 0x1234;
            bool isPlain = false;
            if (Crc16CrLfText(crc, s, before, isPlain)) {
                EXPECT_EQ(isPlain, expected == s.size()) << "round " << round;
                EXPECT_EQ(crc, Crc16Reference(0x1234, s)) << "round " << round;
            } else {
                EXPECT_TRUE(!f.wideFold || !Crc16CanTestCrLf() || s.size() < 256);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The mapped read: the same lines, positions and seeks as reads, and every
// byte shown to the watch once, in order.
void Collect(void* context, std::string_view bytes) { static_cast<std::string*>(context)->append(bytes); }

std::vector<std::string> ReadAll(const std::string& path, std::uint32_t bufferSize, bool mapped, std::string& watched) {
    std::vector<unsigned char> buffer(bufferSize);
    MappedFile map;
    TextFile f;
    AssignText(f, path);
    SetTextBuffer(f, buffer.data(), bufferSize);
    EXPECT_TRUE(ResetText(f));
    if (mapped) {
        EXPECT_TRUE(map.MapDescriptor(f.handle));
        SetTextSource(f, map.Bytes());
    }
    SetTextWatch(f, Collect, &watched);
    std::vector<std::string> out;
    Text line;
    int lines = 0;
    while (!TextEof(f)) {
        std::int32_t at = TextPos(f);
        if (++lines % 5 == 0) {
            out.push_back("skip " + std::to_string(SkipLines(f, ',', nullptr)) + " at " + std::to_string(at));
            continue;
        }
        ReadLine(f, line);
        out.push_back(std::to_string(at) + ":" + std::string(line.view()));
    }
    out.push_back("end " + std::to_string(TextPos(f)));
    // A seek back inside what was read, and one past the end (bytes read
    // again after a seek are no more the file's in order: no watch).
    SetTextWatch(f, nullptr, nullptr);
    EXPECT_TRUE(TextSeek(f, 3));
    ReadLine(f, line);
    out.push_back("after seek " + std::string(line.view()) + " " + std::to_string(TextPos(f)));
    EXPECT_TRUE(TextSeek(f, 1 << 30));
    out.push_back(std::string("past the end ") + (TextEof(f) ? "eof" : "more"));
    CloseText(f, "test");
    return out;
}

class MappedRead : public ::testing::Test {
protected:
    TestHome home{"mapped-"};
};

TEST_F(MappedRead, GivesTheLinesPositionsAndBytesOfReads) {
    std::string bytes = Header + "\r\n" + Lines(300, [](std::size_t i) { return i % 4 == 0 ? "\n" : "\r\n"; }) + "\x1A;after";
    WriteFileBytes("L.001", bytes);
    for (std::uint32_t size : {1u, 7u, 64u, 65u, 4096u, 65536u}) {
        SCOPED_TRACE("buffer " + std::to_string(size));
        std::string readWatched, mapWatched;
        std::vector<std::string> read = ReadAll("L.001", size, false, readWatched);
        std::vector<std::string> mapped = ReadAll("L.001", size, true, mapWatched);
        EXPECT_EQ(mapped, read);
        // Reads end at the Ctrl-Z; what was shown is a start of the file.
        std::size_t z = bytes.find('\x1A');
        ASSERT_GE(mapWatched.size(), z + 1);
        EXPECT_EQ(mapWatched, bytes.substr(0, mapWatched.size()));
        EXPECT_EQ(readWatched, bytes.substr(0, readWatched.size()));
    }
}

TEST_F(MappedRead, OnlyRegularFilesAreMappedAndReleasedPagesReadAgain) {
    MappedFile map;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    EXPECT_FALSE(map.MapDescriptor(fds[0])) << "a pipe is read, not mapped";
    close(fds[0]);
    close(fds[1]);
    WriteFileBytes("E.001", "");
    int empty = open("E.001", O_RDONLY);
    EXPECT_FALSE(map.MapDescriptor(empty));
    close(empty);
    std::string bytes(3 << 20, 'n');
    for (std::size_t i = 0; i < bytes.size(); i += 4099) bytes[i] = static_cast<char>('a' + i % 26);
    WriteFileBytes("B.001", bytes);
    int fd = open("B.001", O_RDONLY);
    ASSERT_TRUE(map.MapDescriptor(fd));
    close(fd);
    EXPECT_TRUE(map.Mapped());
    EXPECT_EQ(map.Bytes(), bytes);
    map.Release(2 << 20);
    map.Release(1 << 20);   // already given back: nothing more
    EXPECT_EQ(map.Bytes(), bytes) << "released pages come anew from the file";
}

// ---------------------------------------------------------------------------
// The progress row: drawn once per row, in its last state.
struct CountingSink final : CompileSink {
    std::vector<std::string> progress;   // each progress row drawn
    std::string written;
    void PutText(std::string_view text) override {
        if (text.starts_with("\r Zone:")) progress.emplace_back(text);
        written += text;
    }
    void PutName(std::string_view name) override { written += name; }
    void Flush() override {}
    void ShowBeforeWaiting() override {}
    void StartClock() override {}
    std::int32_t ElapsedSeconds() override { return 1; }
};

TEST_F(CompileCheck, TheProgressRowIsDrawnOncePerRow) {
    // Two zones of twenty nets each, and a region in the second.
    std::string list = ";A list\r\n" + NetList(Crlf, 20) + "Zone,3,Zone_Three,There,Bo,1-1,300,\r\n" +
                       "Region,31,Region_31,There,Bo,1-1,300,\r\n" + NetList(Crlf, 20).substr(NetList(Crlf, 20).find("Host"));
    WriteFileBytes(dir + "R.001", list);
    ConfigureOne("R.001");
    CountingSink sink;
    FileLock lock;
    CompileOutcome outcome = CompileHoldingLock(Config(), sink, lock, false);
    EXPECT_EQ(outcome.Compiled, 1);
    ASSERT_EQ(sink.progress.size(), 2u) << sink.written;
    EXPECT_EQ(sink.progress[0], "\r Zone:   2   Region:    0   Net:    119");
    EXPECT_EQ(sink.progress[1], "\r Zone:   3   Region:   31   Net:    119");
}

// ---------------------------------------------------------------------------
// A list whose CRC checks out is named in the outcome as checked, with the
// file's identity, so that the history need not take its CRC again: also
// when it ends in a Ctrl-Z (at which the read and the CRC stop) or holds
// bytes after one; a wrong CRC is not named.
TEST_F(CompileCheck, AListThatChecksOutIsNamedCheckedWhereverItEnds) {
    struct Case {
        const char* name;
        std::string tail;
        bool rightCrc;
    };
    const Case cases[] = {{"no Ctrl-Z", "", true},
                          {"a Ctrl-Z at the end", "\x1A", true},
                          {"bytes after the Ctrl-Z", "\x1A\r\nnot part of the list\r\n", true},
                          {"a wrong CRC", "\x1A", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string body = NetList(Crlf, 5);
        std::uint16_t crc = Crc16Update(0, body);
        if (!c.rightCrc) crc = static_cast<std::uint16_t>(crc + 1);
        char digits[6];
        std::snprintf(digits, sizeof digits, "%05u", static_cast<unsigned>(crc));
        WriteFileBytes(dir + "K.001", ";A list -- Day number 1 : " + std::string(digits) + "\r\n" + body + c.tail);
        ConfigureOne("K.001");
        CountingSink sink;
        FileLock lock;
        CompileOutcome outcome = CompileHoldingLock(Config(), sink, lock, false);
        EXPECT_EQ(outcome.Compiled, 1);
        EXPECT_EQ(outcome.Damaged.size(), c.rightCrc ? 0u : 1u) << sink.written;
        ASSERT_EQ(outcome.Checked.size(), c.rightCrc ? 1u : 0u) << sink.written;
        if (c.rightCrc) {
            FileIdentity file = PlatformFileIdentity(dir + "K.001");
            EXPECT_TRUE(outcome.Checked[0].Name.ends_with("K.001"));
            EXPECT_EQ(outcome.Checked[0].Identity.Inode, file.Inode);
            EXPECT_EQ(outcome.Checked[0].Identity.Size, file.Size);
            // A small list's bytes as they were read, handed on mapped.
            ASSERT_NE(outcome.Checked[0].Bytes, nullptr);
            EXPECT_TRUE(outcome.Checked[0].Bytes->Bytes() == ReadFileBytes(dir + "K.001"));
        }
    }
}

// ---------------------------------------------------------------------------
// A mapped list that another program cuts short while it is compiled: the
// pages past its new end read as zeros, the compile goes on to its end,
// and the list is reported (exit code 3 on the command line).
struct CuttingSink final : CompileSink {
    std::string path;
    std::size_t keep = 0;
    bool compiling = false;
    std::string written;
    void PutText(std::string_view text) override {
        compiling = text == "Compiling: ";
        written += text;
    }
    void PutName(std::string_view name) override {
        // The list is open and mapped when its name is announced.
        if (compiling && truncate(path.c_str(), static_cast<off_t>(keep)) != 0) ADD_FAILURE() << "truncate";
        compiling = false;
        written += name;
    }
    void Flush() override {}
    void ShowBeforeWaiting() override {}
    void StartClock() override {}
    std::int32_t ElapsedSeconds() override { return 1; }
};

TEST_F(CompileCheck, AListCutShortWhileItIsCompiledIsReportedNotACrash) {
    std::string list = ";A list -- Day number 1 : 12345\r\n" + NetList(Crlf, 3000);
    ASSERT_GT(list.size(), 200000u);
    WriteFileBytes(dir + "C.001", list);
    ConfigureOne("C.001");
    CuttingSink sink;
    sink.path = dir + "C.001";
    sink.keep = list.find("Host,1500,");
    FileLock lock;
    CompileOutcome outcome = CompileHoldingLock(Config(), sink, lock, false);
    EXPECT_EQ(outcome.Compiled, 1);
    ASSERT_EQ(outcome.Damaged.size(), 1u) << sink.written;
    EXPECT_EQ(outcome.Damaged[0].Reason, "it got shorter while it was read");
    EXPECT_NE(sink.written.find("C.001 got shorter while it was read"), std::string::npos) << sink.written;
    // No CRC line besides: the contents are not the list's.
    EXPECT_EQ(sink.written.find("CRC mismatch"), std::string::npos);
    // The nets before the cut are in the index; none after it.
    std::string index = ReadFileBytes(dir + "orblex.idx");
    EXPECT_GE(index.size(), 1400u * IndexRecordSize);
    EXPECT_LE(index.size(), 1510u * IndexRecordSize);
}

// ---------------------------------------------------------------------------
// Real lists and the project's own: every one checks out, through the
// mapped read and through reads, and a copy with one byte changed is told.
TEST_F(CompileCheck, EveryRealAndProjectListChecksOutAndAChangedCopyDoesNot) {
    std::vector<std::string> lists = ProjectNodelists();
    std::string shared = SharedNodelists();
    if (!shared.empty()) {
        for (const auto& e : std::filesystem::recursive_directory_iterator(shared)) {
            std::string name = e.path().filename().string();
            if (e.is_regular_file() && (name.rfind("NODELIST.", 0) == 0 || name.rfind("TQWNET.", 0) == 0))
                lists.push_back(e.path().string());
        }
    }
    ASSERT_GE(lists.size(), 4u);
    int numbered = 0;
    for (const std::string& path : lists) {
        SCOPED_TRACE(path);
        std::string bytes = ReadFileBytes(path);
        std::optional<std::uint16_t> given = ParseNodelistHeader(bytes.substr(0, bytes.find('\n'))).Crc;
        if (!given) continue;
        ++numbered;
        EXPECT_EQ(ModelCrc(bytes), *given) << "the model itself";
        // In the chunks a 64 KiB buffer gives.
        NodelistCrc check;
        std::vector<std::size_t> cuts;
        for (std::size_t at = 65536; at < bytes.size(); at += 65536) cuts.push_back(at);
        EXPECT_EQ(CheckInChunks(bytes, cuts, check), *given);

        std::string copy = bytes;
        std::size_t at = copy.find(",", copy.size() / 2) + 1;
        copy[at] = copy[at] == '9' ? '8' : '9';
        WriteFileBytes(dir + "COPY.001", copy);
        ConfigureOne("COPY.001");
        PlainRun damaged = RunPlain();
        EXPECT_EQ(damaged.code, 3);
        EXPECT_NE(damaged.err.find("CRC mismatch"), std::string::npos);
        std::filesystem::copy_file(path, dir + "COPY.001", std::filesystem::copy_options::overwrite_existing);
        PlainRun good = RunPlain();
        EXPECT_EQ(good.code, 0) << good.err;
    }
    EXPECT_GE(numbered, shared.empty() ? 3 : 10);
}

}  // namespace
