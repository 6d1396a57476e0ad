#include "text/text_file.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/processor.h"

namespace orblex {

namespace {
constexpr unsigned char CR = 0x0D;
constexpr unsigned char LF = 0x0A;
constexpr unsigned char CtrlZ = 0x1A;

// Output: hands the waiting characters to the system. A failure is fatal.
void FlushOutput(TextFile& f, std::string_view location) {
    if (f.bufferPos == 0) return;
    if (!PlatformWriteAll(f.handle, f.buffer, f.bufferPos)) RuntimeError(101, location);
    f.filePointer += f.bufferPos;
    f.bufferPos = 0;
}

// Input: makes sure a byte is waiting in the buffer, refilling it with one
// read of buffer size bytes from the descriptor when it is used up. False
// when the file has no more bytes. A read error is fatal.
// With bytes in memory as the source, the next bufferSize bytes of them
// come in without a copy: the buffer is the source, its end moves on.
bool FillBuffer(TextFile& f, std::string_view location) {
    if (f.bufferPos < f.bufferEnd) return true;
    const unsigned char* loaded;
    std::uint32_t got;
    if (f.source != nullptr) {
        got = std::min(f.bufferSize, f.sourceSize - f.bufferEnd);
        loaded = f.source + f.bufferEnd;
        f.bufferEnd += got;
    } else {
        long n = PlatformRead(f.handle, f.buffer, f.bufferSize);
        if (n < 0) RuntimeError(100, location);
        got = static_cast<std::uint32_t>(n);
        loaded = f.buffer;
        f.bufferEnd = got;
        f.bufferPos = 0;
    }
    f.filePointer += got;
    if (got > 0 && f.marks != nullptr) f.marks->Words = 0;   // they were of the bytes before
    if (got > 0 && f.watch != nullptr) f.watch(f.watchContext, std::string_view(reinterpret_cast<const char*>(loaded), got));
    return got > 0;
}

// The input bytes the buffer positions count from.
const unsigned char* InputBytes(const TextFile& f) { return f.source != nullptr ? f.source : f.buffer; }

// The first carriage return, line feed or Ctrl-Z in [p, end), or end.
// This is the compiler's inner loop over every byte of a nodelist, so it
// tests sixteen bytes at a time: SSE2 on x86-64, the compiler's vector
// extension elsewhere, one byte at a time for the tail.
const unsigned char* FindLineEnd(const unsigned char* p, const unsigned char* end) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8(static_cast<char>(CR));
    const __m128i lf = _mm_set1_epi8(static_cast<char>(LF));
    const __m128i eof = _mm_set1_epi8(static_cast<char>(CtrlZ));
    while (end - p >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)),
                                   _mm_cmpeq_epi8(v, eof));
        int mask = _mm_movemask_epi8(hit);
        if (mask != 0) return p + std::countr_zero(static_cast<unsigned>(mask));
        p += 16;
    }
#elif defined(__GNUC__)
    if constexpr (std::endian::native == std::endian::little) {
        typedef unsigned char Bytes16 __attribute__((vector_size(16)));
        while (end - p >= 16) {
            Bytes16 v;
            std::memcpy(&v, p, sizeof v);
            Bytes16 hit = reinterpret_cast<Bytes16>((v == CR) | (v == LF) | (v == CtrlZ));
            std::uint64_t low, high;
            std::memcpy(&low, &hit, 8);
            std::memcpy(&high, reinterpret_cast<const unsigned char*>(&hit) + 8, 8);
            if (low != 0) return p + (std::countr_zero(low) >> 3);
            if (high != 0) return p + 8 + (std::countr_zero(high) >> 3);
            p += 16;
        }
    }
#endif
    while (p < end && *p != CR && *p != LF && *p != CtrlZ) ++p;
    return p;
}

// The file now in this mode on this descriptor, with an empty buffer at
// file position 0.
void EnterMode(TextFile& f, TextMode mode, int handle) {
    f.handle = handle;
    f.mode = mode;
    f.bufferPos = 0;
    f.bufferEnd = 0;
    f.filePointer = 0;
    f.source = nullptr;
    f.sourceSize = 0;
    f.watch = nullptr;
    f.watchContext = nullptr;
    f.marks = nullptr;
}

