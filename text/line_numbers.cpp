#include "text/line_numbers.h"

#include <algorithm>
#include <cstring>

#include "text/text_file.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ORBLEX_LINES_X86 1
#endif

namespace orblex {

namespace {
#ifdef ORBLEX_LINES_X86
// Line feeds in whole blocks of 64 from `from`; `from` moves past them.
[[gnu::target("avx2,popcnt")]] std::size_t CountLineFeedsAvx2(const char*& from, const char* to) {
    std::size_t count = 0;
    const __m256i lf = _mm256_set1_epi8('\n');
    while (to - from >= 64) {
        __m256i a = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)), lf);
        __m256i b = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 32)), lf);
        std::uint64_t bits = static_cast<std::uint32_t>(_mm256_movemask_epi8(a)) |
                             std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(b))} << 32;
        count += static_cast<std::size_t>(_mm_popcnt_u64(bits));
        from += 64;
    }
    return count;
}
#endif
}  // namespace

std::size_t CountLineFeeds(const char* from, const char* to) {
    std::size_t count = 0;
#ifdef ORBLEX_LINES_X86
    static const bool hasAvx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    if (hasAvx2 && TextScan().TextScanMayUseAvx2) count += CountLineFeedsAvx2(from, to);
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

std::uint32_t LineNumberAt(std::string_view bytes, std::size_t offset) {
    offset = std::min(offset, bytes.size());
    std::size_t ends = CountLineFeeds(bytes.data(), bytes.data() + offset);
    // A CR not followed by a line feed ends a line of its own; most lists
    // have none, told by one search.
    if (offset == 0 || std::memchr(bytes.data(), '\r', offset) == nullptr) return static_cast<std::uint32_t>(ends + 1);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t lone = 0;
    std::size_t i = 0;
#ifdef ORBLEX_LINES_X86
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    // Each lane counts its lone CRs in a byte, added up before it can
    // overflow (255 blocks).
    while (i + 17 <= offset) {
        __m128i counts = _mm_setzero_si128();
        for (int block = 0; block < 255 && i + 17 <= offset; ++block, i += 16) {
            __m128i here = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), cr);
            __m128i next = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1)), lf);
            counts = _mm_sub_epi8(counts, _mm_andnot_si128(next, here));
        }
        __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        lone += static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
                static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }
#endif
    for (; i + 1 < offset; ++i) lone += (p[i] == '\r') & (p[i + 1] != '\n');
    std::size_t last = offset - 1;
    if (p[last] == '\r' && (offset >= bytes.size() || p[offset] != '\n')) ++lone;
    ends += lone;
    return static_cast<std::uint32_t>(ends + 1);
}

}  // namespace orblex
