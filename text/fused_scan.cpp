#include "text/fused_scan.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/processor.h"
#include "text/crc16.h"
#include "text/crc16_fold.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ORBLEX_FUSED_X86 1
#endif

namespace orblex {

namespace {
constexpr char CR = '\r';
constexpr char LF = '\n';
constexpr char CtrlZ = '\x1A';

// What a round's bytes are: bit i of word k for the byte p[64 k + i].
struct RoundBits {
    std::uint64_t lf[2];       // the line feeds
    std::uint64_t others[2];   // the line feeds whose next byte is not the counted one
    bool crLf;                 // CR LF text: every line feed right after a carriage return, every
                               // carriage return but the last right before a line feed
    bool lfOnly;               // no carriage return, none before either
    bool eof;                  // a Ctrl-Z somewhere
};

// The exact marks of a round whose line ends are not all line feeds: a
// carriage return that no line feed follows ends a line too. (p[128] is read.)
void MarkRound(const char* p, char counted, std::uint64_t* countedEnds, std::uint64_t* otherEnds) {
    std::uint64_t c[2] = {0, 0}, o[2] = {0, 0};
    for (std::size_t i = 0; i < ScanRound; ++i) {
        char here = p[i], next = p[i + 1];
        if (here != LF && (here != CR || next == LF)) continue;
        std::uint64_t* words = next == counted ? c : o;
        words[i >> 6] |= std::uint64_t{1} << (i & 63);
    }
    for (int k = 0; k < 2; ++k) {
        countedEnds[k] = c[k];
        otherEnds[k] = o[k];
    }
}

using crc16_fold::Expand;

// The bytes of an LF round that a lane takes, with their carriage returns,
// wait here until a whole round of them has come.
constexpr std::size_t WindowSize = 1024;
constexpr std::size_t WindowKeep = 512;   // bytes folded before the rest moves to the front

// ---------------------------------------------------------------------------
// The portable form: bytes one at a time, the CRC from tables.
namespace portable_form {

RoundBits LoadBits(const char* p, const char* previous, char counted) {
    RoundBits b{{0, 0}, {0, 0}, true, true, false};
    for (std::size_t i = 0; i < ScanRound; ++i) {
        std::uint64_t bit = std::uint64_t{1} << (i & 63);
        char c = p[i], before = i == 0 ? previous[0] : p[i - 1];
        if (c == LF) {
            b.lf[i >> 6] |= bit;
            if (p[i + 1] != counted) b.others[i >> 6] |= bit;
        }
        if ((c == LF) != (before == CR)) b.crLf = false;
        if (c == CR || (i == 0 && before == CR)) b.lfOnly = false;
        if (c == CtrlZ) b.eof = true;
    }
    return b;
}

struct Folder {
    Folder(std::uint16_t start, char*) : crc(start) {}
    std::uint16_t crc;
    void TakeCrLf(const char* p) { crc = Crc16Sliced(crc, std::string_view(p, ScanRound)); }
    void TakeLf(const char* p, const std::uint64_t*) {
        char out[2 * ScanRound];
        std::size_t n = 0;
        for (std::size_t i = 0; i < ScanRound; ++i) {
            if (p[i] == LF) out[n++] = CR;
            out[n++] = p[i];
        }
        crc = Crc16Sliced(crc, std::string_view(out, n));
    }
    std::uint16_t Flush() const { return crc; }
};

#include "text/fused_rounds.inc"

}  // namespace portable_form

#if defined(ORBLEX_FUSED_X86)
using namespace crc16_fold;

// ---------------------------------------------------------------------------
// AVX2 with 256-bit carry-less multiply: 32 bytes to a register, four
// lanes of two blocks each folded by a round (128 bytes) at a time.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,pclmul,vpclmulqdq,ssse3,popcnt"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,pclmul,vpclmulqdq,ssse3,popcnt")
#endif
namespace avx2_form {

// Each register beside the one byte before it (from `previous` for the
// first) and the one after: a line feed must stand where a carriage return
// stood before, and the marks take the next byte as it is.
inline RoundBits LoadBits(const char* p, const char* previous, char counted) {
    const __m256i lf = _mm256_set1_epi8(LF), cr = _mm256_set1_epi8(CR), eof = _mm256_set1_epi8(CtrlZ);
    const __m256i comma = _mm256_set1_epi8(counted);
    __m256i crLfBad = _mm256_setzero_si256(), crs = crLfBad, eofs = crLfBad;
    std::uint32_t lfs[4], others[4];
    for (int i = 0; i < 4; ++i) {
        const char* q = p + 32 * i;
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
        __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(i == 0 ? previous : q - 1));
        __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 1));
        __m256i isLf = _mm256_cmpeq_epi8(v, lf);
        __m256i afterCr = _mm256_cmpeq_epi8(before, cr);
        crLfBad = _mm256_or_si256(crLfBad, _mm256_xor_si256(isLf, afterCr));
        crs = _mm256_or_si256(crs, _mm256_or_si256(_mm256_cmpeq_epi8(v, cr), afterCr));
        eofs = _mm256_or_si256(eofs, _mm256_cmpeq_epi8(v, eof));
        lfs[i] = static_cast<std::uint32_t>(_mm256_movemask_epi8(isLf));
        others[i] = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_andnot_si256(_mm256_cmpeq_epi8(next, comma), isLf)));
    }
    RoundBits b;
    b.lf[0] = lfs[0] | std::uint64_t{lfs[1]} << 32;
    b.lf[1] = lfs[2] | std::uint64_t{lfs[3]} << 32;
    b.others[0] = others[0] | std::uint64_t{others[1]} << 32;
    b.others[1] = others[2] | std::uint64_t{others[3]} << 32;
    b.crLf = _mm256_testz_si256(crLfBad, crLfBad);
    b.lfOnly = _mm256_testz_si256(crs, crs);
    b.eof = !_mm256_testz_si256(eofs, eofs);
    return b;
}

