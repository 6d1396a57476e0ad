// The floor of the compile's pass over a list: one thread that maps the
// file, counts its lines and folds its CRC-16 (CCITT, as nodelists carry
// it) in one AVX2 pass with 256-bit carry-less multiply, and does nothing
// else. A list whose first line ends in a line feed alone is folded as if a
// carriage return stood before each line feed, as the compile counts it.
//
//   floor_scan FILE      prints "<lines> <crc>"
//
// It stands beside `wc -l` in bench/run_bench.sh: what the compile's one
// pass costs at the least on this machine. Needs AVX2 and VPCLMULQDQ.
#include <fcntl.h>
#include <immintrin.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "text/crc16_fold.h"

namespace {

using orblex::crc16_fold::Polynomial;
using orblex::crc16_fold::XPowerMod;
using orblex::crc16_fold::Expand;

// Carries a CRC on over n more bytes, highest bit first, so a text may be fed in pieces as long as
// each result is passed to the next call. From crc 0 the single byte 01h gives 0100h, seven shifts
// make it 8000h, and the eighth carries out and leaves Polynomial.
std::uint16_t Bytewise(std::uint16_t crc, const unsigned char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        crc = static_cast<std::uint16_t>(crc ^ (p[i] << 8));
        for (int bit = 0; bit < 8; ++bit) crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ Polynomial : crc << 1);
    }
    return crc;
}

#pragma GCC push_options
#pragma GCC target("avx2,pclmul,vpclmulqdq,ssse3,popcnt")

// The running remainder of 128-byte blocks, kept as eight 16-byte pieces, two in each register.
// Each piece only meets the bytes at its own place in the next block, so the pieces stay
// independent until Crc joins them.
struct Lanes {
    __m256i lane[4];
    bool live = false;
    void Take(const char* q) {
        // Reverses the bytes within each 16-byte half, so that the first byte of the text holds
        // the highest powers, as this CRC order wants.
        const __m256i reverse = _mm256_set_epi64x(0x0001020304050607, 0x08090A0B0C0D0E0F, 0x0001020304050607,
                                                  0x08090A0B0C0D0E0F);
        // A block moves the old pieces up by 128 * 8 = 1024 bits. The upper 64 bits of a piece
        // stand another 64 higher, hence 1088 for them and 1024 for the lower ones.
        const auto h = static_cast<long long>(XPowerMod(1088)), l = static_cast<long long>(XPowerMod(1024));
        const __m256i k = _mm256_set_epi64x(h, l, h, l);
        for (int i = 0; i < 4; ++i) {
            __m256i in = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 32 * i)), reverse);
            // 0x00 multiplies the two low halves and 0x11 the two high halves. Until live is set
            // the lanes hold nothing defined, so the first block is taken as it is, which equals
            // starting from CRC 0.
            lane[i] = live ? _mm256_xor_si256(_mm256_xor_si256(_mm256_clmulepi64_epi128(lane[i], k, 0x00),
                                                               _mm256_clmulepi64_epi128(lane[i], k, 0x11)),
                                              in)
                           : in;
        }
        live = true;
    }
    // Leaves the lanes unchanged. Joins the pieces in text order, low half before high half and
    // lane 0 first; another order would give another CRC. Neighbours are 128 bits apart, hence the
    // powers 128 and 128 + 64 = 192.
    std::uint16_t Crc() const {
        if (!live) return 0;
        const __m128i k = _mm_set_epi64x(static_cast<long long>(XPowerMod(192)), static_cast<long long>(XPowerMod(128)));
        __m128i all = _mm256_castsi256_si128(lane[0]);
        auto fold = [&](__m128i b) {
            all = _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(all, k, 0x00), _mm_clmulepi64_si128(all, k, 0x11)), b);
        };
        fold(_mm256_extracti128_si256(lane[0], 1));
        for (int i = 1; i < 4; ++i) {
            fold(_mm256_castsi256_si128(lane[i]));
            fold(_mm256_extracti128_si256(lane[i], 1));
        }
        // The joined 16 bytes go back to text order and through Bytewise from 0, which does the
        // last reduction to 16 bits.
        unsigned char r[16];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(r),
                         _mm_shuffle_epi8(all, _mm_set_epi64x(0x0001020304050607, 0x08090A0B0C0D0E0F)));
        return Bytewise(0, r, 16);
    }
};

// Counts the line feeds in exactly 128 bytes, as two 64-bit masks of 64 bytes each. The casts to
// 32 bits unsigned matter: movemask returns an int, and a set top bit would otherwise spread over
// the upper half of the mask.
std::uint64_t LineFeeds(const char* p) {
    const __m256i lf = _mm256_set1_epi8('\n');
    std::uint64_t n = 0;
    for (int i = 0; i < 4; i += 2) {
        std::uint64_t m = static_cast<std::uint32_t>(_mm256_movemask_epi8(
                              _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * i)), lf))) |
                          std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(
                              _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * i + 32)), lf)))}
                              << 32;
        n += static_cast<std::uint64_t>(std::popcount(m));
    }
    return n;
}

