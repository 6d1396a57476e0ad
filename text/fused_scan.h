// One pass over each block of a nodelist's bytes that does at once what
// the compile needs of every byte: the line ends found (as bits, for
// SkipLines), the line ends tested (CR LF text, or LF text without a
// carriage return), Ctrl-Z looked for, and the CRC folded on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace orblex {

// Whether a scan may pass over the line whose bytes `ahead` begins with:
// the buffered bytes from its first byte on, which may end before the line
// does (refuse when they do not tell).
using PassOverLine = bool (*)(std::string_view ahead);

// A line of the marks that begins with another byte than the counted one.
struct OtherLine {
    static constexpr std::uint32_t NoOwnEnd = ~std::uint32_t{0};
    static constexpr std::uint32_t Passes = std::uint32_t{1} << 31;
    std::uint32_t End;      // the marked end before it: the line begins at Base[End + 1]
    std::uint32_t OwnEnd;   // its own marked end, NoOwnEnd when it lies beyond the marks
    std::uint32_t Before;   // the ends in CountedEnds before End, with Passes set when the line passes
    std::uint32_t Note;     // what the list's NoteLine made of a line that does not pass (0: nothing)
};

// What a reader may learn of a line once, on the thread that lists it:
// the line's bytes without its line end; 0 for nothing.
using NoteLine = std::uint32_t (*)(std::string_view line);

// Bytes are taken in rounds of this many; a round's marks are two words.
constexpr std::size_t ScanRound = 128;

// The line ends of whole rounds of bytes, 64 bytes to a word: bit i of word
// w stands for the byte Base[64 w + i] when it ends a line (a line feed, or
// a carriage return that no line feed follows), in CountedEnds when the
// line after it begins with the byte Counted, in OtherEnds when it begins
// with any other. Marked bytes hold no Ctrl-Z, and the byte after the last
// one is in the same piece, so the line after every marked end starts
// before the piece ends.
struct LineMarks {
    const char* Base = nullptr;
    std::size_t Words = 0;   // [Base, Base + 64 Words) is marked
    unsigned char Counted = ',';
    std::vector<std::uint64_t> CountedEnds;
    std::vector<std::uint64_t> OtherEnds;
    // The same marks as a list (ListOtherLines), for a reader on another
    // thread than the one that made them: every line of OtherEnds in
    // order, with the counted ends before it and whether it passes the
    // test `ListedFor`, so that the reader looks at a few words of the
    // marks and of the bytes for each such line instead of at every word.
    // (Of marks with Words; BeginLineMarks starts them unlisted.)
    bool Listed = false;
    PassOverLine ListedFor = nullptr;
    std::uint32_t CountedTotal = 0;   // the ends in CountedEnds
    std::vector<OtherLine> Others;
    // The listed line the last walk over the list stopped at (SkipLines),
    // Others.size() when none.
    std::size_t StoppedAt = 0;
};

// Starts the marks of a piece at p (none yet), room made for `size` bytes.
void BeginLineMarks(LineMarks& marks, const char* p, std::size_t size);

// Lists the lines of OtherEnds of the marks, each tested with `passes`
// (when not null) on the bytes from its first byte up to `end`, the end of
// the piece the marks are of; a line that does not pass and whose own end
// the marks hold is noted with `note` (when not null).
void ListOtherLines(LineMarks& marks, PassOverLine passes, const char* end, NoteLine note = nullptr);

// What a run of rounds did: the CRC covers [from, Folded) and the marks
// [from, Marked); Folded < Marked when it stopped at a round that is
// neither CR LF text nor LF text (not folded, but marked), Folded ==
// Marked < its end when it stopped at a round with a Ctrl-Z (neither) or
// when no round was left (at most ScanRound bytes before the end).
struct ScanStop {
    const char* Folded;
    const char* Marked;
    bool CtrlZ = false;       // the round at Marked holds one
    std::size_t Taken = 0;    // the bytes the CRC took: those of [from, Folded), a carriage return added before each line feed of LF text
};

// Whole rounds from p (with marks.Words at p's word: p = marks.Base + 64
// Words), while more than ScanRound bytes remain. With `fold`, the CRC is
// moved on over the rounds that are plain CR LF text (every line feed right
// after a carriage return, `before` being the byte before p; every carriage
// return but a round's last right before a line feed) as they are, and over
// the rounds of LF text (no carriage return, none before p) as if a carriage
// return stood before each line feed, and the run stops at the first round
// that is neither. Without it, only marks, up to a Ctrl-Z.
ScanStop ScanRounds(std::uint16_t& crc, const char* p, const char* end, char before, bool fold, LineMarks& marks);

// The forms of the pass, widest first: AVX-512 with 512-bit carry-less
// multiply, AVX2 with 256-bit carry-less multiply, and a portable form
// (eight bytes at a time in integers, the CRC from tables).
enum class ScanForm : std::uint8_t { Avx512, Avx2Clmul, Portable };
// Whether this processor runs the form.
bool ScanFormRuns(ScanForm form);
// The form ScanRounds takes now: the widest that runs and is allowed.
ScanForm ScanFormInUse();

// The member initialisers are the start state.
struct FusedScanState {
    // For tests: the widest form the pass may take, so that every form
    // that runs here can be checked on one machine.
    ScanForm WidestForm = ScanForm::Avx512;
    // A list of at least this many bytes has its pieces passed over on
    // other threads ahead of the compile (compiler/scan_ahead), by this
    // many of them at most (0: none). Tests take every list so, with each
    // number of threads.
    std::size_t AheadFrom = std::size_t{8} << 20;
    unsigned AheadThreads = 6;
    // For tests: the compile waits for the thread of every piece instead of
    // taking a piece no thread has begun itself, so that each is joined.
    bool AheadReaderWaits = false;
};
extern FusedScanState TheFusedScan;
inline FusedScanState& FusedScan() { return TheFusedScan; }

}  // namespace orblex