#include "text/fused_folds.inc"

inline __m256i Fold256(__m256i a, __m256i k) {
    return _mm256_xor_si256(_mm256_clmulepi64_epi128(a, k, 0x00), _mm256_clmulepi64_epi128(a, k, 0x11));
}


struct Folder {
    Folder(std::uint16_t start, char* bytes) : crc(start), window(bytes) {}
    std::uint16_t crc;
    char* window;   // (apart, so that the lanes stay in registers)
    bool live = false;
    __m256i lane[4] = {};
    std::size_t from = 0, to = 0;   // the window's bytes not folded yet

    // A round's bytes into the lanes (the blocks reversed into registers,
    // the first byte's top bit the highest power); the CRC so far adds to
    // the first two bytes of the first round.
    void Blocks(const char* q) {
        const long long r0 = 0x08090A0B0C0D0E0F, r1 = 0x0001020304050607;
        const __m256i reverse = _mm256_set_epi64x(r1, r0, r1, r0);
        __m256i in[4];
        for (int i = 0; i < 4; ++i)
            in[i] = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 32 * i)), reverse);
        if (!live) {
            live = true;
            in[0] = _mm256_xor_si256(in[0], _mm256_set_epi64x(0, 0, static_cast<long long>(std::uint64_t{crc} << 48), 0));
            for (int i = 0; i < 4; ++i) lane[i] = in[i];
            return;
        }
        const auto h = static_cast<long long>(ByEightHigh), l = static_cast<long long>(ByEightLow);
        const __m256i byRound = _mm256_set_epi64x(h, l, h, l);
        for (int i = 0; i < 4; ++i) lane[i] = _mm256_xor_si256(Fold256(lane[i], byRound), in[i]);
    }
#include "text/fused_window.inc"
    std::uint16_t Flush() {
        if (live) {
            const __m128i byOne = _mm_set_epi64x(static_cast<long long>(ByOneHigh), static_cast<long long>(ByOneLow));
            __m128i all = _mm256_castsi256_si128(lane[0]);
            all = _mm_xor_si128(Fold128(all, byOne), _mm256_extracti128_si256(lane[0], 1));
            for (int i = 1; i < 4; ++i) {
                all = _mm_xor_si128(Fold128(all, byOne), _mm256_castsi256_si128(lane[i]));
                all = _mm_xor_si128(Fold128(all, byOne), _mm256_extracti128_si256(lane[i], 1));
            }
            crc = CrcOfRemainder(all);
            live = false;
        }
        crc = Crc16Sliced(crc, std::string_view(window + from, to - from));
        from = to = 0;
        return crc;
    }
};

#include "text/fused_rounds.inc"

}  // namespace avx2_form
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

