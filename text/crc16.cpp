#include "text/crc16.h"

#include <array>
#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ORBLEX_CRC_FOLDING 1
#endif

#include "platform/processor.h"
#include "text/crc16_fold.h"

namespace orblex {

namespace {
using namespace crc16_fold;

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

// The same with 512-bit registers, four blocks to a register and four
// registers (256 bytes) a round, and in the same pass the test of CR LF
// text: bit i of a register's line feed mask must equal bit i - 1 of its
// carriage return mask (the one before from the register before), and no
// byte may be a Ctrl-Z. `bad` collects the bits that fail.
constexpr std::uint64_t BySixteenLow = XPowerMod(2048), BySixteenHigh = XPowerMod(2048 + 64);

[[gnu::target("avx512f,avx512bw,vpclmulqdq,pclmul,ssse3")]] inline __m512i Fold512(__m512i a, __m512i k) {
    return _mm512_xor_si512(_mm512_clmulepi64_epi128(a, k, 0x00), _mm512_clmulepi64_epi128(a, k, 0x11));
}

struct CrLfTest {
    std::uint64_t carry;   // bit 0: the byte before was a carriage return
    std::uint64_t bad = 0;
};

[[gnu::target("avx512f,avx512bw,vpclmulqdq,pclmul,ssse3")]] inline __m512i Load512(const char* p, __m512i reverse, CrLfTest& t) {
    __m512i v = _mm512_loadu_si512(p);
    std::uint64_t cr = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\r'));
    std::uint64_t lf = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\n'));
    std::uint64_t eof = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\x1A'));
    t.bad |= (lf ^ ((cr << 1) | t.carry)) | eof;
    t.carry = cr >> 63;
    return _mm512_shuffle_epi8(v, reverse);
}

[[gnu::target("avx512f,avx512bw,vpclmulqdq,pclmul,ssse3")]] std::uint16_t FoldBlocks512(std::uint16_t crc, const char*& p,
                                                                                       const char* end, CrLfTest& t) {
    // (Set whole: the broadcast intrinsics warn in some compilers' headers.)
    const long long r0 = 0x08090A0B0C0D0E0F, r1 = 0x0001020304050607;
    const __m512i reverse = _mm512_set_epi64(r1, r0, r1, r0, r1, r0, r1, r0);
    const __m128i reverse128 = _mm_set_epi64x(r1, r0);
    const auto h = static_cast<long long>(BySixteenHigh), l = static_cast<long long>(BySixteenLow);
    const __m512i bySixteen = _mm512_set_epi64(h, l, h, l, h, l, h, l);
    const __m128i byOne = _mm_set_epi64x(static_cast<long long>(ByOneHigh), static_cast<long long>(ByOneLow));
    __m512i lane[4];
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) lane[i] = Load512(p + 64 * i, reverse, t);
    lane[0] = _mm512_xor_si512(lane[0], _mm512_set_epi64(0, 0, 0, 0, 0, 0, static_cast<long long>(std::uint64_t{crc} << 48), 0));
    p += 256;
    while (end - p >= 256) {
#pragma GCC unroll 4
        for (int i = 0; i < 4; ++i) lane[i] = _mm512_xor_si512(Fold512(lane[i], bySixteen), Load512(p + 64 * i, reverse, t));
        p += 256;
    }
    alignas(64) __m128i blocks[16];
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) _mm512_store_si512(blocks + 4 * i, lane[i]);
    __m128i all = blocks[0];
#pragma GCC unroll 16
    for (int i = 1; i < 16; ++i) all = _mm_xor_si128(Fold(all, byOne), blocks[i]);
    char remainder[16];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(remainder), _mm_shuffle_epi8(all, reverse128));
    return Crc16Sliced(0, std::string_view(remainder, sizeof remainder));
}

