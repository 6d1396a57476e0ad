#include "text/text_file.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "platform/fatal.h"
#include "platform/files.h"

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
bool FillBuffer(TextFile& f, std::string_view location) {
    if (f.bufferPos < f.bufferEnd) return true;
    long got = PlatformRead(f.handle, f.buffer, f.bufferSize);
    if (got < 0) RuntimeError(100, location);
    f.filePointer += got;
    f.bufferEnd = static_cast<std::uint32_t>(got);
    f.bufferPos = 0;
    return got > 0;
}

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

void MarkClosed(TextFile& f) {
    f.handle = -1;
    f.mode = TextMode::Closed;
    f.bufferPos = 0;
    f.bufferEnd = 0;
    f.filePointer = 0;
}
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

bool ResetText(TextFile& f) {
    if (f.mode != TextMode::Closed) CloseText(f, "ResetText");
    int fd = PlatformOpenRead(f.name);
    if (fd < 0) return false;
    f.handle = fd;
    f.mode = TextMode::Input;
    f.bufferPos = 0;
    f.bufferEnd = 0;
    f.filePointer = 0;
    return true;
}

bool RewriteText(TextFile& f) {
    if (f.mode != TextMode::Closed) CloseText(f, "RewriteText");
    int fd = PlatformCreate(f.name);
    if (fd < 0) return false;
    f.handle = fd;
    f.mode = TextMode::Output;
    f.bufferPos = 0;
    f.bufferEnd = 0;
    f.filePointer = 0;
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
    return f.buffer[f.bufferPos] == CtrlZ;
}

void ReadLine(TextFile& f, Text& line) {
    line.clear();
    if (f.mode != TextMode::Input) return;
    for (;;) {
        if (!FillBuffer(f, "ReadLine")) return;   // the file ends the line
        const unsigned char* p = f.buffer + f.bufferPos;
        const unsigned char* end = f.buffer + f.bufferEnd;
        const unsigned char* q = FindLineEnd(p, end);
        // Keep what still fits; the rest of an over-long line is skipped.
        std::size_t room = Text::Capacity - line.size();
        std::size_t run = static_cast<std::size_t>(q - p);
        line += std::string_view(reinterpret_cast<const char*>(p), run < room ? run : room);
        f.bufferPos = static_cast<std::uint32_t>(q - f.buffer);
        if (q == end) continue;   // the line goes on in the next buffer load
        unsigned char c = *q;
        if (c == CtrlZ) return;   // stays unread: the file is at its end
        ++f.bufferPos;
        // A line feed right after a carriage return belongs to the line end,
        // also when it arrives only with the next buffer load.
        if (c == CR && FillBuffer(f, "ReadLine") && f.buffer[f.bufferPos] == LF) ++f.bufferPos;
        return;
    }
}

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
// Passes over the rest of the line under the line rules, as ReadLine does
// without keeping the text: up to and including the line end; a Ctrl-Z
// stays unread.
void SkipRestOfLine(TextFile& f, std::string_view location) {
    for (;;) {
        if (!FillBuffer(f, location)) return;   // the file ends the line
        const unsigned char* end = f.buffer + f.bufferEnd;
        const unsigned char* q = FindLineEnd(f.buffer + f.bufferPos, end);
        f.bufferPos = static_cast<std::uint32_t>(q - f.buffer);
        if (q == end) continue;   // the line goes on in the next buffer load
        unsigned char c = *q;
        if (c == CtrlZ) return;
        ++f.bufferPos;
        if (c == CR && FillBuffer(f, location) && f.buffer[f.bufferPos] == LF) ++f.bufferPos;
        return;
    }
}

// Where a scan over lines stands between two bytes: at the first byte of
// a line, just after a carriage return (a line feed there still belongs to
// the line end), or inside a line.
enum class LineState : std::uint8_t { Start, AfterCR, InLine };

// The scan for lines that begin with one byte, over [p, end) of the
// buffer. Counts the lines begun and returns where it stopped: at the end,
// or (stop set) at the first byte of a line that begins otherwise or at a
// Ctrl-Z, which stay unread.
struct LineRun {
    const unsigned char* p;
    LineState state;
    std::uint32_t count;
    bool stop;
};

// One byte at a time, under the line rules.
void RunBytes(LineRun& r, const unsigned char* end, unsigned char first) {
    for (; r.p < end; ++r.p) {
        unsigned char c = *r.p;
        if (r.state == LineState::AfterCR) {
            r.state = LineState::Start;
            if (c == LF) continue;   // the end of the line before
        }
        if (r.state == LineState::Start) {
            if (c != first) {   // another line, an empty one, or Ctrl-Z
                r.stop = true;
                return;
            }
            ++r.count;
            r.state = LineState::InLine;
        } else if (c == CR) {
            r.state = LineState::AfterCR;
        } else if (c == LF) {
            r.state = LineState::Start;
        } else if (c == CtrlZ) {
            r.stop = true;
            return;
        }
    }
}

#if defined(__SSE2__)
// Sixty-four bytes at a time: one bit per byte (bit i for p[i]) for the
// carriage returns, line feeds, Ctrl-Zs and bytes equal to first, from
// which all line starts of the block follow without a branch per line.
// This is the compiler's pass over the node lines of a nodelist.
struct BlockBits {
    std::uint64_t cr, lf, eof, first;
};