// ---------------------------------------------------------------------------
// AVX-512 with 512-bit carry-less multiply: a round is two registers,
// their masks compared at once, two lanes of four blocks each.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512bw,avx2,pclmul,vpclmulqdq,ssse3,popcnt"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx2,pclmul,vpclmulqdq,ssse3,popcnt")
#endif
namespace avx512_form {

// The masks of the two registers, the byte before and after each byte
// taken from them by shifts (the first's from `previous`, the last's from
// the byte after the round).
inline RoundBits LoadBits(const char* p, const char* previous, char counted) {
    const __m512i lf = _mm512_set1_epi8(LF), cr = _mm512_set1_epi8(CR), eof = _mm512_set1_epi8(CtrlZ);
    const __m512i comma = _mm512_set1_epi8(counted);
    __m512i v0 = _mm512_loadu_si512(p), v1 = _mm512_loadu_si512(p + 64);
    std::uint64_t lf0 = _mm512_cmpeq_epi8_mask(v0, lf), lf1 = _mm512_cmpeq_epi8_mask(v1, lf);
    std::uint64_t cr0 = _mm512_cmpeq_epi8_mask(v0, cr), cr1 = _mm512_cmpeq_epi8_mask(v1, cr);
    std::uint64_t c0 = _mm512_cmpeq_epi8_mask(v0, comma), c1 = _mm512_cmpeq_epi8_mask(v1, comma);
    std::uint64_t carry = previous[0] == CR ? 1 : 0;
    std::uint64_t nextCounted1 = (c1 >> 1) | (std::uint64_t{p[ScanRound] == counted} << 63);
    RoundBits b;
    b.lf[0] = lf0;
    b.lf[1] = lf1;
    b.others[0] = lf0 & ~((c0 >> 1) | (c1 << 63));
    b.others[1] = lf1 & ~nextCounted1;
    b.crLf = ((lf0 ^ ((cr0 << 1) | carry)) | (lf1 ^ ((cr1 << 1) | (cr0 >> 63)))) == 0;
    b.lfOnly = (cr0 | cr1 | carry) == 0;
    b.eof = (_mm512_cmpeq_epi8_mask(v0, eof) | _mm512_cmpeq_epi8_mask(v1, eof)) != 0;
    return b;
}

#include "text/fused_folds.inc"

inline __m512i Fold512(__m512i a, __m512i k) {
    return _mm512_xor_si512(_mm512_clmulepi64_epi128(a, k, 0x00), _mm512_clmulepi64_epi128(a, k, 0x11));
}


struct Folder {
    Folder(std::uint16_t start, char* bytes) : crc(start), window(bytes) {}
    std::uint16_t crc;
    char* window;
    bool live = false;
    __m512i lane[2] = {};
    std::size_t from = 0, to = 0;

    void Blocks(const char* q) {
        const long long r0 = 0x08090A0B0C0D0E0F, r1 = 0x0001020304050607;
        const __m512i reverse = _mm512_set_epi64(r1, r0, r1, r0, r1, r0, r1, r0);
        __m512i in0 = _mm512_shuffle_epi8(_mm512_loadu_si512(q), reverse);
        __m512i in1 = _mm512_shuffle_epi8(_mm512_loadu_si512(q + 64), reverse);
        if (!live) {
            live = true;
            lane[0] = _mm512_xor_si512(
                in0, _mm512_set_epi64(0, 0, 0, 0, 0, 0, static_cast<long long>(std::uint64_t{crc} << 48), 0));
            lane[1] = in1;
            return;
        }
        const auto h = static_cast<long long>(ByEightHigh), l = static_cast<long long>(ByEightLow);
        const __m512i byRound = _mm512_set_epi64(h, l, h, l, h, l, h, l);
        lane[0] = _mm512_xor_si512(Fold512(lane[0], byRound), in0);
        lane[1] = _mm512_xor_si512(Fold512(lane[1], byRound), in1);
    }
#include "text/fused_window.inc"
    std::uint16_t Flush() {
        if (live) {
            alignas(64) __m128i blocks[8];
            _mm512_store_si512(blocks, lane[0]);
            _mm512_store_si512(blocks + 4, lane[1]);
            const __m128i byOne = _mm_set_epi64x(static_cast<long long>(ByOneHigh), static_cast<long long>(ByOneLow));
            __m128i all = blocks[0];
            for (int i = 1; i < 8; ++i) all = _mm_xor_si128(Fold128(all, byOne), blocks[i]);
            crc = CrcOfRemainder(all);
            live = false;
        }
        crc = Crc16Sliced(crc, std::string_view(window + from, to - from));
        from = to = 0;
        return crc;
    }
};

#include "text/fused_rounds.inc"

}  // namespace avx512_form
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
}  // namespace

FusedScanState TheFusedScan;

void BeginLineMarks(LineMarks& marks, const char* p, std::size_t size) {
    std::size_t words = size / 64 + 2;
    if (marks.CountedEnds.size() < words) {
        marks.CountedEnds.resize(words);
        marks.OtherEnds.resize(words);
    }
    marks.Base = p;
    marks.Words = 0;
    marks.Listed = false;
}