void MarkClosed(TextFile& f) { EnterMode(f, TextMode::Closed, -1); }
}  // namespace

TextFile::~TextFile() {
    if (mode == TextMode::Closed) return;
    if (mode == TextMode::Output && bufferPos > 0) {
        // Best effort: what was written should reach the file.
        (void)PlatformWriteAll(handle, buffer, bufferPos);
    }
    (void)PlatformClose(handle);
}

void AssignText(TextFile& f, std::string_view name) { f.name = std::string(name); }

void SetTextBuffer(TextFile& f, unsigned char* buffer, std::uint32_t size) {
    if (f.source != nullptr) {   // the positions count from the source: nothing to give back
        f.buffer = buffer != nullptr && size != 0 ? buffer : f.ownBuffer;
        f.bufferSize = buffer != nullptr && size != 0 ? size : sizeof f.ownBuffer;
        return;
    }
    // A file already open keeps its position: waiting output is written and
    // unread input is given back to the descriptor before the switch.
    if (f.mode == TextMode::Output) FlushOutput(f, "SetTextBuffer");
    if (f.mode == TextMode::Input && f.bufferPos < f.bufferEnd) {
        std::int64_t here = f.filePointer - (f.bufferEnd - f.bufferPos);
        if (PlatformSeek(f.handle, here, 0) < 0) RuntimeError(100, "SetTextBuffer");
        f.filePointer = here;
    }
    f.bufferPos = 0;
    f.bufferEnd = 0;
    if (buffer == nullptr || size == 0) {
        f.buffer = f.ownBuffer;
        f.bufferSize = sizeof f.ownBuffer;
    } else {
        f.buffer = buffer;
        f.bufferSize = size;
    }
}

void SetTextSource(TextFile& f, std::string_view bytes) {
    if (f.mode != TextMode::Input) return;
    std::int32_t at = TextPos(f);
    f.source = reinterpret_cast<const unsigned char*>(bytes.data());
    f.sourceSize = static_cast<std::uint32_t>(std::min<std::size_t>(bytes.size(), std::numeric_limits<std::uint32_t>::max()));
    std::uint32_t start = at < 0 ? f.sourceSize : std::min(static_cast<std::uint32_t>(at), f.sourceSize);
    f.bufferPos = start;
    f.bufferEnd = start;
    f.filePointer = start;
}

void SetTextWatch(TextFile& f, TextBytesWatch watch, void* context) {
    f.watch = watch;
    f.watchContext = context;
}

void SetTextLineMarks(TextFile& f, LineMarks* marks) { f.marks = marks; }

bool ResetText(TextFile& f) {
    if (f.mode != TextMode::Closed) CloseText(f, "ResetText");
    int fd = PlatformOpenRead(f.name);
    if (fd < 0) return false;
    EnterMode(f, TextMode::Input, fd);
    return true;
}

bool RewriteText(TextFile& f) {
    if (f.mode != TextMode::Closed) CloseText(f, "RewriteText");
    int fd = PlatformCreate(f.name);
    if (fd < 0) return false;
    EnterMode(f, TextMode::Output, fd);
    return true;
}

void CloseText(TextFile& f, std::string_view location) {
    if (f.mode == TextMode::Closed) RuntimeError(103, location);
    if (f.mode == TextMode::Output) FlushOutput(f, location);
    int fd = f.handle;
    MarkClosed(f);
    if (!PlatformClose(fd)) RuntimeError(103, location);
}

bool TextEof(TextFile& f) {
    if (f.mode != TextMode::Input) return true;
    if (!FillBuffer(f, "TextEof")) return true;
    return InputBytes(f)[f.bufferPos] == CtrlZ;
}

