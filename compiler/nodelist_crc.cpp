#include "compiler/nodelist_crc.h"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "platform/processor.h"
#include "text/crc16.h"
#include "text/text_file.h"

namespace orblex {

namespace {
constexpr char CR = '\r';
constexpr char LF = '\n';
constexpr char CtrlZ = '\x1A';

bool Irregular(const char* q, const char* end, char before) {
    char c = *q;
    return c == CtrlZ || (c == LF && before != CR) || (c == CR && q + 1 < end && q[1] != LF);
}

#if defined(__SSE2__)
// The bytes of a CR LF list pass these scans whole, sixteen or thirty-two
// at a time: each byte is compared with its neighbours, loaded one byte
// to either side, and only a block with a fault stops the scan.
const char* ScanSse2(const char* q, const char* end) {
    const __m128i cr = _mm_set1_epi8(CR), lf = _mm_set1_epi8(LF), eof = _mm_set1_epi8(CtrlZ);
    while (end - q > 16) {   // q[-1] and q[16] are read as well
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        __m128i prev = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q - 1));
        __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 1));
        __m128i loneLf = _mm_andnot_si128(_mm_cmpeq_epi8(prev, cr), _mm_cmpeq_epi8(v, lf));
        __m128i loneCr = _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(v, cr));
        __m128i bad = _mm_or_si128(_mm_or_si128(loneLf, loneCr), _mm_cmpeq_epi8(v, eof));
        int mask = _mm_movemask_epi8(bad);
        if (mask != 0) return q + std::countr_zero(static_cast<unsigned>(mask));
        q += 16;
    }
    return q;
}

[[gnu::target("avx2")]] const char* ScanAvx2(const char* q, const char* end) {
    const __m256i cr = _mm256_set1_epi8(CR), lf = _mm256_set1_epi8(LF), eof = _mm256_set1_epi8(CtrlZ);
    while (end - q > 32) {   // q[-1] and q[32] are read as well
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
        __m256i prev = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q - 1));
        __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 1));
        __m256i loneLf = _mm256_andnot_si256(_mm256_cmpeq_epi8(prev, cr), _mm256_cmpeq_epi8(v, lf));
        __m256i loneCr = _mm256_andnot_si256(_mm256_cmpeq_epi8(next, lf), _mm256_cmpeq_epi8(v, cr));
        __m256i bad = _mm256_or_si256(_mm256_or_si256(loneLf, loneCr), _mm256_cmpeq_epi8(v, eof));
        unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(bad));
        if (mask != 0) return q + std::countr_zero(mask);
        q += 32;
    }
    return q;
}
#endif

// The CRC moved on over the bytes.
void Fold(NodelistCrc& c, std::string_view bytes) {
    c.crc = Crc16Update(c.crc, bytes);
    c.length += bytes.size();
}

void Take(NodelistCrc& c, const char* from, const char* to) {
    c.staging.append(from, static_cast<std::size_t>(to - from));
}

// Bytes of the body the fused pass could not take (a round with line ends
// of both kinds, carriage returns alone, a Ctrl-Z; the last bytes of a
// piece), or the whole piece where the pass does not pay: the line ends
// looked for first.
void TakeIrregular(NodelistCrc& c, const char* p, const char* end) {
    if (p == end) return;
    if (c.pendingCr) {   // its line feed is the first byte here, or it was alone
        c.pendingCr = false;
        if (*p != LF) {
            Fold(c, "\n");
            c.before = LF;
        }
    }
    std::string_view bytes(p, static_cast<std::size_t>(end - p));
    std::size_t n = bytes.size();
    if (std::memchr(p, CR, n) == nullptr && std::memchr(p, CtrlZ, n) == nullptr) {
        // Line feeds alone (a list converted to LF line ends): a carriage
        // return before each, found with memchr, the runs between copied
        // whole.
        if (c.staging.size() < 2 * n) c.staging.resize(2 * n);   // kept from piece to piece
        char* out = c.staging.data();
        const char* q = p;
        if (c.before == CR && *q == LF) *out++ = *q++;   // the end of a CR LF across two pieces
        while (const void* found = std::memchr(q, LF, static_cast<std::size_t>(end - q))) {
            const char* lf = static_cast<const char*>(found);
            out = std::copy(q, lf, out);
            *out++ = CR;
            *out++ = LF;
            q = lf + 1;
        }
        out = std::copy(q, end, out);
        Fold(c, std::string_view(c.staging.data(), static_cast<std::size_t>(out - c.staging.data())));
        c.before = end[-1];
        return;
    }
    const char* fault = FindIrregularByte(p, end, c.before);
    if (fault == end) {   // the common case: the bytes as they are
        Fold(c, bytes);
        c.before = end[-1];
        c.pendingCr = end[-1] == CR;
        return;
    }
    // Line ends made whole in a copy: a carriage return before a line feed
    // alone, a line feed after a carriage return alone.
    c.staging.clear();
    const char* run = p;
    while (fault != end) {
        Take(c, run, fault);
        if (*fault == CtrlZ) {
            c.stage = NodelistCrc::Stage::Done;
            run = end;
            break;
        }
        c.staging += "\r\n";
        run = fault + 1;
        fault = FindIrregularByte(run, end, LF);
    }
    Take(c, run, end);
    Fold(c, c.staging);
    c.staging.clear();
    if (run < end) {
        c.before = end[-1];
        c.pendingCr = end[-1] == CR;
    } else {
        c.before = LF;
    }
}