namespace {
// A listed line noted, once its own end is known.
void NoteListed(const LineMarks& marks, OtherLine& line, NoteLine note) {
    if (note == nullptr || (line.Before & OtherLine::Passes) != 0 || line.OwnEnd == OtherLine::NoOwnEnd) return;
    const char* first = marks.Base + line.End + 1;
    const char* last = marks.Base + line.OwnEnd;   // its marked end: a line feed, or a carriage return alone
    if (*last == LF && last > first && last[-1] == CR) --last;
    line.Note = note(std::string_view(first, static_cast<std::size_t>(last - first)));
}

[[gnu::always_inline]] inline void ListLines(LineMarks& marks, PassOverLine passes, const char* end, NoteLine note) {
    marks.Others.clear();
    std::uint32_t counted = 0;
    constexpr std::size_t None = ~std::size_t{0};
    std::size_t waiting = None;   // the line whose own end is still to come
    const char* base = marks.Base;
    for (std::size_t w = 0; w < marks.Words; ++w) {
        std::uint64_t c = marks.CountedEnds[w];
        std::uint64_t o = marks.OtherEnds[w];
        std::uint64_t all = c | o;
        auto at = static_cast<std::uint32_t>(64 * w);
        if (waiting != None && all != 0) {
            marks.Others[waiting].OwnEnd = at + static_cast<std::uint32_t>(std::countr_zero(all));
            NoteListed(marks, marks.Others[waiting], note);
            waiting = None;
        }
        for (; o != 0; o &= o - 1) {
            int b = std::countr_zero(o);
            std::uint64_t below = (std::uint64_t{1} << b) - 1;
            OtherLine line{at + static_cast<std::uint32_t>(b), OtherLine::NoOwnEnd,
                           counted + static_cast<std::uint32_t>(std::popcount(c & below)), 0};
            const char* first = base + line.End + 1;
            if (passes != nullptr && *first != CtrlZ && passes(std::string_view(first, static_cast<std::size_t>(end - first))))
                line.Before |= OtherLine::Passes;
            std::uint64_t after = b == 63 ? 0 : all & (~std::uint64_t{0} << (b + 1));
            if (after != 0) {
                line.OwnEnd = at + static_cast<std::uint32_t>(std::countr_zero(after));
                NoteListed(marks, line, note);
            } else {
                waiting = marks.Others.size();   // the index it takes
            }
            marks.Others.push_back(line);
        }
        counted += static_cast<std::uint32_t>(std::popcount(c));
    }
    marks.CountedTotal = counted;
    marks.ListedFor = passes;
    marks.StoppedAt = marks.Others.size();
    marks.Listed = true;
}

#if defined(ORBLEX_FUSED_X86)
// (Marks are made with AVX2, so a processor that has them counts bits in
// one instruction.)
[[gnu::target("popcnt")]] void ListLinesPopcnt(LineMarks& marks, PassOverLine passes, const char* end, NoteLine note) {
    ListLines(marks, passes, end, note);
}
#endif
}  // namespace

void ListOtherLines(LineMarks& marks, PassOverLine passes, const char* end, NoteLine note) {
#if defined(ORBLEX_FUSED_X86)
    static const bool hasPopcnt = CpuHas(CpuFeature::Popcnt);
    if (hasPopcnt) {
        ListLinesPopcnt(marks, passes, end, note);
        return;
    }
#endif
    ListLines(marks, passes, end, note);
}

bool ScanFormRuns(ScanForm form) {
    switch (form) {
        case ScanForm::Portable:
            return true;
#if defined(ORBLEX_FUSED_X86)
        case ScanForm::Avx2Clmul: {
            static const bool runs = CpuHas(CpuFeature::Avx2) && CpuHas(CpuFeature::Vpclmulqdq) &&
                                     CpuHas(CpuFeature::Pclmul) && CpuHas(CpuFeature::Popcnt);
            return runs;
        }
        case ScanForm::Avx512: {
            static const bool runs = CpuHas(CpuFeature::Avx512f) && CpuHas(CpuFeature::Avx512bw) &&
                                     ScanFormRuns(ScanForm::Avx2Clmul);
            return runs;
        }
#endif
        default:
            return false;
    }
}

ScanForm ScanFormInUse() {
    for (ScanForm form : {ScanForm::Avx512, ScanForm::Avx2Clmul}) {
        if (static_cast<std::uint8_t>(form) >= static_cast<std::uint8_t>(FusedScan().WidestForm) && ScanFormRuns(form))
            return form;
    }
    return ScanForm::Portable;
}

ScanStop ScanRounds(std::uint16_t& crc, const char* p, const char* end, char before, bool fold, LineMarks& marks) {
#if defined(ORBLEX_FUSED_X86)
    switch (ScanFormInUse()) {
        case ScanForm::Avx512:
            return avx512_form::RunRounds(crc, p, end, before, fold, marks);
        case ScanForm::Avx2Clmul:
            return avx2_form::RunRounds(crc, p, end, before, fold, marks);
        default:
            break;
    }
#endif
    return portable_form::RunRounds(crc, p, end, before, fold, marks);
}

}  // namespace orblex