namespace {
// ReadLine into any text with clear() and += of a string_view: keeps the
// first `limit` characters of the line. False when the line was longer
// (the rest up to its end is skipped all the same).
template <class Line>
bool ReadLineInto(TextFile& f, Line& line, std::size_t limit) {
    line.clear();
    bool whole = true;
    if (f.mode != TextMode::Input) return whole;
    for (;;) {
        if (!FillBuffer(f, "ReadLine")) return whole;   // the file ends the line
        const unsigned char* bytes = InputBytes(f);
        const unsigned char* p = bytes + f.bufferPos;
        const unsigned char* end = bytes + f.bufferEnd;
        const unsigned char* q = FindLineEnd(p, end);
        // Keep what still fits; the rest of an over-long line is skipped.
        std::size_t room = limit - line.size();
        std::size_t run = static_cast<std::size_t>(q - p);
        if (run > room) whole = false;
        line += std::string_view(reinterpret_cast<const char*>(p), run < room ? run : room);
        f.bufferPos = static_cast<std::uint32_t>(q - bytes);
        if (q == end) continue;   // the line goes on in the next buffer load
        unsigned char c = *q;
        if (c == CtrlZ) return whole;   // stays unread: the file is at its end
        ++f.bufferPos;
        // A line feed right after a carriage return belongs to the line end,
        // also when it arrives only with the next buffer load.
        if (c == CR && FillBuffer(f, "ReadLine") && InputBytes(f)[f.bufferPos] == LF) ++f.bufferPos;
        return whole;
    }
}
}  // namespace

void ReadLine(TextFile& f, Text& line) { (void)ReadLineInto(f, line, Text::Capacity); }

bool ReadLine(TextFile& f, std::string& line, std::size_t limit) { return ReadLineInto(f, line, limit); }

void WriteText(TextFile& f, std::string_view text) {
    if (f.mode != TextMode::Output) RuntimeError(103, "WriteText");
    while (!text.empty()) {
        if (f.bufferPos == f.bufferSize) FlushOutput(f, "WriteText");
        std::size_t room = f.bufferSize - f.bufferPos;
        std::size_t n = text.size() < room ? text.size() : room;
        std::memcpy(f.buffer + f.bufferPos, text.data(), n);
        f.bufferPos += static_cast<std::uint32_t>(n);
        text.remove_prefix(n);
    }
}

std::int32_t TextPos(const TextFile& f) {
    std::int64_t pos;
    switch (f.mode) {
        case TextMode::Closed:
            return -1;
        case TextMode::Output:
            pos = f.filePointer + f.bufferPos;
            break;
        default:
            pos = f.filePointer - (static_cast<std::int64_t>(f.bufferEnd) - f.bufferPos);
            break;
    }
    // Offsets are 32-bit: a position past that range cannot be told.
    if (pos < 0 || pos > std::numeric_limits<std::int32_t>::max()) return -1;
    return static_cast<std::int32_t>(pos);
}

bool TextSeek(TextFile& f, std::int32_t position) {
    if (f.mode != TextMode::Input) return false;
    if (position < 0) return false;   // no such offset; the buffer stays as it is
    if (f.source != nullptr) {
        std::uint32_t at = std::min(static_cast<std::uint32_t>(position), f.sourceSize);
        if (at >= f.bufferEnd) {   // what comes in from there is shown to the watch
            f.bufferEnd = at;
            f.filePointer = at;
        }
        f.bufferPos = at;
        return true;
    }
    std::int64_t bufferStart = f.filePointer - f.bufferEnd;
    std::int64_t d = static_cast<std::int64_t>(position) - bufferStart;
    if (d >= 0 && d < f.bufferEnd) {
        f.bufferPos = static_cast<std::uint32_t>(d);   // already buffered: no system call
        return true;
    }
    if (PlatformSeek(f.handle, position, 0) < 0) return false;
    f.filePointer = position;
    f.bufferEnd = 0;
    f.bufferPos = 0;
    return true;
}