// CR LF text: each 128 bytes counted and folded as they are.
void ScanCrLf(const char* p, const char* end, std::uint64_t& lines, Lanes& lanes) {
    // Up to 127 bytes at the end stay unread here; main takes them up at the same multiple of 128.
    for (; end - p >= 128; p += 128) {
        lines += LineFeeds(p);
        lanes.Take(p);
    }
}

// LF text: each 128 bytes counted, and folded with a carriage return before
// each line feed, through a small window.
std::uint16_t ScanLf(const char* p, const char* end, std::uint64_t& lines, Lanes& lanes, const char*& rest) {
    // Bytes from..to are expanded but not yet folded. A block starts with from at most 384 and to
    // at most 511, and adds at most 256 bytes when all are line feeds, so the window has room to
    // spare, also for the 16-byte stores.
    alignas(32) char window[1024];
    std::size_t from = 0, to = 0;
    const __m256i lf = _mm256_set1_epi8('\n');
    for (; end - p >= 128; p += 128) {
        char* out = window + to;
        for (int i = 0; i < 4; ++i) {
            auto m = static_cast<std::uint32_t>(
                _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * i)), lf)));
            lines += static_cast<std::uint64_t>(std::popcount(m));
            for (int j = 0; j < 4; ++j) {
                unsigned eight = (m >> (8 * j)) & 0xFF;
                // Eight text bytes below, eight carriage returns above: the shuffle can draw a
                // carriage return from the upper half wherever the mask has a line feed.
                __m128i bytes = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 32 * i + 8 * j)),
                                                   _mm_set1_epi8('\r'));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                                 _mm_shuffle_epi8(bytes, _mm_load_si128(reinterpret_cast<const __m128i*>(Expand[eight].data()))));
                // Each store writes 16 bytes but only these count; the next one overwrites the
                // surplus. "ab", a line feed and "cdefg" give mask 4 and advance by 9.
                out += 8 + std::popcount(eight);
            }
        }
        to = static_cast<std::size_t>(out - window);
        for (; to - from >= 128; from += 128) lanes.Take(window + from);
        // Fewer than 128 bytes are left to move here, and from returns to 0, which keeps the
        // window's bound.
        if (from >= 512) {
            std::memmove(window, window + from, to - from);
            to -= from;
            from = 0;
        }
    }
    // The caller goes on from here with the returned CRC, which must already cover what is still
    // in the window, too short for a block.
    rest = p;
    return Bytewise(lanes.Crc(), reinterpret_cast<const unsigned char*>(window + from), to - from);
}

#pragma GCC pop_options

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: floor_scan FILE\n");
        return 2;
    }
    // Must come before any Lanes work, whose instructions would stop the program on a processor
    // without them.
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("vpclmulqdq")) {
        std::fprintf(stderr, "floor_scan: this processor lacks AVX2 or VPCLMULQDQ\n");
        return 2;
    }
    int fd = open(argv[1], O_RDONLY);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    auto size = static_cast<std::size_t>(st.st_size);
    std::uint64_t lines = 0;
    std::uint16_t crc = 0;
    // mmap refuses a length of 0, so an empty file skips the pass and prints "0 00000".
    if (size > 0) {
        void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (map == MAP_FAILED) {
            std::perror("mmap");
            return 1;
        }
        madvise(map, size, MADV_SEQUENTIAL);
        const char* p = static_cast<const char*>(map);
        const char* end = p + size;
        const void* firstEnd = std::memchr(p, '\n', size);
        // The test for firstEnd == p keeps the look at the byte before it inside the mapping. A
        // file with no line feed at all is folded unchanged.
        bool lfOnly = firstEnd != nullptr && (firstEnd == p || static_cast<const char*>(firstEnd)[-1] != '\r');
        Lanes lanes;
        // For CR LF text this is where ScanCrLf stops: with 300 bytes, at 256, leaving 44. ScanLf
        // sets it itself.
        const char* rest = p + (size / 128) * 128;
        if (lfOnly) {
            crc = ScanLf(p, end, lines, lanes, rest);
        } else {
            ScanCrLf(p, end, lines, lanes);
            crc = lanes.Crc();
        }
        // The tail goes byte by byte under the same rule as the blocks, the carriage return folded
        // before its line feed. The CRC thus covers the whole file, its first line included.
        for (; rest < end; ++rest) {
            if (*rest == '\n') {
                ++lines;
                if (lfOnly) crc = Bytewise(crc, reinterpret_cast<const unsigned char*>("\r"), 1);
            }
            crc = Bytewise(crc, reinterpret_cast<const unsigned char*>(rest), 1);
        }
    }
    std::printf("%llu %05u\n", static_cast<unsigned long long>(lines), crc);
    return 0;
}