// The run over whole blocks, kept in registers: the position, the lines
// counted, and the two bits that carry the last byte of a block into the
// next (a line feed there: a line starts at the next byte; a carriage
// return: one starts there unless the next byte is a line feed).
struct BlockRun {
    const unsigned char* p;
    std::uint32_t count;
    std::uint64_t carryLF, carryCR;
    bool stop;
};

BlockRun BlockRunOf(const LineRun& r) {
    return {r.p, r.count, r.state == LineState::Start ? 1u : 0u, r.state == LineState::AfterCR ? 1u : 0u, false};
}

void Finish(LineRun& r, const BlockRun& b) {
    r.p = b.p;
    r.count = b.count;
    r.stop = b.stop;
    r.state = b.stop || b.carryLF != 0 ? LineState::Start
              : b.carryCR != 0        ? LineState::AfterCR
                                      : LineState::InLine;
}

// One block with its bits: false when the run stops in it (at a line that
// begins otherwise), or when it holds a Ctrl-Z and is left to RunBytes.
inline bool RunBlock(BlockRun& r, const BlockBits& b) {
    if (b.eof != 0) return false;
    // A line starts after a line feed, and after a carriage return unless
    // a line feed follows it.
    std::uint64_t starts = (b.lf << 1 | r.carryLF) | ((b.cr << 1 | r.carryCR) & ~b.lf);
    std::uint64_t others = starts & ~b.first;
    if (others != 0) {
        int k = std::countr_zero(others);
        r.count += static_cast<std::uint32_t>(std::popcount(starts & ((std::uint64_t{1} << k) - 1)));
        r.p += k;
        r.stop = true;
        return false;
    }
    r.count += static_cast<std::uint32_t>(std::popcount(starts));
    r.carryLF = b.lf >> 63;
    r.carryCR = b.cr >> 63;
    r.p += 64;
    return true;
}

std::uint64_t Bits16(const __m128i (&v)[4], char c) {
    __m128i x = _mm_set1_epi8(c);
    std::uint64_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        bits |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v[i], x)))) << (16 * i);
    }
    return bits;
}

void RunBlocksSse2(LineRun& run, const unsigned char* end, unsigned char first) {
    BlockRun r = BlockRunOf(run);
    while (end - r.p >= 64) {
        __m128i v[4];
        for (int i = 0; i < 4; ++i) v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r.p + 16 * i));
        BlockBits b{Bits16(v, CR), Bits16(v, LF), Bits16(v, CtrlZ), Bits16(v, static_cast<char>(first))};
        if (!RunBlock(r, b)) break;
    }
    Finish(run, r);
}

[[gnu::target("avx2,popcnt")]] std::uint64_t Bits32(__m256i low, __m256i high, char c) {
    __m256i x = _mm256_set1_epi8(c);
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, x)))) |
           static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, x)))) << 32;
}

[[gnu::target("avx2,popcnt")]] void RunBlocksAvx2(LineRun& run, const unsigned char* end, unsigned char first) {
    BlockRun r = BlockRunOf(run);
    while (end - r.p >= 64) {
        __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r.p));
        __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r.p + 32));
        BlockBits b{Bits32(low, high, CR), Bits32(low, high, LF), Bits32(low, high, CtrlZ),
                    Bits32(low, high, static_cast<char>(first))};
        if (!RunBlock(r, b)) break;
    }
    Finish(run, r);
}

// Whole blocks while they last, with AVX2 where the processor has it.
void RunBlocks(LineRun& r, const unsigned char* end, unsigned char first) {
    static const bool hasAvx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    if (hasAvx2 && TextScanMayUseAvx2) {
        RunBlocksAvx2(r, end, first);
    } else {
        RunBlocksSse2(r, end, first);
    }
}
#else
void RunBlocks(LineRun&, const unsigned char*, unsigned char) {}
#endif
}  // namespace

bool TextScanMayUseAvx2 = true;

std::uint32_t SkipLinesBeginning(TextFile& f, unsigned char first) {
    // A line that begins with a line end is empty, and a Ctrl-Z begins no
    // line: it is the end of the file.
    if (f.mode != TextMode::Input || first == CR || first == LF || first == CtrlZ) return 0;
    LineRun r{nullptr, LineState::Start, 0, false};
    // The scan goes on across buffer loads until it stops; the end of the
    // file also ends the last line.
    while (!r.stop && FillBuffer(f, "SkipLinesBeginning")) {
        r.p = f.buffer + f.bufferPos;
        const unsigned char* end = f.buffer + f.bufferEnd;
        RunBlocks(r, end, first);
        if (!r.stop) RunBytes(r, end, first);
        f.bufferPos = static_cast<std::uint32_t>(r.p - f.buffer);
    }
    return r.count;
}

void SkipLine(TextFile& f) {
    if (f.mode == TextMode::Input) SkipRestOfLine(f, "SkipLine");
}

std::string_view BufferedText(TextFile& f) {
    if (f.mode != TextMode::Input || !FillBuffer(f, "BufferedText")) return {};
    return std::string_view(reinterpret_cast<const char*>(f.buffer + f.bufferPos), f.bufferEnd - f.bufferPos);
}