namespace {
// A scan over lines under the line rules, as ReadLine would read them but
// without their text: it counts the lines that begin with one byte,
// passes over those that its caller lets it pass, and stops before any
// other line and at a Ctrl-Z, which stay unread.
//
// Where the scan stands between two bytes: at the first byte of a line,
// just after a carriage return (a line feed there still belongs to the
// line end), or inside a line.
enum class LineState : std::uint8_t { Start, AfterCR, InLine };

struct LineRun {
    const unsigned char* p;   // the next byte to look at
    LineState state;
    std::uint32_t count;      // lines begun with the counted byte
    std::uint32_t passed;     // lines passed over
    bool stop;                // p is where the run ends
};

// May the scan pass over the line that begins at line? The caller decides
// on the buffered bytes from there on, which may end before the line does;
// a Ctrl-Z is the end of the file, never passed.
bool MayPass(PassOverLine passOver, const unsigned char* line, const unsigned char* end) {
    return *line != CtrlZ && passOver != nullptr &&
           passOver(std::string_view(reinterpret_cast<const char*>(line), static_cast<std::size_t>(end - line)));
}

// The byte at r.p.
inline void StepByte(LineRun& r, const unsigned char* end, unsigned char counted, PassOverLine passOver) {
    unsigned char c = *r.p;
    if (r.state == LineState::AfterCR) {
        r.state = LineState::Start;
        if (c == LF) {   // the end of the line before
            ++r.p;
            return;
        }
    }
    if (r.state == LineState::Start) {
        if (c == counted) {
            ++r.count;
            r.state = LineState::InLine;
            ++r.p;
            return;
        }
        if (!MayPass(passOver, r.p, end)) {
            r.stop = true;
            return;
        }
        ++r.passed;
        r.state = LineState::InLine;   // and c is the first byte of a line passed over
    }
    if (c == CR) {
        r.state = LineState::AfterCR;
    } else if (c == LF) {
        r.state = LineState::Start;
    } else if (c == CtrlZ) {
        r.stop = true;
        return;
    }
    ++r.p;
}

// Sixty-four bytes at a time, from inside a line: bit i of the masks is
// for the byte p[i], when it ends a line (a line feed, or a carriage
// return that no line feed follows), and so for the line that starts at
// p[i + 1]: counted when it begins with the counted byte, one of the
// others when not. All the lines of a block are told without a branch
// per line; this is the compiler's pass over the node lines of a nodelist.
struct BlockLines {
    std::uint64_t counted, others;
};

// Takes the lines of the block at p, which start at p + 1 to p + 64: false
// when the run stops at one of them, with p at its first byte.
inline bool TakeBlock(const unsigned char*& p, std::uint32_t& count, std::uint32_t& passed, const BlockLines& b,
                      const unsigned char* end, PassOverLine passOver) {
    for (std::uint64_t others = b.others; others != 0; others &= others - 1) {
        int k = std::countr_zero(others);
        if (!MayPass(passOver, p + k + 1, end)) {
            count += static_cast<std::uint32_t>(std::popcount(b.counted & ((std::uint64_t{1} << k) - 1)));
            p += k + 1;
            return false;
        }
        ++passed;
    }
    count += static_cast<std::uint32_t>(std::popcount(b.counted));
    p += 64;
    return true;
}

// The lines of the bytes the watch marked, from r.p (inside a line) to the
// end of the marks: the same blocks of bits, made in the watch's pass.
[[gnu::always_inline]] inline void TakeMarked(LineRun& r, const LineMarks* marks, const unsigned char* end,
                                               PassOverLine passOver) {
    const auto* base = reinterpret_cast<const unsigned char*>(marks->Base);
    const unsigned char* marked = base + 64 * marks->Words;
    if (r.p < base || r.p >= marked) return;
    auto at = static_cast<std::size_t>(r.p - base);
    std::size_t word = at / 64;
    std::uint64_t from = ~std::uint64_t{0} << (at % 64);   // the bits of the bytes before r.p are not its
    const unsigned char* p = base + 64 * word;
    std::uint32_t count = r.count;
    std::uint32_t passed = r.passed;
    const std::uint64_t* countedEnds = marks->CountedEnds.data();
    const std::uint64_t* otherEnds = marks->OtherEnds.data();
    const std::size_t words = marks->Words;
    for (; word < words; ++word, from = ~std::uint64_t{0}) {
        // Most words hold node lines only: counted without a stop.
        if ((otherEnds[word] & from) == 0) {
            count += static_cast<std::uint32_t>(std::popcount(countedEnds[word] & from));
            p += 64;
            continue;
        }
        BlockLines b{countedEnds[word] & from, otherEnds[word] & from};
        if (!TakeBlock(p, count, passed, b, end, passOver)) {
            r.stop = true;
            r.state = LineState::Start;
            break;
        }
    }
    r.p = p;
    r.count = count;
    r.passed = passed;
}

// The counted ends of the marks before the byte `at` (inside a line),
// from the listed line `j` before it (the last that begins before at):
// for the line after it, as a scan is after the compile read that one,
// without a look at the marks.
[[gnu::always_inline]] inline std::uint32_t CountedBelow(const LineMarks& marks, std::size_t j, std::size_t at) {
    std::size_t from = 0;
    std::uint32_t counted = 0;
    if (j != ~std::size_t{0}) {
        const OtherLine& line = marks.Others[j];
        counted = line.Before & ~OtherLine::Passes;
        if (at <= line.OwnEnd) return counted;               // inside that line
        if (at == std::size_t{line.OwnEnd} + 2) return counted + 1;   // just inside the next, a counted one
        from = line.End + 1;
    } else if (at == 0) {
        return 0;
    }
    // Anywhere else: the bits from there.
    const std::uint64_t* words = marks.CountedEnds.data();
    std::size_t w = from / 64, last = at / 64;
    std::uint64_t bits = words[w] & (~std::uint64_t{0} << (from % 64));
    for (; w < last; bits = words[++w]) counted += static_cast<std::uint32_t>(std::popcount(bits));
    return counted + static_cast<std::uint32_t>(std::popcount(bits & ((std::uint64_t{1} << (at % 64)) - 1)));
}

// How many listed lines after the one a walk stops at have their first
// bytes fetched into the cache.
constexpr std::size_t ListedPrefetch = 4;

// The same walk on the list of the marks' other lines: each other line
// tested (with the result the list holds when it was made for the same
// test), the counted lines taken as the differences of the list's counts.
[[gnu::always_inline]] inline void TakeListed(LineRun& r, LineMarks* marks, const unsigned char* end,
                                               PassOverLine passOver) {
    const auto* base = reinterpret_cast<const unsigned char*>(marks->Base);
    const unsigned char* marked = base + 64 * marks->Words;
    if (r.p < base || r.p >= marked) return;
    auto at = static_cast<std::size_t>(r.p - base);
    const OtherLine* others = marks->Others.data();
    const std::size_t n = marks->Others.size();
    // The first listed line whose end before it is at or after at: the
    // walk goes on after the line it stopped at last, most often just
    // after it; anywhere else it is sought by halving.
    std::size_t k = marks->StoppedAt < n && others[marks->StoppedAt].End < at ? marks->StoppedAt + 1 : 0;
    if (k < n && others[k].End < at) {
        k = static_cast<std::size_t>(
            std::partition_point(others + k, others + n, [at](const OtherLine& l) { return l.End < at; }) - others);
    }
    std::uint32_t below = CountedBelow(*marks, k - 1, at);
    const bool listedTest = passOver != nullptr && passOver == marks->ListedFor;
    for (; k < n; ++k) {
        const OtherLine& line = others[k];
        bool passes = listedTest ? (line.Before & OtherLine::Passes) != 0 : MayPass(passOver, base + line.End + 1, end);
        if (!passes) {
            // The bytes of this line and of the next listed ones were last
            // touched by the thread that listed them: asked for now, they
            // are on their way while the caller reads this one.
            for (std::size_t ahead = k; ahead < n && ahead <= k + ListedPrefetch; ++ahead) {
                const unsigned char* first = base + others[ahead].End + 1;
                __builtin_prefetch(first);
                __builtin_prefetch(first + 64);
            }
            r.count += (line.Before & ~OtherLine::Passes) - below;
            r.p = base + line.End + 1;
            marks->StoppedAt = k;
            r.stop = true;
            r.state = LineState::Start;
            return;
        }
        ++r.passed;
    }
    r.count += marks->CountedTotal - below;
    r.p = marked;
}

#if defined(__x86_64__) || defined(__i386__)
// (Marks are made with AVX2, so a processor that has them counts bits in
// one instruction.)
[[gnu::target("popcnt")]] void TakeListedPopcnt(LineRun& r, LineMarks* marks, const unsigned char* end,
                                                PassOverLine passOver) {
    TakeListed(r, marks, end, passOver);
}

[[gnu::target("popcnt")]] void TakeMarkedPopcnt(LineRun& r, const LineMarks* marks, const unsigned char* end,
                                                PassOverLine passOver) {
    TakeMarked(r, marks, end, passOver);
}
#endif

void RunMarked(LineRun& r, LineMarks* marks, const unsigned char* end, unsigned char counted,
               PassOverLine passOver) {
    if (marks == nullptr || marks->Words == 0 || marks->Counted != counted) return;
#if defined(__x86_64__) || defined(__i386__)
    static const bool hasPopcnt = CpuHas(CpuFeature::Popcnt);
    if (hasPopcnt) {
        if (marks->Listed) {
            TakeListedPopcnt(r, marks, end, passOver);
        } else {
            TakeMarkedPopcnt(r, marks, end, passOver);
        }
        return;
    }
#endif
    if (marks->Listed) {
        TakeListed(r, marks, end, passOver);
    } else {
        TakeMarked(r, marks, end, passOver);
    }
}

#if defined(__SSE2__)
// The masks of 16 bytes at p (p[16] is read as well).
struct Lines16 {
    unsigned counted, others;
    __m128i eof;
};

inline Lines16 LinesOf16(const unsigned char* p, unsigned char counted) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    __m128i cr = _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(CR)));
    __m128i ends = _mm_or_si128(cr, _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(LF))));
    __m128i starts = _mm_andnot_si128(_mm_and_si128(cr, _mm_cmpeq_epi8(next, _mm_set1_epi8(static_cast<char>(LF)))), ends);
    __m128i isCounted = _mm_cmpeq_epi8(next, _mm_set1_epi8(static_cast<char>(counted)));
    return {static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(starts, isCounted))),
            static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(isCounted, starts))),
            _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(CtrlZ)))};
}