// Without AVX2 the scans of SSE2 and the 128-bit fold, each over the piece,
// cost less than bytes taken one at a time: there, the pass is left out.
bool FusedPassPays() {
#if defined(__SSE2__)
    return ScanFormInUse() != ScanForm::Portable;
#else
    return true;
#endif
}

// A list with irregular line ends all through gives up the pass for the
// rest of a piece after this many rounds that it could not take.
constexpr int IrregularRoundsTried = 8;

// The body's bytes in one pass (text/fused_scan): the CRC of the rounds of
// CR LF or LF text folded and the line ends marked at once; any other
// round, and the last bytes, go to TakeIrregular.
void TakeBody(NodelistCrc& c, const char* p, const char* end) {
    if (p == end) return;
    if (!FusedPassPays()) {
        TakeIrregular(c, p, end);
        return;
    }
    if (c.pendingCr) {   // as in TakeIrregular: the pass sees it as the byte before
        c.pendingCr = false;
        if (*p != LF) {
            Fold(c, "\n");
            c.before = LF;
        }
    }
    BeginLineMarks(c.marks, p, static_cast<std::size_t>(end - p));
    const char* q = p;
    for (int irregular = 0;; ++irregular) {
        bool fold = irregular < IrregularRoundsTried;
        ScanStop stop = ScanRounds(c.crc, q, end, c.before, fold, c.marks);
        c.length += stop.Taken;
        if (!fold) {
            TakeIrregular(c, q, end);
            return;
        }
        if (stop.Folded > q) {
            c.before = stop.Folded[-1];
            c.pendingCr = c.before == CR;
        }
        if (stop.Folded == stop.Marked) {   // the last bytes, or a round with a Ctrl-Z
            TakeIrregular(c, stop.Folded, end);
            return;
        }
        TakeIrregular(c, stop.Folded, stop.Marked);
        q = stop.Marked;
    }
}
}  // namespace

const char* FindIrregularByte(const char* p, const char* end, char before) {
    if (p == end) return end;
    if (Irregular(p, end, before)) return p;
    const char* q = p + 1;
#if defined(__SSE2__)
    static const bool hasAvx2 = CpuHas(CpuFeature::Avx2);
    q = hasAvx2 && TextScan().TextScanMayUseAvx2 ? ScanAvx2(q, end) : ScanSse2(q, end);
#endif
    for (; q < end; ++q)
        if (Irregular(q, end, q[-1])) return q;
    return end;
}

void TakeNodelistBytes(NodelistCrc& c, std::string_view bytes) {
    c.marks.Words = 0;   // marks are of the last piece only
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    using Stage = NodelistCrc::Stage;
    if (c.stage == Stage::FirstLine) {
        for (; p < end; ++p) {
            char b = *p;
            if (b == CR || b == LF || b == CtrlZ) break;
            if (c.firstLine.size() < FirstLineKept) {
                c.firstLine += b;
            } else {
                c.firstLineCut = true;
            }
        }
        if (p == end) return;
        char b = *p++;
        c.stage = b == CR ? Stage::AfterFirstCr : b == LF ? Stage::Body : Stage::Done;
    }
    if (c.stage == Stage::AfterFirstCr && p < end) {
        if (*p == LF) ++p;   // the first line's own line end
        c.stage = Stage::Body;
    }
    if (c.stage == Stage::Body) TakeBody(c, p, end);
}

std::uint16_t ContentsCrc(const NodelistCrc& c) {
    // A carriage return alone at the very end counts as a whole line end too.
    if (c.stage == NodelistCrc::Stage::Body && c.pendingCr) return Crc16Update(c.crc, "\n");
    return c.crc;
}

}  // namespace orblex
