#include "text/line_numbers.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/processor.h"
#include "text/text_file.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ORBLEX_LINES_X86 1
#endif

namespace orblex {

namespace {
#ifdef ORBLEX_LINES_X86
// The processor has AVX2 and the vector level lets it be used.
bool HasAvx2() {
    static const bool has = CpuHas(CpuFeature::Avx2) && CpuHas(CpuFeature::Popcnt);
    return has && TextScan().TextScanMayUseAvx2;
}

// Line feeds in whole blocks of 64 from `from`; `from` moves past them.
[[gnu::target("avx2,popcnt")]] std::size_t CountLineFeedsAvx2(const char*& from, const char* to) {
    std::size_t count = 0;
    const __m256i lf = _mm256_set1_epi8('\n');
    while (to - from >= 64) {
        __m256i a = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)), lf);
        __m256i b = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 32)), lf);
        // Each mask passes through a 32-bit unsigned type first; a set top bit would otherwise
        // spread by sign extension over the other half.
        std::uint64_t bits = static_cast<std::uint32_t>(_mm256_movemask_epi8(a)) |
                             std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(b))} << 32;
        count += static_cast<std::size_t>(_mm_popcnt_u64(bits));
        from += 64;
    }
    return count;
}

// The line ends of whole blocks of 32 bytes from `at`, in one pass: the
// line feeds and the CRs whose next byte is no line feed. Each block reads
// the byte after it too, so the blocks stop one byte before the end of
// the bytes; `at` moves past those counted.
[[gnu::target("avx2,popcnt")]] std::size_t LineEndsAvx2(const char* p, std::size_t& at, std::size_t to,
                                                        std::size_t size) {
    std::size_t count = 0;
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i cr = _mm256_set1_epi8('\r');
    std::size_t limit = std::min(to, size - 1);
    while (at + 32 <= limit) {
        __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at));
        __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at + 1));
        __m256i feeds = _mm256_cmpeq_epi8(here, lf);
        __m256i lone = _mm256_andnot_si256(_mm256_cmpeq_epi8(next, lf), _mm256_cmpeq_epi8(here, cr));
        // A byte is a line feed or a lone CR, never both: one mask.
        auto bits = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(feeds, lone)));
        count += static_cast<std::size_t>(_mm_popcnt_u32(bits));
        at += 32;
    }
    return count;
}

// CrLfLinesSpan over whole blocks of 64 bytes from p: `at` moves past the
// lines taken, `taken` counts them; true when the run stopped (a line feed
// alone, or `most` lines), false when the blocks ran out first (the rest,
// fewer than 64 bytes, is left to the byte loop).
[[gnu::target("avx2,popcnt,bmi2")]] bool CrLfRunAvx2(const char* p, std::size_t size, std::size_t& at,
                                                    std::uint32_t most, std::uint32_t& taken) {
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i cr = _mm256_set1_epi8('\r');
    std::uint64_t crBefore = 0;   // the byte before the block is a CR of the run (none before its start)
    std::size_t block = at;
    while (size - block >= 64) {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + block));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + block + 32));
        std::uint64_t feeds = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, lf))) |
                              std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, lf)))} << 32;
        std::uint64_t crs = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, cr))) |
                            std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, cr)))} << 32;
        std::uint64_t alone = feeds & ~(crs << 1 | crBefore);
        std::uint64_t good = alone == 0 ? feeds : feeds & ((alone & (0 - alone)) - 1);
        auto count = static_cast<std::uint32_t>(_mm_popcnt_u64(good));
        if (count >= most - taken) {   // the line feed that ends the last line wanted
            std::uint64_t last = _pdep_u64(std::uint64_t{1} << (most - taken - 1), good);
            at = block + static_cast<std::size_t>(std::countr_zero(last)) + 1;
            taken = most;
            return true;
        }
        taken += count;
        if (good != 0) at = block + 64 - static_cast<std::size_t>(std::countl_zero(good));
        if (alone != 0) return true;
        crBefore = crs >> 63;
        block += 64;
    }
    return false;
}
#endif