void RunBlocksSse2(LineRun& r, const unsigned char* end, unsigned char counted, PassOverLine passOver) {
    const unsigned char* p = r.p;
    std::uint32_t count = r.count;
    std::uint32_t passed = r.passed;
    while (end - p > 64) {
        BlockLines b{0, 0};
        __m128i eof = _mm_setzero_si128();
        for (int i = 0; i < 4; ++i) {
            Lines16 l = LinesOf16(p + 16 * i, counted);
            b.counted |= std::uint64_t{l.counted} << (16 * i);
            b.others |= std::uint64_t{l.others} << (16 * i);
            eof = _mm_or_si128(eof, l.eof);
        }
        if (_mm_movemask_epi8(eof) != 0) break;
        if (!TakeBlock(p, count, passed, b, end, passOver)) {
            r.stop = true;
            r.state = LineState::Start;
            break;
        }
    }
    r.p = p;
    r.count = count;
    r.passed = passed;
}

// The same with 32 bytes at p (p[32] is read as well).
struct Lines32 {
    unsigned counted, others;
    __m256i eof;
};

[[gnu::target("avx2")]] inline Lines32 LinesOf32(const unsigned char* p, unsigned char counted) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
    __m256i cr = _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(CR)));
    __m256i ends = _mm256_or_si256(cr, _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(LF))));
    __m256i starts =
        _mm256_andnot_si256(_mm256_and_si256(cr, _mm256_cmpeq_epi8(next, _mm256_set1_epi8(static_cast<char>(LF)))), ends);
    __m256i isCounted = _mm256_cmpeq_epi8(next, _mm256_set1_epi8(static_cast<char>(counted)));
    return {static_cast<unsigned>(_mm256_movemask_epi8(_mm256_and_si256(starts, isCounted))),
            static_cast<unsigned>(_mm256_movemask_epi8(_mm256_andnot_si256(isCounted, starts))),
            _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(CtrlZ)))};
}