bool CanFold512() {
    static const bool can = CpuHas(CpuFeature::Avx512f) && CpuHas(CpuFeature::Avx512bw) &&
                            CpuHas(CpuFeature::Vpclmulqdq) && CpuHas(CpuFeature::Pclmul);
    return can;
}

// The CR LF test of the bytes the wide fold left, one at a time.
void TestCrLfTail(const char* p, const char* end, CrLfTest& t) {
    for (; p < end; ++p) {
        std::uint64_t cr = *p == '\r', lf = *p == '\n', eof = *p == '\x1A';
        t.bad |= (lf ^ t.carry) | eof;
        t.carry = cr;
    }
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
    static const bool can = CpuHas(CpuFeature::Pclmul) && CpuHas(CpuFeature::Ssse3);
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
    // (The wide form is the one Crc16CrLfText takes: one condition for both.)
    bool plain;
    if (Crc16CrLfText(crc, bytes, '\r', plain)) return crc;
    if (bytes.size() >= FoldMinimum && Crc16CanFold() && Crc16Forms().MayFold) return FoldBlocks(crc, bytes.data(), bytes.data() + bytes.size());
#endif
    return Crc16Sliced(crc, bytes);
}

bool Crc16CanTestCrLf() {
#if defined(ORBLEX_CRC_FOLDING)
    return CanFold512() && Crc16Forms().MayUseWideFold && Crc16Forms().MayFold;
#else
    return false;
#endif
}

bool Crc16CrLfText(std::uint16_t& crc, std::string_view bytes, char before, bool& plain) {
#if defined(ORBLEX_CRC_FOLDING)
    if (bytes.size() < FoldMinimum || !Crc16CanTestCrLf()) return false;
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    // A carriage return before the bytes is the caller's to pair with a
    // line feed: only a line feed here needs it.
    CrLfTest t{before == '\r' && *p == '\n' ? 1u : 0u};
    std::uint16_t folded = FoldBlocks512(crc, p, end, t);
    crc = Crc16Sliced(folded, std::string_view(p, static_cast<std::size_t>(end - p)));
    TestCrLfTail(p, end, t);
    plain = t.bad == 0;
    return true;
#else
    (void)crc;
    (void)bytes;
    (void)before;
    (void)plain;
    return false;
#endif
}

Crc16State TheCrc16State;

namespace {
// a b modulo the polynomial, one bit of b at a time.
std::uint16_t MultiplyModulo(std::uint16_t a, std::uint16_t b) {
    std::uint16_t r = 0;
    for (int bit = 15; bit >= 0; --bit) {
        r = static_cast<std::uint16_t>((r & 0x8000) ? (r << 1) ^ Polynomial : r << 1);
        if ((b >> bit) & 1) r ^= a;
    }
    return r;
}

// x^(8 2^i) modulo the polynomial, for each bit i of a length.
using PowerTable = std::array<std::uint16_t, 64>;
constexpr PowerTable MakePowers() {
    PowerTable t{};
    t[0] = static_cast<std::uint16_t>(XPowerMod(8));
    for (std::size_t i = 1; i < t.size(); ++i) {
        std::uint16_t a = t[i - 1], r = 0;
        for (int bit = 15; bit >= 0; --bit) {
            r = static_cast<std::uint16_t>((r & 0x8000) ? (r << 1) ^ Polynomial : r << 1);
            if ((a >> bit) & 1) r ^= a;
        }
        t[i] = r;
    }
    return t;
}
constexpr PowerTable Powers = MakePowers();
}  // namespace

std::uint16_t Crc16ShiftFactor(std::uint64_t length) {
    std::uint16_t factor = 1;
    for (std::size_t i = 0; length != 0; ++i, length >>= 1)
        if (length & 1) factor = MultiplyModulo(factor, Powers[i]);
    return factor;
}

std::uint16_t Crc16Join(std::uint16_t first, std::uint16_t factor, std::uint16_t second) {
    return static_cast<std::uint16_t>(MultiplyModulo(first, factor) ^ second);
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