// The same for 16 bytes at a time, each lane counting in a byte, added up
// before it can overflow (255 blocks).
std::size_t LineEndsSse2(const char* p, std::size_t& at, std::size_t to, std::size_t size) {
    std::size_t count = 0;
#ifdef ORBLEX_LINES_X86
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    std::size_t limit = std::min(to, size - 1);
    while (at + 16 <= limit) {
        __m128i counts = _mm_setzero_si128();
        for (int block = 0; block < 255 && at + 16 <= limit; ++block, at += 16) {
            __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
            __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at + 1));
            __m128i feeds = _mm_cmpeq_epi8(here, lf);
            __m128i lone = _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(here, cr));
            counts = _mm_sub_epi8(counts, _mm_or_si128(feeds, lone));
        }
        __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        count += static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }
#else
    (void)p;
    (void)at;
    (void)to;
    (void)size;
#endif
    return count;
}
}  // namespace

std::size_t CountLineFeeds(const char* from, const char* to) {
    std::size_t count = 0;
#ifdef ORBLEX_LINES_X86
    if (HasAvx2()) count += CountLineFeedsAvx2(from, to);
    const __m128i lf = _mm_set1_epi8('\n');
    while (to - from >= 64) {
        __m128i a = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), lf);
        __m128i b = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16)), lf);
        __m128i c = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 32)), lf);
        __m128i d = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 48)), lf);
        std::uint64_t bits = static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(a))) |
                             static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(b))) << 16 |
                             static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(c))) << 32 |
                             static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(d))) << 48;
        count += static_cast<std::size_t>(__builtin_popcountll(bits));
        from += 64;
    }
#endif
    count += static_cast<std::size_t>(std::count(from, to, '\n'));
    return count;
}

std::size_t LineEndsBetween(std::string_view bytes, std::size_t from, std::size_t to) {
    const std::size_t size = bytes.size();
    to = std::min(to, size);
    if (from >= to) return 0;
    const char* p = bytes.data();
    std::size_t at = from;
    std::size_t count = 0;
#ifdef ORBLEX_LINES_X86
    if (HasAvx2()) count += LineEndsAvx2(p, at, to, size);
#endif
    count += LineEndsSse2(p, at, to, size);
    for (; at < to; ++at) {
        char c = p[at];
        count += c == '\n' || (c == '\r' && (at + 1 >= size || p[at + 1] != '\n'));
    }
    return count;
}

std::size_t CrLfLinesSpan(std::string_view bytes, std::uint32_t most, std::uint32_t& taken) {
    const char* p = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t at = 0;
    taken = 0;
    if (most == 0) return 0;
#ifdef ORBLEX_LINES_X86
    static const bool hasBmi2 = CpuHas(CpuFeature::Bmi2);
    if (HasAvx2() && hasBmi2 && CrLfRunAvx2(p, size, at, most, taken)) return at;
#endif
    while (taken < most && at < size) {
        const void* found = std::memchr(p + at, '\n', size - at);
        if (found == nullptr) break;
        auto lineEnd = static_cast<std::size_t>(static_cast<const char*>(found) - p);
        if (lineEnd == at || p[lineEnd - 1] != '\r') break;
        at = lineEnd + 1;
        ++taken;
    }
    return at;
}

std::uint32_t LineNumberAt(std::string_view bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(LineEndsBetween(bytes, 0, offset) + 1);
}

std::uint32_t LineNumberFrom(std::string_view bytes, LineCounter& counter, std::size_t offset) {
    offset = std::min(offset, bytes.size());
    if (offset < counter.Offset) counter = LineCounter{};
    counter.Line += static_cast<std::uint32_t>(LineEndsBetween(bytes, counter.Offset, offset));
    counter.Offset = offset;
    return counter.Line;
}

}  // namespace orblex
