#include "text/text_file.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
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
