#include "text/crc16.h"

#include <array>
#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ORBLEX_CRC_FOLDING 1
#endif

namespace orblex {

namespace {
constexpr std::uint16_t Polynomial = 0x1021;

// Slicing by eight: Slices[k][b] is the CRC of the byte b followed by k
// zero bytes, so eight bytes take eight lookups and no dependency between
// them but the CRC that goes into the first two.
using SliceTables = std::array<std::array<std::uint16_t, 256>, 8>;

constexpr SliceTables MakeSlices() {
    SliceTables t{};
    for (unsigned b = 0; b < 256; ++b) {
        std::uint16_t crc = static_cast<std::uint16_t>(b << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ Polynomial : crc << 1);
        }
        t[0][b] = crc;
    }
    for (std::size_t k = 1; k < 8; ++k) {
        for (unsigned b = 0; b < 256; ++b) {
            std::uint16_t before = t[k - 1][b];
            t[k][b] = static_cast<std::uint16_t>((before << 8) ^ t[0][before >> 8]);
        }
    }
    return t;
}
constexpr SliceTables Slices = MakeSlices();

#if defined(ORBLEX_CRC_FOLDING)
// x^n modulo the polynomial (x^16 + 1021h): what a bit n places before
// the end of the bytes adds to their CRC, before the final shift by 16.
constexpr std::uint64_t XPowerMod(unsigned n) {
    std::uint32_t r = 1;
    for (unsigned i = 0; i < n; ++i) {
        r <<= 1;
        if (r & 0x10000) r ^= 0x10000 | Polynomial;
    }
    return r;
}

constexpr std::uint64_t ByEightLow = XPowerMod(1024), ByEightHigh = XPowerMod(1024 + 64);
constexpr std::uint64_t ByOneLow = XPowerMod(128), ByOneHigh = XPowerMod(128 + 64);

// A 128-bit remainder A = H x^64 + L moved on by D bits: H (x^(D+64) mod P)
// + L (x^D mod P), two products of at most 80 bits, congruent to A x^D.
// The constants are kept as {L's, H's}.
[[gnu::target("pclmul,ssse3")]] inline __m128i Fold(__m128i a, __m128i k) {
    return _mm_xor_si128(_mm_clmulepi64_si128(a, k, 0x00), _mm_clmulepi64_si128(a, k, 0x11));
}

// Sixteen bytes as one polynomial, the first byte's top bit the highest
// power (the bytes reversed into a little-endian register).
[[gnu::target("pclmul,ssse3")]] inline __m128i Block(const char* p, __m128i reverse) {
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), reverse);
}

// Eight blocks (128 bytes) at a time in eight lanes, the lanes then folded
// into one, whole blocks after that one at a time: the remainder of all of
// them in sixteen bytes, whose CRC is the CRC of the blocks. The bytes
// after the last whole block go through the tables.
constexpr std::size_t FoldMinimum = 256;

[[gnu::target("pclmul,ssse3")]] std::uint16_t FoldBlocks(std::uint16_t crc, const char* p, const char* end) {
    const __m128i reverse = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    const __m128i byEight = _mm_set_epi64x(static_cast<long long>(ByEightHigh), static_cast<long long>(ByEightLow));
    const __m128i byOne = _mm_set_epi64x(static_cast<long long>(ByOneHigh), static_cast<long long>(ByOneLow));
    __m128i lane[8];
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) lane[i] = Block(p + 16 * i, reverse);
    // The CRC so far stands for the bytes before: it adds to the first two.
    lane[0] = _mm_xor_si128(lane[0], _mm_set_epi64x(static_cast<long long>(std::uint64_t{crc} << 48), 0));
    p += 128;
    while (end - p >= 128) {
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i) lane[i] = _mm_xor_si128(Fold(lane[i], byEight), Block(p + 16 * i, reverse));
        p += 128;
    }
    __m128i all = lane[0];
#pragma GCC unroll 8
    for (int i = 1; i < 8; ++i) all = _mm_xor_si128(Fold(all, byOne), lane[i]);
    while (end - p >= 16) {
        all = _mm_xor_si128(Fold(all, byOne), Block(p, reverse));
        p += 16;
    }
    char remainder[16];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(remainder), _mm_shuffle_epi8(all, reverse));
    crc = Crc16Sliced(0, std::string_view(remainder, sizeof remainder));
    return Crc16Sliced(crc, std::string_view(p, static_cast<std::size_t>(end - p)));
}
#endif
}  // namespace

std::uint16_t Crc16Sliced(std::uint16_t crc, std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* end = p + bytes.size();
    while (end - p >= 8) {
        crc = static_cast<std::uint16_t>(Slices[7][p[0] ^ (crc >> 8)] ^ Slices[6][p[1] ^ (crc & 0xFF)] ^ Slices[5][p[2]] ^
                                         Slices[4][p[3]] ^ Slices[3][p[4]] ^ Slices[2][p[5]] ^ Slices[1][p[6]] ^
                                         Slices[0][p[7]]);
        p += 8;
    }
    for (; p < end; ++p) crc = static_cast<std::uint16_t>((crc << 8) ^ Slices[0][((crc >> 8) ^ *p) & 0xFF]);
    return crc;
}

bool Crc16CanFold() {
#if defined(ORBLEX_CRC_FOLDING)
    static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
    return can;
#else
    return false;
#endif
}

std::uint16_t Crc16Folded(std::uint16_t crc, std::string_view bytes) {
#if defined(ORBLEX_CRC_FOLDING)
    if (bytes.size() >= FoldMinimum) return FoldBlocks(crc, bytes.data(), bytes.data() + bytes.size());
#endif
    return Crc16Sliced(crc, bytes);
}

std::uint16_t Crc16Update(std::uint16_t crc, std::string_view bytes) {
#if defined(ORBLEX_CRC_FOLDING)
    if (bytes.size() >= FoldMinimum && Crc16CanFold()) return FoldBlocks(crc, bytes.data(), bytes.data() + bytes.size());
#endif
    return Crc16Sliced(crc, bytes);
}

std::uint16_t Crc16Reference(std::uint16_t crc, std::string_view bytes) {
    for (unsigned char b : bytes) {
        crc = static_cast<std::uint16_t>(crc ^ (b << 8));
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ Polynomial : crc << 1);
        }
    }
    return crc;
}

}  // namespace orblex