[[gnu::target("avx2,popcnt")]] void RunBlocksAvx2(LineRun& r, const unsigned char* end, unsigned char counted,
                                                  PassOverLine passOver) {
    const unsigned char* p = r.p;
    std::uint32_t count = r.count;
    std::uint32_t passed = r.passed;
    while (end - p > 64) {
        Lines32 low = LinesOf32(p, counted);
        Lines32 high = LinesOf32(p + 32, counted);
        __m256i eof = _mm256_or_si256(low.eof, high.eof);
        if (!_mm256_testz_si256(eof, eof)) break;
        BlockLines b{low.counted | std::uint64_t{high.counted} << 32, low.others | std::uint64_t{high.others} << 32};
        if (!TakeBlock(p, count, passed, b, end, passOver)) {
            r.stop = true;
            r.state = LineState::Start;
            break;
        }
    }
    r.p = p;
    r.count = count;
    r.passed = passed;
}

// Whole blocks while they last (the byte after a block is read as well)
// and while no Ctrl-Z comes, with AVX2 where the processor has it. Starts
// and ends inside a line; a block with a Ctrl-Z is left to StepByte.
void RunBlocks(LineRun& r, const unsigned char* end, unsigned char counted, PassOverLine passOver) {
    static const bool hasAvx2 = CpuHas(CpuFeature::Avx2) && CpuHas(CpuFeature::Popcnt);
    if (hasAvx2 && TextScan().TextScanMayUseAvx2) {
        RunBlocksAvx2(r, end, counted, passOver);
    } else {
        RunBlocksSse2(r, end, counted, passOver);
    }
}
#else
void RunBlocks(LineRun&, const unsigned char*, unsigned char, PassOverLine) {}
#endif
}  // namespace

