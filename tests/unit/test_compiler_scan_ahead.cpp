// The pieces of a list passed over ahead on other threads: joined on in
// order they give the CRC and the line marks the compile's own thread
// gives, piece by piece, on random lists whose faults (lone carriage
// returns and line feeds, a carriage return ending a piece, LF text, a
// Ctrl-Z) stand at the pieces' edges; and a threaded compile writes the
// same index and the same reports as one thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "compiler/compiler.h"
#include "compiler/nodelist_crc.h"
#include "compiler/scan_ahead.h"
#include "nodelist/config.h"
#include "tests/support/test_home.h"
#include "tests/support/test_support.h"
#include "tests/unit/test_compiler_crc_model.h"
#include "text/crc16.h"
#include "text/fused_scan.h"
#include "text/reset_state.h"

using namespace orblex;
using namespace compiler_crc;

namespace {

// Node lines with a fault of the kind `fault` picks just before, at or
// after each multiple of `piece` (and here and there between).
std::string ListWithFaultsAtEdges(std::mt19937& rng, std::size_t size, std::size_t piece, bool lfText) {
    std::string list = NumberedHeader(0) + (lfText ? "\n" : "\r\n");
    const char* end = lfText ? "\n" : "\r\n";
    std::size_t nextEdge = piece;
    for (int n = 0; list.size() < size; ++n) {
        // (Appended piece by piece: "x" + a temporary string trips a false
        // overlap warning of the optimiser.)
        std::string line(n % 40 == 0 ? "Host," : ",");
        if (n % 40 == 0) {
            line.append(std::to_string(100 + n / 40)).append(",Net,Town,Sysop,1-1-1,9600,CM");
        } else {
            line.append(std::to_string(n % 40)).append(",Node_").append(std::to_string(n)).append(",Town,Sysop,1-2-3,9600,CM");
        }
        list += line;
        if (list.size() + 8 >= nextEdge) {
            // A fault at the edge, one of: a CR LF split by it, a carriage
            // return alone, a line feed alone, LF text, a CR LF just after.
            std::size_t at = nextEdge;
            nextEdge += piece;
            while (list.size() + 1 < at - std::uniform_int_distribution<std::size_t>(0, 2)(rng)) list += 'x';
            switch (std::uniform_int_distribution<int>(0, 4)(rng)) {
                case 0: list += "\r\n"; break;
                case 1: list += "\r"; break;
                case 2: list += "\n"; break;
                case 3: list += "\r\r\n"; break;
                default: list += "\n\r\n"; break;
            }
            continue;
        }
        list += end;
    }
    return list;
}

struct Settings {
    unsigned threads;
    bool readerWaits;
};

class ScanAheadPieces : public ::testing::TestWithParam<Settings> {
protected:
    void TearDown() override { ResetTextState(); }
};

// The check over the pieces by one thread, and joined from the threads'
// pieces: the same state after every piece, the same marks of it, the
// same CRC at the end; with the reader waiting, every piece is joined.
TEST_P(ScanAheadPieces, JoinedPiecesGiveTheOneThreadsCrcAndMarks) {
    const Settings s = GetParam();
    constexpr std::size_t Piece = 4096;
    std::mt19937 rng(1234 + s.threads);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        bool lfText = round % 3 == 2;
        std::string list = ListWithFaultsAtEdges(rng, 40 * Piece + round * 777, Piece, lfText);
        if (round % 4 == 3) list[list.size() / 2] = '\x1A';   // a Ctrl-Z midway: the rest not taken
        if (round == 5) list[5 * Piece - 1] = '\r';           // a carriage return ending a piece
        FusedScan().WidestForm = round % 2 == 0 ? ScanForm::Avx512 : ScanForm::Avx2Clmul;
        FusedScan().AheadFrom = 0;
        FusedScan().AheadThreads = s.threads;
        FusedScan().AheadReaderWaits = s.readerWaits;
        NodelistCrc one, joined;
        ScanAhead ahead;
        StartScanAhead(ahead, list, Piece);
        std::size_t joinedPieces = 0, pieces = 0;
        for (std::size_t at = 0; at < list.size(); at += Piece) {
            std::string_view bytes = std::string_view(list).substr(at, Piece);
            TakeNodelistBytes(one, bytes);
            bool stillBody = joined.stage == NodelistCrc::Stage::Body;
            if (TakeAheadPiece(ahead, joined, bytes)) {
                ++joinedPieces;
            } else {
                TakeNodelistBytes(joined, bytes);
            }
            if (at > 0 && stillBody) ++pieces;
            ASSERT_EQ(joined.crc, one.crc) << "after the piece at " << at;
            ASSERT_EQ(joined.stage, one.stage);
            ASSERT_EQ(joined.before, one.before);
            ASSERT_EQ(joined.pendingCr, one.pendingCr);
            ASSERT_EQ(joined.marks.Words, one.marks.Words);
            for (std::size_t w = 0; w < one.marks.Words; ++w) {
                ASSERT_EQ(joined.marks.CountedEnds[w], one.marks.CountedEnds[w]) << at << " word " << w;
                ASSERT_EQ(joined.marks.OtherEnds[w], one.marks.OtherEnds[w]) << at << " word " << w;
            }
            if (one.marks.Words > 0) {
                ASSERT_EQ(joined.marks.Base, one.marks.Base);
            }
        }
        EXPECT_EQ(ContentsCrc(joined), ContentsCrc(one));
        EXPECT_EQ(ContentsCrc(one), ModelCrc(list));
        if (s.readerWaits && s.threads > 0 && std::thread::hardware_concurrency() > 1) {
            EXPECT_EQ(joinedPieces, pieces) << "a piece the threads made was not joined";
        }
        if (s.threads == 0) {
            EXPECT_EQ(joinedPieces, 0u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, ScanAheadPieces,
                         ::testing::Values(Settings{0, false}, Settings{1, true}, Settings{2, true}, Settings{3, true},
                                           Settings{3, false}),
                         [](const ::testing::TestParamInfo<Settings>& info) {
                             return std::to_string(info.param.threads) + "Threads" +
                                    (info.param.readerWaits ? "ReaderWaits" : "ReaderTakesAny");
                         });

// The pages the reader has passed are given back on a thread ahead: only
// up to where it was asked, in rising order, one range at a time; without
// threads or a giveBack nothing is asked and the caller gives them back.
struct GivenBack {
    std::mutex Lock;
    std::vector<std::size_t> UpTo;
    std::atomic<std::size_t> Asked{0};
    std::atomic<bool> BeyondAsked{false};
};

TEST(ScanAheadGiveBack, RangesAskedAreGivenBackOnAThreadUpToWhereAsked) {
    constexpr std::size_t Piece = 4096;
    std::mt19937 rng(77);
    std::string list = ListWithFaultsAtEdges(rng, 64 * Piece, Piece, false);
    FusedScan().AheadFrom = 0;
    FusedScan().AheadThreads = 2;
    FusedScan().AheadReaderWaits = true;
    GivenBack given;
    {
        ScanAhead ahead;
        StartScanAhead(ahead, list, Piece, nullptr, nullptr, [](void* c, std::size_t upTo) {
            auto& g = *static_cast<GivenBack*>(c);
            if (upTo > g.Asked.load()) g.BeyondAsked = true;
            std::lock_guard<std::mutex> hold(g.Lock);
            g.UpTo.push_back(upTo);
        }, &given);
        NodelistCrc joined;
        for (std::size_t at = 0; at < list.size(); at += Piece) {
            std::string_view bytes = std::string_view(list).substr(at, Piece);
            if (!TakeAheadPiece(ahead, joined, bytes)) TakeNodelistBytes(joined, bytes);
            given.Asked = at;
            if (ahead.Pipeline != nullptr) {
                EXPECT_TRUE(AskGiveBack(ahead, at));
            }
        }
    }
    EXPECT_FALSE(given.BeyondAsked) << "a range given back beyond what the reader had passed";
    EXPECT_TRUE(std::is_sorted(given.UpTo.begin(), given.UpTo.end()));
    EXPECT_EQ(std::adjacent_find(given.UpTo.begin(), given.UpTo.end()), given.UpTo.end()) << "a range given back twice";
    if (std::thread::hardware_concurrency() > 1) {
        EXPECT_FALSE(given.UpTo.empty()) << "nothing given back while the threads ran";
    }

    ScanAhead none;   // a list too small for threads
    FusedScan().AheadFrom = list.size() + 1;
    StartScanAhead(none, list, Piece, nullptr, nullptr, [](void*, std::size_t) {}, nullptr);
    EXPECT_FALSE(AskGiveBack(none, Piece));
    FusedScan().AheadFrom = 0;
    ScanAhead withoutGiveBack;
    StartScanAhead(withoutGiveBack, list, Piece);
    EXPECT_FALSE(AskGiveBack(withoutGiveBack, Piece));
    ResetTextState();
}

// Threads for a list of AheadFrom bytes or more, CR LF and LF text alike,
// none with no thread allowed.
TEST(ScanAheadStart, ThreadsFromTheSizeSetForEveryLineEnd) {
    constexpr std::size_t Piece = 4096;
    std::string crLf, lf;
    for (int i = 0; crLf.size() < 16 * Piece; ++i) {
        std::string line(",");
        line.append(std::to_string(i % 900 + 1)).append(",Some_BBS,Town,A_Sysop,-Unpublished-,300");
        crLf.append(line).append("\r\n");
        lf.append(line).append("\n");
    }
    struct Case {
        const std::string& list;
        std::size_t from;
        unsigned threads;
        bool started;
    } cases[] = {{crLf, 0, 2, true},           {lf, 0, 2, true},           {crLf, crLf.size() + 1, 2, false},
                 {lf, lf.size() + 1, 2, false}, {crLf, crLf.size(), 2, true}, {crLf, 0, 0, false}};
    for (const Case& c : cases) {
        FusedScan().AheadFrom = c.from;
        FusedScan().AheadThreads = c.threads;
        ScanAhead ahead;
        StartScanAhead(ahead, c.list, Piece);
        if (std::thread::hardware_concurrency() > 1) {
            EXPECT_EQ(ahead.Pipeline != nullptr, c.started)
                << (&c.list == &crLf ? "CR LF" : "LF") << ", from " << c.from << ", threads " << c.threads;
        }
    }
    ResetTextState();
}

// The CRC of pieces computed apart joins to the CRC of the whole.
TEST(Crc16Join, PiecesComputedApartJoinToTheWhole) {
    std::mt19937 rng(99);
    for (int round = 0; round < 200; ++round) {
        std::string a(std::uniform_int_distribution<std::size_t>(0, 3000)(rng), '\0');
        std::string b(std::uniform_int_distribution<std::size_t>(0, round < 100 ? 300 : 70000)(rng), '\0');
        for (char& c : a) c = static_cast<char>(rng());
        for (char& c : b) c = static_cast<char>(rng());
        std::uint16_t whole = Crc16Reference(0, a + b);
        EXPECT_EQ(Crc16Join(Crc16Reference(0, a), Crc16ShiftFactor(b.size()), Crc16Reference(0, b)), whole)
            << a.size() << " + " << b.size();
    }
    EXPECT_EQ(Crc16ShiftFactor(0), 1);
}

// ---------------------------------------------------------------------------
// The whole compile: lists of several pieces of the compile's buffer,
// with damaged lines (a Boss without a net, a number above 65535), lone
// line ends at the pieces' edges, LF text and a Ctrl-Z; the index and
// every report the same with and without the threads.
struct TextSink final : CompileSink {
    std::string written;
    void PutText(std::string_view text) override { written += text; }
    void PutName(std::string_view name) override { written += name; }
    void Flush() override {}
    void ShowBeforeWaiting() override {}
    void StartClock() override {}
    std::int32_t ElapsedSeconds() override { return 1; }
};

class ThreadedCompile : public CompileCheck {
protected:
    void TearDown() override { ResetTextState(); }

    struct Run {
        std::string index, written;
        std::size_t damaged;
    };
    Run Compile() {
        TextSink sink;
        FileLock lock;
        CompileOutcome outcome = CompileHoldingLock(Config(), sink, lock, false);
        return {ReadFileBytes(dir + "orblex.idx"), sink.written, outcome.Damaged.size()};
    }
};

TEST_F(ThreadedCompile, GivesTheIndexAndTheReportsOfOneThread) {
    constexpr std::size_t Buffer = 65536;   // the compile's pieces
    std::mt19937 rng(2024);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        std::string list = ListWithFaultsAtEdges(rng, 6 * Buffer + round * 4099, Buffer, round % 3 == 1);
        // Damaged lines just across two edges, a CRC that does not hold
        // in every other list, a Ctrl-Z before the end in one.
        auto put = [&](std::size_t at, const std::string& line) {
            std::size_t start = list.find('\n', at) + 1;
            list.insert(start, line);
        };
        put(2 * Buffer - 20, "Boss,nowhere\r\n");
        put(3 * Buffer - 10, "Zone,70000,Big,There,Bo,1-1,300,\r\n");
        put(4 * Buffer - 3, "Region,99999,Big,There,Bo,1-1,300,\r\n");
        // Boss lines inside pieces: one with a net (its points indexed
        // under it), one whose number is too large.
        put(Buffer + 5000, "Boss,2:5020/443\r\n,1,Point_One,Town,Sysop,1-1,300\r\n");
        put(4 * Buffer + 9000, "Boss,1:70000/1\r\n");
        std::string body = list.substr(list.find('\n') + 1);
        std::string header = NumberedHeader(round % 2 == 0 ? ModelCrc(list) : 1);
        list = header + (round % 3 == 1 ? "\n" : "\r\n") + body;
        if (round == 4) list[5 * Buffer + 100] = '\x1A';
        if (round % 2 == 0) {   // the number of the list as it now stands
            list = NumberedHeader(ModelCrc(list)) + list.substr(list.find(round % 3 == 1 ? "\n" : "\r\n"));
        }
        WriteFileBytes(dir + "T.001", list);
        ConfigureOne("T.001");

        FusedScan().AheadThreads = 0;
        Run alone = Compile();
        for (unsigned threads : {1u, 3u}) {
            for (bool waits : {true, false}) {
                SCOPED_TRACE(std::to_string(threads) + (waits ? " threads, every piece joined" : " threads"));
                FusedScan().AheadFrom = 0;
                        FusedScan().AheadThreads = threads;
                FusedScan().AheadReaderWaits = waits;
                Run threaded = Compile();
                EXPECT_EQ(threaded.index, alone.index);
                EXPECT_EQ(threaded.written, alone.written);
                EXPECT_EQ(threaded.damaged, alone.damaged);
            }
        }
        EXPECT_NE(alone.written.find("above 65535"), std::string::npos) << alone.written;
        EXPECT_NE(alone.written.find("without a net/node address"), std::string::npos);
        EXPECT_NE(alone.written.find("Boss address with a number above 65535"), std::string::npos);
        if (round != 4) {
            EXPECT_EQ(alone.written.find("CRC mismatch") == std::string::npos, round % 2 == 0) << alone.written;
        }
    }
}

}  // namespace