TextScanState TheTextScan;

const OtherLine* ListedLineHere(const TextFile& f) {
    const LineMarks* marks = f.marks;
    if (f.mode != TextMode::Input || marks == nullptr || !marks->Listed || marks->Words == 0 ||
        marks->StoppedAt >= marks->Others.size())
        return nullptr;
    const OtherLine& line = marks->Others[marks->StoppedAt];
    const char* here = reinterpret_cast<const char*>(InputBytes(f)) + f.bufferPos;
    return here == marks->Base + line.End + 1 ? &line : nullptr;
}

void PassListedLine(TextFile& f, const OtherLine& line) {
    const char* next = f.marks->Base + line.OwnEnd + 1;
    f.bufferPos = static_cast<std::uint32_t>(next - reinterpret_cast<const char*>(InputBytes(f)));
}

std::uint32_t SkipLines(TextFile& f, unsigned char counted, PassOverLine passOver) {
    std::uint32_t passed = 0;
    return SkipLines(f, counted, passOver, passed);
}

std::uint32_t SkipLines(TextFile& f, unsigned char counted, PassOverLine passOver, std::uint32_t& passedOver) {
    // A line that begins with a line end is empty, and a Ctrl-Z begins no
    // line: it is the end of the file.
    if (f.mode != TextMode::Input || counted == CR || counted == LF || counted == CtrlZ) return 0;
    LineRun r{nullptr, LineState::Start, 0, 0, false};
    // The scan goes on across buffer loads until it stops; the end of the
    // file also ends the last line.
    while (!r.stop && FillBuffer(f, "SkipLines")) {
        const unsigned char* bytes = InputBytes(f);
        r.p = bytes + f.bufferPos;
        const unsigned char* end = bytes + f.bufferEnd;
        // Byte by byte into a line, whole blocks from there, the rest of
        // the buffer byte by byte again.
        while (!r.stop && r.p < end && r.state != LineState::InLine) StepByte(r, end, counted, passOver);
        if (!r.stop && r.state == LineState::InLine) RunMarked(r, f.marks, end, counted, passOver);
        if (!r.stop && r.state == LineState::InLine) RunBlocks(r, end, counted, passOver);
        while (!r.stop && r.p < end) StepByte(r, end, counted, passOver);
        f.bufferPos = static_cast<std::uint32_t>(r.p - bytes);
    }
    passedOver += r.passed;
    return r.count;
}

}  // namespace orblex
