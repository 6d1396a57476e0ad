#include "catalog/search.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ORBLEX_SEARCH_X86 1
#endif

#include "catalog/filter.h"
#include "catalog/flags.h"
#include "catalog/index_scan.h"
#include "catalog/kinds.h"
#include "nodelist/config.h"
#include "nodelist/index_files.h"
#include "nodelist/node_line.h"
#include "platform/cp437.h"
#include "platform/mapped_file.h"
#include "platform/processor.h"
#include "text/case_map.h"
#include "text/charset.h"
#include "text/line_numbers.h"
#include "text/strings.h"
#include "text/text_file.h"

namespace orblex {

namespace {
constexpr char CtrlZ = '\x1A';

// The byte every byte is compared as: upper case under the case map, a
// "_" as a blank; in code page 866 and ISO 8859-1 upper case in that page
// (FoldChar). The UTF-8 table folds ASCII and takes every byte above 127
// as one and the same, 80h: it finds the places where a UTF-8 line may
// hold the text, each then compared character by character.
struct FoldTable {
    std::array<unsigned char, 256> Of{};
    FoldTable() : FoldTable(CodePage::Cp437) {}
    explicit FoldTable(CodePage page) {
        for (int c = 0; c < 256; ++c) {
            unsigned char folded = c == '_' ? ' ' : UpcaseChar(static_cast<std::uint8_t>(c));
            if (c >= 0x80 && page != CodePage::Cp437) {
                int b = CodePageByte(page, FoldChar(CodePageGlyph(page, static_cast<std::uint8_t>(c)), EncodingOf(page)));
                folded = static_cast<unsigned char>(b < 0 ? c : b);
            }
            Of[static_cast<std::size_t>(c)] = folded;
        }
    }
    static FoldTable Utf8Places() {
        FoldTable t;
        for (int c = 0x80; c < 256; ++c) t.Of[static_cast<std::size_t>(c)] = 0x80;
        return t;
    }
    unsigned char operator()(char c) const { return Of[static_cast<unsigned char>(c)]; }
};

// Whether the folded pattern stands in the field.
bool FieldHolds(std::string_view field, std::string_view pattern, const FoldTable& fold) {
    if (pattern.size() > field.size()) return false;
    std::size_t last = field.size() - pattern.size();
    unsigned char first = static_cast<unsigned char>(pattern[0]);
    for (std::size_t i = 0; i <= last; ++i) {
        if (fold(field[i]) != first) continue;
        std::size_t k = 1;
        while (k < pattern.size() && fold(field[i + k]) == static_cast<unsigned char>(pattern[k])) ++k;
        if (k == pattern.size()) return true;
    }
    return false;
}

// Where the folded pattern stands in the field: not at all, at a place of
// ASCII bytes only, or only at places that hold a byte above 127 (which a
// UTF-8 line may hold as part of another character).
enum class Held { No, Plain, AboveAscii };
Held FieldHoldsWhere(std::string_view field, std::string_view pattern, const FoldTable& fold) {
    if (pattern.size() > field.size()) return Held::No;
    std::size_t last = field.size() - pattern.size();
    unsigned char first = static_cast<unsigned char>(pattern[0]);
    Held held = Held::No;
    for (std::size_t i = 0; i <= last; ++i) {
        if (fold(field[i]) != first) continue;
        std::size_t k = 1;
        while (k < pattern.size() && fold(field[i + k]) == static_cast<unsigned char>(pattern[k])) ++k;
        if (k != pattern.size()) continue;
        bool high = false;
        for (std::size_t j = i; j < i + k && !high; ++j) high = static_cast<unsigned char>(field[j]) >= 0x80;
        if (!high) return Held::Plain;
        held = Held::AboveAscii;
    }
    return held;
}

// Whether the fields the search looks at (system, location, sysop,
// telephone, flags) of an entry line hold the pattern.
bool FieldsHold(const NodeLineHead& f, std::string_view pattern, const FoldTable& fold) {
    return FieldHolds(f.System, pattern, fold) || FieldHolds(f.Location, pattern, fold) ||
           FieldHolds(f.Sysop, pattern, fold) || FieldHolds(f.Phone, pattern, fold) ||
           FieldHolds(f.Flags, pattern, fold);
}

// The first field of a line upper-cased; a field longer than any keyword
// (6 characters) is none of them and gives "*".
struct Keyword {
    char Bytes[7] = {};
    std::size_t Length = 0;
    bool operator==(std::string_view k) const { return std::string_view(Bytes, Length) == k; }
};

Keyword KeywordOfField(std::string_view field) {
    Keyword k;
    if (field.size() > 6) {
        k.Bytes[0] = '*';
        k.Length = 1;
        return k;
    }
    for (char c : field) k.Bytes[k.Length++] = static_cast<char>(UpcaseChar(static_cast<std::uint8_t>(c)));
    return k;
}

Keyword KeywordOf(std::string_view line) { return KeywordOfField(line.substr(0, line.find(','))); }

EntryKind NodeKindOf(const Keyword& keyword) { return NodeKindOfKeyword(std::string_view(keyword.Bytes, keyword.Length)); }


// --- the scan -------------------------------------------------------------

// Rough share of each byte in nodelist text, for choosing the bytes of the
// text whose places the fast scan looks for: the rarer, the fewer lines to
// check.
double ByteWeight(unsigned char c) {
    static const double letters[26] = {8.2, 1.5, 2.8, 4.3, 12.7, 2.2, 2.0, 6.1, 7.0, 0.2, 0.8, 4.0, 2.4,
                                       6.7, 7.5, 1.9, 0.1, 6.0, 6.3, 9.1, 2.8, 1.0, 2.4, 0.2, 2.0, 0.1};
    if (c >= 'a' && c <= 'z') return letters[c - 'a'];
    if (c >= 'A' && c <= 'Z') return letters[c - 'A'] * 0.7;
    if (c >= '0' && c <= '9') return 12.0;
    switch (c) {
        case ',': return 40.0;
        case '_': return 8.0;
        case '-': return 8.0;
        case ' ': return 2.0;
        case ':': return 3.0;
        case '\r': case '\n': return 4.0;
        default: return c >= 0x80 ? 0.05 : 0.5;
    }
}

constexpr std::size_t MaxSetBytes = 8;

// The bytes that fold to one byte of the text.
struct ByteSet {
    unsigned char Bytes[MaxSetBytes] = {};
    std::size_t Count = 0;
    bool TooMany = false;
    double Weight = 0;
};

ByteSet PreimagesOf(unsigned char target, const FoldTable& fold) {
    ByteSet set;
    for (int c = 0; c < 256; ++c) {
        if (fold.Of[static_cast<std::size_t>(c)] != target) continue;
        set.Weight += ByteWeight(static_cast<unsigned char>(c));
        if (set.Count == MaxSetBytes) {
            set.TooMany = true;
            continue;
        }
        set.Bytes[set.Count++] = static_cast<unsigned char>(c);
    }
    return set;
}

struct Scanner {
    std::string_view Bytes;
    std::string Pattern;   // folded
    const FoldTable* Fold = nullptr;
    std::size_t Pos1 = 0, Pos2 = 0;   // places of the two rare bytes in the pattern
    ByteSet Set1, Set2;
    bool Fast = false;
    // The lines as a walk over every line reads them (a filter that names
    // no text, scanned for a term the command added): each begins after a
    // line feed and ends at its first line end; what follows a carriage
    // return before the feed is no line, and a Ctrl-Z ends the bytes only
    // where it ends such a line.
    bool FeedLines = false;
};

// Chooses the two rarest places of the pattern (one when it has one byte).
void PlanScan(Scanner& s) {
    const std::size_t n = s.Pattern.size();
    std::vector<ByteSet> sets(n);
    for (std::size_t i = 0; i < n; ++i) sets[i] = PreimagesOf(static_cast<unsigned char>(s.Pattern[i]), *s.Fold);
    std::size_t best = n, second = n;
    for (std::size_t i = 0; i < n; ++i) {
        if (sets[i].TooMany || sets[i].Count == 0) continue;
        if (best == n || sets[i].Weight < sets[best].Weight) {
            second = best;
            best = i;
        } else if ((second == n || sets[i].Weight < sets[second].Weight) &&
                   s.Pattern[i] != s.Pattern[best]) {
            second = i;
        }
    }
    if (best == n) return;
    if (second == n) second = best;
    s.Pos1 = std::min(best, second);
    s.Pos2 = std::max(best, second);
    s.Set1 = sets[s.Pos1];
    s.Set2 = sets[s.Pos2];
    s.Fast = true;
}

bool MatchesAt(const Scanner& s, std::size_t at) {
    if (at + s.Pattern.size() > s.Bytes.size()) return false;
    const char* p = s.Bytes.data() + at;
    for (std::size_t k = 0; k < s.Pattern.size(); ++k) {
        if ((*s.Fold)(p[k]) != static_cast<unsigned char>(s.Pattern[k])) return false;
    }
    return true;
}

bool IsLineEnd(char c) { return c == '\n' || c == '\r' || c == CtrlZ; }

// What the scan does with a place where the pattern may begin: the end of
// the bytes (a Ctrl-Z), or the place to go on from.
struct Visit {
    bool End = false;
    std::size_t Next = 0;   // 0: go on with the next place
};

#ifdef ORBLEX_SEARCH_X86
// The processor has AVX2 and the vector level lets the scans use it.
bool SearchMayUseAvx2() {
    static const bool has = CpuHas(CpuFeature::Avx2) && CpuHas(CpuFeature::Popcnt);
    return has && TextScan().TextScanMayUseAvx2;
}
#endif

// The first place from `at` that holds a line feed, a carriage return or a
// Ctrl-Z (the end of the line there), or the size when none does.
std::size_t LineEndFrom(const char* data, std::size_t at, std::size_t size) {
#ifdef ORBLEX_SEARCH_X86
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), eof = _mm_set1_epi8(CtrlZ);
    for (; at + 16 <= size; at += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)), _mm_cmpeq_epi8(v, eof));
        if (const auto m = static_cast<unsigned>(_mm_movemask_epi8(hit)); m != 0)
            return at + static_cast<std::size_t>(__builtin_ctz(m));
    }
#endif
    for (; at < size; ++at) {
        if (data[at] == '\n' || data[at] == '\r' || data[at] == CtrlZ) return at;
    }
    return size;
}

// Where the line that holds `at` begins: after the last line feed or
// carriage return before it, or at 0.
std::size_t LineStartBefore(const char* data, std::size_t at) {
#ifdef ORBLEX_SEARCH_X86
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    for (; at >= 16; at -= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at - 16));
        const __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr));
        if (const auto m = static_cast<unsigned>(_mm_movemask_epi8(hit)); m != 0)
            return at - 16 + static_cast<std::size_t>(31 - __builtin_clz(m)) + 1;
    }
#endif
    for (; at > 0; --at) {
        if (data[at - 1] == '\n' || data[at - 1] == '\r') return at;
    }
    return 0;
}

// The place of the next line feed from `at`, or the size.
std::size_t LineFeedFrom(const char* data, std::size_t at, std::size_t size) {
    const void* feed = std::memchr(data + at, '\n', size - at);
    return feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - data) : size;
}

// VisitPlace for Scanner::FeedLines.
template <typename OnLine>
Visit VisitFeedLine(const Scanner& s, std::size_t at, std::size_t lines, OnLine& onLine) {
    const char* data = s.Bytes.data();
    const std::size_t size = s.Bytes.size();
    const bool eof = data[at] == CtrlZ;
    if (!eof && !MatchesAt(s, at)) return {};
    const void* feed = at == 0 ? nullptr : memrchr(data, '\n', at);
    const std::size_t start = feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - data) + 1 : 0;
    const std::size_t end = LineEndFrom(data, start, size);
    if (eof) {
        if (end == at) return {true, 0};
        return {false, at + 1};   // after a carriage return: not read
    }
    // After a carriage return of the line: the rest up to the feed is not read.
    if (end < at) return {false, LineFeedFrom(data, at, size)};
    onLine(start, end, lines);
    return {false, end < size && data[end] == '\r' ? LineFeedFrom(data, end, size) : end};
}

// `lines` is the number of line feeds before the place; the line that
// holds it begins after the last of them (or after a carriage return).
template <typename OnLine>
Visit VisitPlace(const Scanner& s, std::size_t at, std::size_t lines, OnLine& onLine) {
    const char* data = s.Bytes.data();
    if (s.FeedLines) return VisitFeedLine(s, at, lines, onLine);
    if (data[at] == CtrlZ) return {true, 0};
    if (!MatchesAt(s, at)) return {};
    const std::size_t start = LineStartBefore(data, at);
    // A carriage return or a Ctrl-Z ends the line as well as a line feed.
    const std::size_t end = LineEndFrom(data, at, s.Bytes.size());
    onLine(start, end, lines);
    return {false, end};
}

#ifdef ORBLEX_SEARCH_X86
[[gnu::target("avx2")]] inline unsigned SetMask32(const char* p, const ByteSet& set) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    __m256i m = _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(set.Bytes[0])));
    for (std::size_t j = 1; j < set.Count; ++j)
        m = _mm256_or_si256(m, _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(set.Bytes[j]))));
    return static_cast<unsigned>(_mm256_movemask_epi8(m));
}

[[gnu::target("avx2")]] inline unsigned CtrlZMask32(const char* p) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(CtrlZ))));
}

// The places in blocks of 64 from `at` while whole blocks last; returns
// where the blocks ended (or the end of the bytes at a Ctrl-Z).
[[gnu::target("avx2")]] inline unsigned ByteMask32(const char* p, char c) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(c))));
}

// `lines` counts the line feeds before `at` on the way.
template <typename OnLine>
[[gnu::target("avx2,popcnt")]] std::size_t ScanBlocksAvx2(const Scanner& s, std::size_t at, std::size_t& lines,
                                                          OnLine& onLine, bool& ended) {
    const char* data = s.Bytes.data();
    const std::size_t size = s.Bytes.size();
    while (at + s.Pos2 + 64 <= size) {
        const char* p = data + at;
        std::uint64_t feeds = ByteMask32(p, '\n') | std::uint64_t{ByteMask32(p + 32, '\n')} << 32;
        std::uint64_t first = SetMask32(p + s.Pos1, s.Set1) | std::uint64_t{SetMask32(p + s.Pos1 + 32, s.Set1)} << 32;
        std::uint64_t mask = first;
        if (s.Pos2 != s.Pos1)
            mask &= SetMask32(p + s.Pos2, s.Set2) | std::uint64_t{SetMask32(p + s.Pos2 + 32, s.Set2)} << 32;
        mask |= CtrlZMask32(p) | std::uint64_t{CtrlZMask32(p + 32)} << 32;
        std::size_t next = at + 64;
        std::size_t after = lines + static_cast<std::size_t>(_mm_popcnt_u64(feeds));
        while (mask != 0) {
            unsigned bit = static_cast<unsigned>(__builtin_ctzll(mask));
            std::size_t before = lines + static_cast<std::size_t>(_mm_popcnt_u64(feeds & ((std::uint64_t{1} << bit) - 1)));
            Visit v = VisitPlace(s, at + bit, before, onLine);
            if (v.End) {
                ended = true;
                return size;
            }
            if (v.Next != 0) {
                // No line feed stands between the place and its line's end.
                next = v.Next;
                after = before;
                break;
            }
            mask &= mask - 1;
        }
        at = next;
        lines = after;
    }
    return at;
}

#endif

inline unsigned SetMask16(const char* p, const ByteSet& set) {
#ifdef ORBLEX_SEARCH_X86
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i m = _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(set.Bytes[0])));
    for (std::size_t j = 1; j < set.Count; ++j)
        m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(set.Bytes[j]))));
    return static_cast<unsigned>(_mm_movemask_epi8(m));
#else
    unsigned m = 0;
    for (unsigned i = 0; i < 16; ++i)
        for (std::size_t j = 0; j < set.Count; ++j)
            if (static_cast<unsigned char>(p[i]) == set.Bytes[j]) m |= 1u << i;
    return m;
#endif
}

inline unsigned CtrlZMask16(const char* p) {
#ifdef ORBLEX_SEARCH_X86
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(CtrlZ))));
#else
    unsigned m = 0;
    for (unsigned i = 0; i < 16; ++i)
        if (p[i] == CtrlZ) m |= 1u << i;
    return m;
#endif
}

template <typename OnLine>
std::size_t ScanBlocks16(const Scanner& s, std::size_t at, std::size_t& lines, OnLine& onLine, bool& ended) {
    const char* data = s.Bytes.data();
    const std::size_t size = s.Bytes.size();
    while (at + s.Pos2 + 16 <= size) {
        unsigned mask = SetMask16(data + at + s.Pos1, s.Set1);
        if (s.Pos2 != s.Pos1) mask &= SetMask16(data + at + s.Pos2, s.Set2);
        mask |= CtrlZMask16(data + at);
        std::size_t next = at + 16;
        while (mask != 0) {
            std::size_t place = at + static_cast<std::size_t>(__builtin_ctz(mask));
            Visit v = VisitPlace(s, place, lines + CountLineFeeds(data + at, data + place), onLine);
            if (v.End) {
                ended = true;
                return size;
            }
            if (v.Next != 0) {
                next = v.Next;
                break;
            }
            mask &= mask - 1;
        }
        lines += CountLineFeeds(data + at, data + next);
        at = next;
    }
    return at;
}

// Calls onLine(start, end, line feeds before start) for each line where
// the pattern stands (once a line, at its first place), from `at` (a
// line's start, with `lines` line feeds before it) up to the end of the
// bytes or a Ctrl-Z. The line feeds are counted in the same pass. True
// when a Ctrl-Z ended the bytes.
template <typename OnLine>
bool ScanPattern(const Scanner& s, OnLine onLine, std::size_t at = 0, std::size_t lines = 0) {
    bool ended = false;
    if (s.Fast) {
#ifdef ORBLEX_SEARCH_X86
        if (SearchMayUseAvx2()) at = ScanBlocksAvx2(s, at, lines, onLine, ended);
#endif
        if (!ended) at = ScanBlocks16(s, at, lines, onLine, ended);
    }
    while (!ended && at < s.Bytes.size()) {
        Visit v = VisitPlace(s, at, lines, onLine);
        if (v.End) return true;
        if (v.Next != 0) {
            at = v.Next;
        } else {
            if (s.Bytes[at] == '\n') ++lines;
            ++at;
        }
    }
    return ended;
}

// Line feeds in [from, to).
}  // namespace

// --- records and addresses ---------------------------------------------------

std::vector<IndexRecord> ReadIndexRecords(const ConfigState& config) {
    std::vector<IndexRecord> records;
    MappedFile file;
    std::string problem;
    if (!file.Open(IndexFileName(config), problem)) return records;
    std::string_view bytes = file.Bytes();
    std::size_t count = bytes.size() / IndexRecordSize;
    records.reserve(count);
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    for (std::size_t i = 0; i < count; ++i) records.push_back(DecodeIndexRecord(p + i * IndexRecordSize));
    return records;
}

std::vector<ContextRecord> RecordsOfNodelist(const ConfigState& config, const std::vector<IndexRecord>& records,
                                             std::uint8_t fileNumber) {
    return RecordsOfNodelist(records, fileNumber, ConfiguredZone(config.NodelistConfig, fileNumber));
}

std::vector<ContextRecord> RecordsOfNodelist(const std::vector<IndexRecord>& records, std::uint8_t fileNumber,
                                             std::uint16_t startZone) {
    std::vector<ContextRecord> out;
    std::uint16_t zone = startZone, net = 0;
    for (const IndexRecord& r : records) {
        if (r.file != fileNumber || r.kind > IndexKind::Net) continue;
        if (r.kind == IndexKind::Zone) {
            zone = r.number;
            net = r.number;
        } else {
            net = r.number;
        }
        ContextRecord c;
        c.Record = r;
        c.Zone = zone;
        c.Net = net;
        out.push_back(c);
    }
    // The compiler writes a nodelist's records in file order; a foreign
    // index is put in that order so that a line finds the record before it.
    auto byOffset = [](const ContextRecord& a, const ContextRecord& b) { return a.Record.offset < b.Record.offset; };
    if (!std::is_sorted(out.begin(), out.end(), byOffset)) std::stable_sort(out.begin(), out.end(), byOffset);
    return out;
}

std::string_view LineAt(std::string_view bytes, std::int32_t offset) {
    if (offset < 0 || static_cast<std::size_t>(offset) >= bytes.size()) return {};
    const auto at = static_cast<std::size_t>(offset);
    // A carriage return or a Ctrl-Z ends the line as well as a line feed.
    return bytes.substr(at, LineEndFrom(bytes.data(), at, bytes.size()) - at);
}

void ReadBossFlag(std::string_view bytes, ContextRecord& c) {
    c.BossRead = true;
    c.Boss = false;
    if (c.Record.kind != IndexKind::Net) return;
    std::string_view line = LineAt(bytes, c.Record.offset);
    if (!(KeywordOf(line) == "HOST") && !(KeywordOf(line) == "BOSS")) return;
    BrowserEntry head;
    ApplyBossFlag(head, line);
    if (head.Kind == EntryKind::Boss) {
        c.Boss = true;
        c.BossNet = head.BossNet;
        c.BossNode = head.BossNode;
        c.BossZone = head.BossZone;
    }
}

void ReadBossFlags(std::string_view bytes, std::vector<ContextRecord>& records) {
    for (ContextRecord& c : records) ReadBossFlag(bytes, c);
}

namespace {
// The record at or before the offset, or none.
std::ptrdiff_t HeadIndex(std::int32_t offset, const std::vector<ContextRecord>& records) {
    auto after = std::upper_bound(records.begin(), records.end(), offset,
                                  [](std::int32_t o, const ContextRecord& c) { return o < c.Record.offset; });
    return (after - records.begin()) - 1;
}

// Whether k is HeadIndex(offset, records): the last record at or before
// the offset (-1: none is).
bool HeadHolds(std::ptrdiff_t k, std::int32_t offset, const std::vector<ContextRecord>& records) {
    const auto n = static_cast<std::ptrdiff_t>(records.size());
    if (k < -1 || k >= n) return false;
    if (k >= 0 && records[static_cast<std::size_t>(k)].Record.offset > offset) return false;
    return k + 1 == n || records[static_cast<std::size_t>(k + 1)].Record.offset > offset;
}

// `entry` null: the line is no entry.
bool AddressFrom(const ContextRecord* head, std::int32_t offset, const NodeLineHead* entry, NodeAddress& address,
                 EntryKind& kind) {
    address = NodeAddress{};
    kind = EntryKind::Node;
    if (entry == nullptr) return false;
    const NodeLineHead& fields = *entry;
    Keyword keyword = KeywordOfField(fields.Keyword);
    if (keyword == "BOSS") return false;
    std::uint16_t zone = head ? EntryZone(*head) : 0;
    std::uint16_t net = head ? head->Net : 0;
    auto number = static_cast<std::uint16_t>(StrToNum(fields.Number));
    if (keyword == "ZONE") {
        kind = EntryKind::Zone;
        address.zone = number;
        address.net = number;
        return true;
    }
    address.zone = zone;
    if (keyword == "REGION" || keyword == "HOST") {
        kind = keyword == "REGION" ? EntryKind::Region : EntryKind::Net;
        address.net = number;
        if (head && head->Record.offset == offset && head->Boss) {
            kind = EntryKind::Boss;
            address.net = head->BossNet;
            address.node = head->BossNode;
        }
        return true;
    }
    kind = NodeKindOf(keyword);
    if (head && head->Boss) {
        address.net = head->BossNet;
        address.node = head->BossNode;
        address.point = number;
    } else {
        address.net = net;
        address.node = number;
    }
    return true;
}
}  // namespace

bool AddressOfLine(std::int32_t offset, std::string_view line, const std::vector<ContextRecord>& records,
                   NodeAddress& address, EntryKind& kind) {
    std::ptrdiff_t k = HeadIndex(offset, records);
    NodeLineHead fields;
    bool entry = SplitNodeLineHead(line, fields);
    return AddressFrom(k < 0 ? nullptr : &records[static_cast<std::size_t>(k)], offset, entry ? &fields : nullptr,
                       address, kind);
}


namespace {
// What a search compares with the lines of one nodelist: the text's
// characters folded in the list's code page and in UTF-8, and the bytes of
// the first in that page (none when the page cannot write the text).
struct SearchText {
    CodePage Page = CodePage::Cp437;
    FoldTable PageFold;
    bool InPage = false;
    std::string PagePattern;   // the text in the page, folded
    bool Ascii = true;         // the text has no character above 127
    std::u32string Utf8Chars;  // folded as a UTF-8 line's are
    std::string Utf8Places;    // its UTF-8 bytes, ASCII folded, 80h for each byte above 127
    explicit SearchText(std::string_view text, CodePage page) : Page(page), PageFold(page) {
        // A text is UTF-8 when it is valid UTF-8 with bytes above 127 (the
        // command line's), else bytes of code page 437 (the browser's box).
        std::u32string chars = DecodeText(text, LineEncoding(text, CodePage::Cp437));
        InPage = true;
        for (char32_t c : chars) {
            if (c >= 0x80) Ascii = false;
            int b = CodePageByte(page, c);
            if (b < 0) {
                InPage = false;
                break;
            }
            PagePattern += static_cast<char>(PageFold.Of[static_cast<std::size_t>(b)]);
        }
        if (!InPage) PagePattern.clear();
        Utf8Chars = FoldChars(chars, TextEncoding::Utf8);
        std::string utf8;
        for (char32_t c : Utf8Chars) AppendUtf8(utf8, c);
        for (char c : utf8) Utf8Places += static_cast<unsigned char>(c) >= 0x80 ? '\x80' : c;
    }
};

bool FieldHoldsChars(std::string_view field, const std::u32string& pattern) {
    return FoldChars(DecodeText(field, TextEncoding::Utf8), TextEncoding::Utf8).find(pattern) != std::u32string::npos;
}

// Whether the searched fields of an entry line hold the text: a UTF-8 line
// compared character by character, any other byte by byte in the page.
bool LineFieldsHold(std::string_view line, const NodeLineHead& f, const SearchText& t) {
    auto byChars = [&] {
        return FieldHoldsChars(f.System, t.Utf8Chars) || FieldHoldsChars(f.Location, t.Utf8Chars) ||
               FieldHoldsChars(f.Sysop, t.Utf8Chars) || FieldHoldsChars(f.Phone, t.Utf8Chars) ||
               FieldHoldsChars(f.Flags, t.Utf8Chars);
    };
    if (t.Ascii) {
        // An ASCII text a UTF-8 line holds stands in its ASCII bytes: a
        // place of ASCII bytes is a match in every set, and no place is
        // none. Only a place over bytes above 127 (folded to ASCII in the
        // page) asks whether the line is UTF-8.
        bool above = false;
        for (std::string_view field : {f.System, f.Location, f.Sysop, f.Phone, f.Flags}) {
            Held h = FieldHoldsWhere(field, t.PagePattern, t.PageFold);
            if (h == Held::Plain) return true;
            above = above || h == Held::AboveAscii;
        }
        if (!above) return false;
        return IsUtf8WithHighBytes(line) ? byChars() : true;
    }
    if (HasHighBytes(line) && IsUtf8WithHighBytes(line)) return byChars();
    return t.InPage && FieldsHold(f, t.PagePattern, t.PageFold);
}
}  // namespace

bool LineContainsText(std::string_view line, std::string_view text, CodePage page) {
    if (text.empty()) return false;
    while (!line.empty() && IsLineEnd(line.back())) line.remove_suffix(1);
    SearchText t(text, page);
    NodeLineHead fields;
    return SplitNodeLineHead(line, fields) && LineFieldsHold(line, fields, t);
}

namespace {
// Whether the byte at p (p > 0) may begin a Boss line or end the bytes at
// a line's start: a B, a b or a Ctrl-Z after a line feed or a carriage
// return.
inline bool MayStartBoss(const char* data, std::size_t p) {
    return (data[p] == 'B' || data[p] == 'b' || data[p] == CtrlZ) && (data[p - 1] == '\n' || data[p - 1] == '\r');
}

#ifdef ORBLEX_SEARCH_X86
// Of the 32 bytes at `at`: the line feeds, the line ends (line feeds and
// carriage returns), and the B, b and Ctrl-Z bytes (a B or b is 42h or
// 62h, one byte with 20h set).
[[gnu::target("avx2")]] inline void BossMasks32(const char* at, std::uint32_t& feeds, std::uint32_t& ends,
                                                std::uint32_t& firsts) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i lf = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n'));
    feeds = static_cast<std::uint32_t>(_mm256_movemask_epi8(lf));
    ends = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(lf, _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\r')))));
    const __m256i b = _mm256_cmpeq_epi8(_mm256_or_si256(v, _mm256_set1_epi8(0x20)), _mm256_set1_epi8('b'));
    firsts = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(b, _mm256_cmpeq_epi8(v, _mm256_set1_epi8(CtrlZ)))));
}

// BossStarts 64 bytes at a time from p (p > 0) while whole blocks last:
// a byte follows a line end where the line ends, moved on by one place,
// mark it (the last of a block carried to the next).
[[gnu::target("avx2,popcnt")]] std::size_t BossStartsAvx2(const char* data, std::size_t& p, std::size_t to,
                                                         std::vector<std::size_t>& starts) {
    std::size_t feeds = 0;
    std::uint64_t carry = data[p - 1] == '\n' || data[p - 1] == '\r' ? 1 : 0;
    for (; p + 64 <= to; p += 64) {
        std::uint32_t feedLow = 0, feedHigh = 0, endLow = 0, endHigh = 0, firstLow = 0, firstHigh = 0;
        BossMasks32(data + p, feedLow, endLow, firstLow);
        BossMasks32(data + p + 32, feedHigh, endHigh, firstHigh);
        const std::uint64_t ends = endLow | std::uint64_t{endHigh} << 32;
        std::uint64_t m = (firstLow | std::uint64_t{firstHigh} << 32) & (ends << 1 | carry);
        carry = ends >> 63;
        feeds += static_cast<std::size_t>(_mm_popcnt_u64(feedLow | std::uint64_t{feedHigh} << 32));
        for (; m != 0; m &= m - 1) starts.push_back(p + static_cast<std::size_t>(__builtin_ctzll(m)));
    }
    return feeds;
}
#endif

// The line feeds in [from, to), counted in the same pass that notes, in
// `starts`, every place there (but 0) where a B, a b or a Ctrl-Z follows a
// line end: all that WalkToBoss reads of those bytes.
std::size_t BossStarts(const char* data, std::size_t from, std::size_t to, std::vector<std::size_t>& starts) {
    std::size_t feeds = 0, p = from;
    if (p == 0 && p < to) feeds += data[p++] == '\n' ? 1 : 0;
#ifdef ORBLEX_SEARCH_X86
    if (SearchMayUseAvx2()) feeds += BossStartsAvx2(data, p, to, starts);
#endif
    for (; p < to; ++p) {
        if (data[p] == '\n') ++feeds;
        if (MayStartBoss(data, p)) starts.push_back(p);
    }
    return feeds;
}

#ifdef ORBLEX_SEARCH_X86
// WalkToBoss's look at the bytes after a line end, 32 at a time from p
// (p > 0) while whole blocks last: true when stops(place) said to stop.
template <typename Stops>
[[gnu::target("avx2")]] bool WalkBlocksAvx2(const char* data, std::size_t& p, std::size_t until, Stops& stops) {
    const __m256i lf = _mm256_set1_epi8('\n'), cr = _mm256_set1_epi8('\r'), eof = _mm256_set1_epi8(CtrlZ);
    const __m256i upper = _mm256_set1_epi8('B'), lower = _mm256_set1_epi8('b');
    for (; p + 32 <= until; p += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + p));
        const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + p - 1));
        const __m256i first =
            _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, upper), _mm256_cmpeq_epi8(v, lower)), _mm256_cmpeq_epi8(v, eof));
        const __m256i afterEnd = _mm256_or_si256(_mm256_cmpeq_epi8(before, lf), _mm256_cmpeq_epi8(before, cr));
        for (auto m = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_and_si256(first, afterEnd))); m != 0; m &= m - 1) {
            if (stops(p + static_cast<std::size_t>(__builtin_ctz(m)))) return true;
        }
    }
    return false;
}
#endif

// Reads the lines from `at` up to `until` for a Boss line: `boss` is where
// one begins, `at` where the reading stopped (-1 and `until` when none
// stands there). `at` is taken as the start of a line; a line begins after
// a line feed or a carriage return, and one that begins with a Ctrl-Z ends
// the reading. Only a line that begins with a B has its keyword read: the
// bytes after a line end are tested sixteen at a time, or, with `starts`
// given, only the places it holds: every place in the bytes read where a
// B, a b or a Ctrl-Z follows a line end (BossStarts), in file order.
void WalkToBoss(std::string_view bytes, std::size_t until, std::size_t& at, std::int64_t& boss,
                const std::vector<std::size_t>* starts = nullptr) {
    until = std::min(until, bytes.size());
    if (boss >= 0 || at >= until) return;
    const char* data = bytes.data();
    // 1: the line at p ends the reading or is a Boss line.
    auto stops = [&](std::size_t p) {
        if (data[p] == CtrlZ) {
            at = until;
            return true;
        }
        if ((data[p] == 'B' || data[p] == 'b') && KeywordOf(LineAt(bytes, static_cast<std::int32_t>(p))) == "BOSS") {
            boss = static_cast<std::int64_t>(p);
            at = p;
            return true;
        }
        return false;
    };
    if (data[at] != '\r' && data[at] != '\n' && stops(at)) return;
    std::size_t p = at + 1;
    if (starts != nullptr) {
        for (auto i = std::lower_bound(starts->begin(), starts->end(), p); i != starts->end() && *i < until; ++i) {
            if (stops(*i)) return;
        }
        at = until;
        return;
    }
#ifdef ORBLEX_SEARCH_X86
    if (SearchMayUseAvx2() && WalkBlocksAvx2(data, p, until, stops)) return;
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), eof = _mm_set1_epi8(CtrlZ);
    const __m128i upper = _mm_set1_epi8('B'), lower = _mm_set1_epi8('b');
    for (; p + 16 <= until; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p - 1));
        const __m128i first = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, upper), _mm_cmpeq_epi8(v, lower)), _mm_cmpeq_epi8(v, eof));
        const __m128i afterEnd = _mm_or_si128(_mm_cmpeq_epi8(before, lf), _mm_cmpeq_epi8(before, cr));
        for (auto m = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(first, afterEnd))); m != 0; m &= m - 1) {
            if (stops(p + static_cast<std::size_t>(__builtin_ctz(m)))) return;
        }
    }
#endif
    for (; p < until; ++p) {
        if ((data[p - 1] == '\n' || data[p - 1] == '\r') && stops(p)) return;
    }
    at = until;
}
}  // namespace

namespace {
// The text a search scans the bytes for: a plain term's, else the value of
// a field compared by its text (every line holding the field's value holds
// it somewhere); empty when the filter asks only for an address or a kind.
// Its index in the terms: -1 for none.
std::ptrdiff_t ScanTermOf(const EntryFilter& filter) {
    for (std::size_t i = 0; i < filter.Terms.size(); ++i) {
        if (filter.Terms[i].Field == FilterField::Text) return static_cast<std::ptrdiff_t>(i);
    }
    for (std::size_t i = 0; i < filter.Terms.size(); ++i) {
        const FilterField f = filter.Terms[i].Field;
        if (f != FilterField::Zone && f != FilterField::Net && f != FilterField::Kind) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

char UpcaseAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameAsciiLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (UpcaseAscii(a[i]) != UpcaseAscii(b[i])) return false;
    }
    return true;
}

// A whole flag, or the flag's name before its first ':' (IBN for
// IBN:24555).
bool FlagsHold(std::string_view flags, std::string_view wanted) {
    const std::size_t n = wanted.size();
    const bool named = wanted.find(':') == std::string_view::npos;   // a name can have no ':'
    const char first = n == 0 ? '\0' : UpcaseAscii(wanted[0]);
    return AnyFlag(flags, [&](std::string_view flag) {
        if (flag.size() < n || (n > 0 && UpcaseAscii(flag[0]) != first)) return false;
        if (flag.size() == n) return SameAsciiLetters(flag, wanted);
        return named && flag[n] == ':' && SameAsciiLetters(flag.substr(0, n), wanted);
    });
}

// The terms of a filter with what they compare, made once for a nodelist.
struct FilterCheck {
    const EntryFilter& Filter;
    std::vector<std::optional<SearchText>> Texts;   // for Text, Sysop, System and Location
    FilterCheck(const EntryFilter& filter, CodePage page) : Filter(filter) {
        for (const FilterTerm& term : filter.Terms) {
            const bool text = term.Field == FilterField::Text || term.Field == FilterField::Sysop ||
                              term.Field == FilterField::System || term.Field == FilterField::Location;
            Texts.emplace_back();
            if (text) Texts.back().emplace(term.Value, page);
        }
    }
    // Whether every term holds for the entry of the line (its address and
    // kind found) but the one at `held` (-1: none), which the scan compared.
    bool Holds(std::string_view line, const NodeLineHead& f, const FoundEntry& e, std::ptrdiff_t held) const {
        for (std::size_t i = 0; i < Filter.Terms.size(); ++i) {
            if (static_cast<std::ptrdiff_t>(i) != held && !TermHolds(i, line, f, e)) return false;
        }
        return true;
    }
    // Whether the term at i holds; only zone:, net: and kind: read the entry.
    bool TermHolds(std::size_t i, std::string_view line, const NodeLineHead& f, const FoundEntry& e) const {
        const FilterTerm& term = Filter.Terms[i];
        NodeLineHead one;
        switch (term.Field) {
            case FilterField::Text: return LineFieldsHold(line, f, *Texts[i]);
            case FilterField::Sysop:
            case FilterField::System:
            case FilterField::Location:
                (term.Field == FilterField::Sysop    ? one.Sysop
                 : term.Field == FilterField::System ? one.System
                                                     : one.Location) =
                    term.Field == FilterField::Sysop    ? f.Sysop
                    : term.Field == FilterField::System ? f.System
                                                        : f.Location;
                return LineFieldsHold(line, one, *Texts[i]);
            case FilterField::Phone:
                return f.Phone.size() >= term.Value.size() &&
                       SameAsciiLetters(f.Phone.substr(0, term.Value.size()), term.Value);
            case FilterField::Flag: return FlagsHold(f.Flags, term.Value);
            case FilterField::Zone: return e.Address.zone == term.Number;
            case FilterField::Net: return e.Address.net == term.Number;
            case FilterField::Kind: return SameAsciiLetters(EntryKindName(e), term.Value);
        }
        return false;
    }
};
}  // namespace

void FindInNodelist(std::string_view bytes, std::string_view text, std::uint8_t fileNumber,
                    std::vector<ContextRecord>& records, const FoundCallback& found, CodePage page,
                    bool fromIndex) {
    if (text.empty()) return;
    EntryFilter filter;
    filter.Terms.push_back(FilterTerm{FilterField::Text, std::string(text), 0});
    FindInNodelist(bytes, filter, fileNumber, records, found, page, fromIndex);
}

namespace {
// For each net with entries found (its record's index k as k + 1; 0 for
// the lines before the first record): how far its lines have been read
// for an unindexed Boss line, and where one stands. A net is read only up
// to the entry found, once: a common text reads each net's lines at most
// once, with one look for the line end each.
struct BossWalk {
    bool Begun = false;
    std::size_t At = 0;       // the next line to read
    std::int64_t Boss = -1;   // where one stands; -1: none before At
};

// What a search of one nodelist compares its lines with, made once and
// then only read, by every piece of the list alike (on any thread).
struct SearchPlan {
    std::string_view Bytes;
    std::uint8_t FileNumber = 0;
    CodePage Page = CodePage::Cp437;
    bool FromIndex = false;
    bool None = false;   // a term no line can hold: nothing is found
    std::ptrdiff_t ScanTerm = -1;
    std::string_view Text;   // what the scan looks for; empty: every line is read
    SearchText T;            // under the case map of now
    FilterCheck Check;
    // A field's term the scan looked for is compared in its field at once
    // where that holds only for lines that hold its text in some field (a
    // name's always, a flag's and a telephone's when the text is ASCII);
    // otherwise the text is looked for in every field first, as a plain
    // text is. Either way it is not compared again.
    bool Direct = false;
    std::ptrdiff_t Compared = -1;
    FoldTable Utf8 = FoldTable::Utf8Places();
    Scanner PageScan, Utf8Scan;   // planned over the whole bytes; a piece cuts its own copy

    SearchPlan(std::string_view bytes, const EntryFilter& filter, std::uint8_t fileNumber, CodePage page, bool fromIndex)
        : Bytes(bytes), FileNumber(fileNumber), Page(page), FromIndex(fromIndex), ScanTerm(ScanTermOf(filter)),
          Text(ScanTerm < 0 ? std::string_view() : std::string_view(filter.Terms[static_cast<std::size_t>(ScanTerm)].Value)),
          T(Text, page), Check(filter, page) {
        for (const FilterTerm& term : filter.Terms) {
            if (term.Value.empty() && term.Field != FilterField::Zone && term.Field != FilterField::Net) None = true;
            // A text with a line end can stand in no field.
            for (char c : term.Value) None = None || IsLineEnd(c);
        }
        const FilterField scanField = ScanTerm < 0 ? FilterField::Text : filter.Terms[static_cast<std::size_t>(ScanTerm)].Field;
        Direct = ScanTerm >= 0 && (scanField == FilterField::Sysop || scanField == FilterField::System ||
                                   scanField == FilterField::Location ||
                                   ((scanField == FilterField::Flag || scanField == FilterField::Phone) && T.Ascii));
        Compared = scanField == FilterField::Text || Direct ? ScanTerm : -1;
        if (Text.empty()) return;
        PageScan.Bytes = bytes;
        PageScan.FeedLines = filter.Terms[static_cast<std::size_t>(ScanTerm)].Implied;
        if (T.InPage) {
            PageScan.Pattern = T.PagePattern;
            PageScan.Fold = &T.PageFold;
            PlanScan(PageScan);
        }
        Utf8Scan.Bytes = bytes;
        if (!T.Ascii) {
            Utf8Scan.Pattern = T.Utf8Places;
            Utf8Scan.Fold = &Utf8;
            PlanScan(Utf8Scan);
        }
    }
    SearchPlan(const SearchPlan&) = delete;
    SearchPlan& operator=(const SearchPlan&) = delete;
};

// The entries of the lines in [begin, end) handed to found(entry, its
// line's fields): `begin` is 0 or follows a line feed, `end` is the end
// of the bytes or follows a line feed, and `linesBefore` is the number of
// line feeds before `begin`. The lines are read as a search of the whole
// bytes reads them, so pieces cut so give together what it gives. A
// piece reads and writes only the records (and walks) of the nets whose
// lines it holds. With bossStarts (BossStarts of the piece) the Boss walk
// reads only those places. True when a Ctrl-Z ended the bytes in the
// piece.
template <typename Found>
bool SearchPiece(const SearchPlan& plan, std::vector<ContextRecord>& records, std::vector<BossWalk>& walks,
                 std::size_t begin, std::size_t end, std::size_t linesBefore, Found& found,
                 const std::vector<std::size_t>* bossStarts = nullptr) {
    const std::string_view bytes = plan.Bytes;
    const SearchText& t = plan.T;
    FoundEntry e;
    e.Page = plan.Page;
    std::ptrdiff_t lastHead = -1;
    auto consider = [&](std::size_t start, std::size_t lineEnd, std::size_t lines) {
        std::string_view line = bytes.substr(start, lineEnd - start);
        NodeLineHead fields;
        if (!SplitNodeLineHead(line, fields)) return;
        if (plan.Direct) {
            if (!plan.Check.TermHolds(static_cast<std::size_t>(plan.ScanTerm), line, fields, e)) return;
        } else if (!plan.Text.empty() && !LineFieldsHold(line, fields, t)) {
            return;
        }
        e.LineOffset = static_cast<std::int32_t>(start);
        // The lines come in file order: most often the record of the line
        // before, or the next one.
        std::ptrdiff_t k = lastHead;
        if (!HeadHolds(k, e.LineOffset, records)) k = HeadHolds(k + 1, e.LineOffset, records) ? k + 1 : HeadIndex(e.LineOffset, records);
        lastHead = k;
        ContextRecord* head = k < 0 ? nullptr : &records[static_cast<std::size_t>(k)];
        // The points of a Boss line that was not indexed have no address:
        // not listed (the compile said why).
        if (plan.FromIndex || !records.empty()) {
            BossWalk& w = walks[static_cast<std::size_t>(k + 1)];
            if (!w.Begun) {
                w.Begun = true;
                if (head) w.At = static_cast<std::size_t>(head->Record.offset) + LineAt(bytes, head->Record.offset).size();
            }
            WalkToBoss(bytes, start, w.At, w.Boss, bossStarts);
            if (w.Boss >= 0 && static_cast<std::int64_t>(start) >= w.Boss) return;
        }
        // Only the nets with entries found have their host line read.
        if (head && !head->BossRead) ReadBossFlag(bytes, *head);
        if (!AddressFrom(head, e.LineOffset, &fields, e.Address, e.Kind)) return;
        if (!plan.Check.Holds(line, fields, e, plan.Compared)) return;
        e.FileNumber = plan.FileNumber;
        e.LineNumber = static_cast<std::uint32_t>(lines + 1);
        e.Line.assign(line);
        found(e, fields);
    };
    if (plan.Text.empty()) {
        // Only an address or a kind asked for: every line is looked at.
        std::size_t at = begin, lines = linesBefore;
        while (at < end && bytes[at] != CtrlZ) {
            const std::size_t feed = LineFeedFrom(bytes.data(), at, end);
            std::string_view line = LineAt(bytes, static_cast<std::int32_t>(at));
            consider(at, at + line.size(), lines);
            if (at + line.size() < feed && bytes[at + line.size()] == CtrlZ) return true;   // the end of the bytes
            at = feed + 1;
            ++lines;
        }
        return at < end;
    }
    // Any text but an ASCII one is looked for twice (see below): the
    // places are kept and taken in file order after both scans.
    struct Place {
        std::size_t Start, End, Lines;
    };
    std::vector<Place> places;
    const bool keep = !t.Ascii;
    auto onLine = [&](std::size_t start, std::size_t lineEnd, std::size_t lines) {
        if (keep) {
            places.push_back({start, lineEnd, lines});
        } else {
            consider(start, lineEnd, lines);
        }
    };
    bool ended = false;
    // An ASCII text: one scan in the page finds every line that may hold
    // it, UTF-8 lines too (their ASCII letters fold as the page's do).
    if (t.InPage) {
        Scanner s = plan.PageScan;
        s.Bytes = bytes.substr(0, end);
        ended = ScanPattern(s, onLine, begin, linesBefore);
    }
    if (t.Ascii) return ended;
    // Any other: the lines of the page and the UTF-8 lines may hold it in
    // different bytes; the places of both, in file order.
    Scanner u = plan.Utf8Scan;
    u.Bytes = bytes.substr(0, end);
    ended = ScanPattern(u, onLine, begin, linesBefore) || ended;
    std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.Start < b.Start; });
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (i > 0 && places[i].Start == places[i - 1].Start) continue;
        consider(places[i].Start, places[i].End, places[i].Lines);
    }
    return ended;
}

// Where the pieces of a nodelist begin, and its size last: at the offsets
// of zone, region and net records that follow a line feed, the first one
// at least pieceBytes after the piece before.
std::vector<std::size_t> PieceCuts(std::string_view bytes, const std::vector<ContextRecord>& records,
                                   std::size_t pieceBytes) {
    std::vector<std::size_t> cuts{0};
    pieceBytes = std::max<std::size_t>(pieceBytes, 1);
    for (const ContextRecord& c : records) {
        if (c.Record.offset <= 0) continue;
        const auto at = static_cast<std::size_t>(c.Record.offset);
        if (at >= bytes.size() || at <= cuts.back() || at - cuts.back() < pieceBytes || bytes[at - 1] != '\n') continue;
        cuts.push_back(at);
    }
    cuts.push_back(bytes.size());
    return cuts;
}

// The threads a search of the bytes runs on: one for a small list.
unsigned ThreadsFor(std::string_view bytes, const SearchSplit& split) {
    if (bytes.size() < split.SmallList) return 1;
    return split.Threads != 0 ? split.Threads : std::max(1u, std::thread::hardware_concurrency());
}

// Whether the line at every record's offset is that record's line, a
// large list's records looked at on several threads (the pages they
// touch are those the search reads next).
bool RecordsMatchLines(std::string_view bytes, const std::vector<ContextRecord>& records, const SearchSplit& split) {
    auto match = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            if (!LineMatchesRecord(LineAt(bytes, records[i].Record.offset), records[i].Record)) return false;
        }
        return true;
    };
    constexpr std::size_t Chunk = 1024;
    const auto threads = static_cast<unsigned>(std::min<std::size_t>(ThreadsFor(bytes, split), records.size() / Chunk + 1));
    if (threads <= 1) return match(0, records.size());
    std::atomic<std::size_t> next{0};
    std::atomic<bool> all{true};
    auto work = [&]() noexcept {
        for (;;) {
            const std::size_t from = next.fetch_add(Chunk);
            if (from >= records.size() || !all.load(std::memory_order_relaxed)) return;
            if (!match(from, std::min(from + Chunk, records.size()))) all = false;
        }
    };
    {
        std::vector<std::jthread> helpers;
        try {
            for (unsigned i = 1; i < threads; ++i) helpers.emplace_back(work);
        } catch (const std::system_error&) {
            // No more threads to be had: those started and this one look.
        }
        work();
    }
    return all;
}

// The state the threads of a split search share, under its lock.
struct PieceRun {
    struct Slot {
        std::string Text;
        std::size_t Written = 0;
        bool Done = false;
        bool Ended = false;
        bool Counted = false;
        std::size_t Feeds = 0;
    };
    std::mutex Lock;
    std::condition_variable Changed;
    std::vector<Slot> Slots;
    std::vector<std::size_t> Before;   // line feeds before each piece, for the first Known
    std::size_t Known = 0;             // pieces whose line feeds before them are known
    std::size_t Next = 0;              // the next piece to take
    std::size_t Handed = 0;            // pieces handed to the sink
    std::vector<std::string> Spare;    // texts handed on, kept for their room
    bool Stop = false;
    std::exception_ptr Error;
};

// On leaving: every thread told to stop and woken (their jthreads then
// join).
struct StopRun {
    PieceRun& Run;
    explicit StopRun(PieceRun& run) : Run(run) {}
    StopRun(const StopRun&) = delete;
    StopRun& operator=(const StopRun&) = delete;
    ~StopRun() {
        {
            std::lock_guard<std::mutex> lock(Run.Lock);
            Run.Stop = true;
        }
        Run.Changed.notify_all();
    }
};
}  // namespace

void FindInNodelist(std::string_view bytes, const EntryFilter& filter, std::uint8_t fileNumber,
                    std::vector<ContextRecord>& records, const FoundCallback& found, CodePage page,
                    bool fromIndex) {
    const SearchPlan plan(bytes, filter, fileNumber, page, fromIndex);
    if (plan.None) return;
    std::vector<BossWalk> walks(records.size() + 1);
    auto each = [&](const FoundEntry& e, const NodeLineHead&) { found(e); };
    SearchPiece(plan, records, walks, 0, bytes.size(), 0, each);
}

void FindInNodelistPieces(std::string_view bytes, const EntryFilter& filter, std::uint8_t fileNumber,
                          std::vector<ContextRecord>& records, const PieceWriter& write, const PieceSink& sink,
                          CodePage page, bool fromIndex, const SearchSplit& split) {
    const SearchPlan plan(bytes, filter, fileNumber, page, fromIndex);
    if (plan.None) return;
    std::vector<BossWalk> walks(records.size() + 1);
    const std::vector<std::size_t> cuts = PieceCuts(bytes, records, split.PieceBytes);
    const std::size_t pieces = cuts.size() - 1;
    const char* data = bytes.data();
    // One piece's entries written into its text; true when a Ctrl-Z ended
    // the bytes in it.
    // The line feeds of a piece, and its places for the Boss walk.
    auto readPiece = [&](std::size_t p, std::vector<std::size_t>& starts) {
        starts.clear();
        return BossStarts(data, cuts[p], cuts[p + 1], starts);
    };
    auto searchPiece = [&](std::size_t p, std::size_t lines, const std::vector<std::size_t>& starts, std::string& text,
                           std::size_t& written) {
        auto each = [&](const FoundEntry& e, const NodeLineHead& f) {
            if (write(e, f, text)) ++written;
        };
        return SearchPiece(plan, records, walks, cuts[p], cuts[p + 1], lines, each, &starts);
    };
    // The pieces one after the other on the calling thread.
    auto here = [&] {
        std::string text;
        std::vector<std::size_t> starts;
        std::size_t lines = 0;
        for (std::size_t p = 0; p < pieces; ++p) {
            const std::size_t feeds = readPiece(p, starts);
            text.clear();
            std::size_t written = 0;
            const bool ended = searchPiece(p, lines, starts, text, written);
            sink(text, written);
            if (ended) return;
            lines += feeds;
        }
    };
    const auto threads = static_cast<unsigned>(std::min<std::size_t>(ThreadsFor(bytes, split), pieces));
    if (threads <= 1) {
        here();
        return;
    }
    // Every thread takes the next piece (no more than `window` ahead of
    // the one handed on last), counts its line feeds (noting the places
    // for the Boss walk on the way), waits for the counts
    // of the pieces before it, and searches it into a text of its own; the
    // calling thread hands the texts on in file order.
    const std::size_t window = 2 * std::size_t{threads};
    PieceRun run;
    run.Slots.resize(pieces);
    run.Before.assign(pieces + 1, 0);
    auto work = [&]() noexcept {
        try {
            std::vector<std::size_t> starts;
            for (;;) {
                std::size_t p = 0;
                std::string text;
                {
                    std::unique_lock<std::mutex> lock(run.Lock);
                    run.Changed.wait(lock, [&] { return run.Stop || run.Next >= pieces || run.Next < run.Handed + window; });
                    if (run.Stop || run.Next >= pieces) return;
                    p = run.Next++;
                    if (!run.Spare.empty()) {
                        text = std::move(run.Spare.back());
                        run.Spare.pop_back();
                    }
                }
                const std::size_t feeds = readPiece(p, starts);
                std::size_t lines = 0;
                {
                    std::unique_lock<std::mutex> lock(run.Lock);
                    run.Slots[p].Feeds = feeds;
                    run.Slots[p].Counted = true;
                    while (run.Known < pieces && run.Slots[run.Known].Counted) {
                        run.Before[run.Known + 1] = run.Before[run.Known] + run.Slots[run.Known].Feeds;
                        ++run.Known;
                    }
                    run.Changed.notify_all();
                    run.Changed.wait(lock, [&] { return run.Stop || run.Known >= p; });
                    if (run.Stop) return;
                    lines = run.Before[p];
                }
                text.clear();
                std::size_t written = 0;
                const bool ended = searchPiece(p, lines, starts, text, written);
                {
                    std::lock_guard<std::mutex> lock(run.Lock);
                    PieceRun::Slot& slot = run.Slots[p];
                    slot.Text = std::move(text);
                    slot.Written = written;
                    slot.Ended = ended;
                    slot.Done = true;
                }
                run.Changed.notify_all();
            }
        } catch (...) {
            {
                std::lock_guard<std::mutex> lock(run.Lock);
                if (!run.Error) run.Error = std::current_exception();
                run.Stop = true;
            }
            run.Changed.notify_all();
        }
    };
    {
        std::vector<std::jthread> workers;
        StopRun stop{run};
        try {
            for (unsigned i = 0; i < threads; ++i) workers.emplace_back(work);
        } catch (const std::system_error&) {
            // No more threads to be had: those started do the work.
        }
        if (workers.empty()) {
            here();
            return;
        }
        for (std::size_t p = 0; p < pieces; ++p) {
            std::string text;
            std::size_t written = 0;
            bool ended = false;
            {
                std::unique_lock<std::mutex> lock(run.Lock);
                run.Changed.wait(lock, [&] { return run.Slots[p].Done || run.Error; });
                if (run.Error) break;
                PieceRun::Slot& slot = run.Slots[p];
                text = std::move(slot.Text);
                written = slot.Written;
                ended = slot.Ended;
                run.Handed = p + 1;
            }
            run.Changed.notify_all();
            sink(text, written);
            if (ended) break;
            text.clear();
            std::lock_guard<std::mutex> lock(run.Lock);
            run.Spare.push_back(std::move(text));
        }
    }
    if (run.Error) std::rethrow_exception(run.Error);
}

void FindEntriesEach(const ConfigState& config, std::string_view text, const FoundCallback& found,
                     const NodelistCallback& nodelist, bool* outOfDate) {
    if (text.empty()) return;
    EntryFilter filter;
    filter.Terms.push_back(FilterTerm{FilterField::Text, std::string(text), 0});
    FindEntriesEach(config, filter, found, nodelist, outOfDate);
}

namespace {
// A configured nodelist opened for a search.
struct OpenedList {
    std::uint8_t Number = 0;
    std::string Name;
    MappedFile File;
    std::vector<ContextRecord> Records;
};

// The configured nodelists that can be opened, each with its records;
// empty with *outOfDate set when a record is not its line (outOfDate
// given). `fromIndex`: the index holds records.
std::vector<OpenedList> OpenNodelists(const ConfigState& config, bool* outOfDate, bool& fromIndex,
                                      const SearchSplit& split = {}) {
    std::vector<IndexRecord> index = ReadIndexRecords(config);
    fromIndex = !index.empty();
    const std::uint8_t count = config.NodelistConfig.NodelistCount;
    std::vector<OpenedList> lists;
    lists.reserve(count);
    // (Counted in a wider type: a count of 255 would wrap a byte.)
    for (unsigned n = 1; n <= count; ++n) {
        const auto f = static_cast<std::uint8_t>(n);
        lists.emplace_back();
        OpenedList& o = lists.back();
        o.Number = f;
        o.Name = SessionNodelistName(config, f);
        std::string problem;
        if (!o.File.Open(o.Name, problem)) {
            lists.pop_back();
            continue;
        }
        o.Records = RecordsOfNodelist(config, index, f);
        if (outOfDate && !RecordsMatchLines(o.File.Bytes(), o.Records, split)) {
            *outOfDate = true;
            return {};
        }
    }
    return lists;
}
}  // namespace

void FindEntriesEach(const ConfigState& config, const EntryFilter& filter, const FoundCallback& found,
                     const NodelistCallback& nodelist, bool* outOfDate) {
    bool fromIndex = false;
    for (OpenedList& o : OpenNodelists(config, outOfDate, fromIndex)) {
        if (nodelist) nodelist(o.Number, o.Name);
        FindInNodelist(o.File.Bytes(), filter, o.Number, o.Records, found, NodelistPage(config, o.Number), fromIndex);
        o.File.Close();
    }
}

void FindEntriesPieces(const ConfigState& config, const EntryFilter& filter, const PieceWriter& write,
                       const PieceSink& sink, const NodelistCallback& nodelist, bool* outOfDate,
                       const SearchSplit& split) {
    bool fromIndex = false;
    for (OpenedList& o : OpenNodelists(config, outOfDate, fromIndex, split)) {
        if (nodelist) nodelist(o.Number, o.Name);
        FindInNodelistPieces(o.File.Bytes(), filter, o.Number, o.Records, write, sink, NodelistPage(config, o.Number),
                             fromIndex, split);
        o.File.Close();
    }
}

std::vector<FoundEntry> FindEntries(const ConfigState& config, std::string_view text) {
    std::vector<FoundEntry> found;
    FindEntriesEach(config, text, [&](const FoundEntry& e) { found.push_back(e); });
    return found;
}

std::vector<FoundEntry> FindEntries(const ConfigState& config, const EntryFilter& filter) {
    std::vector<FoundEntry> found;
    FindEntriesEach(config, filter, [&](const FoundEntry& e) { found.push_back(e); });
    return found;
}

std::string_view EntryKindName(const FoundEntry& entry) { return KindWord(entry.Kind, entry.Address.point != 0); }

std::size_t AddressChars(const NodeAddress& a, char (&out)[AddressCharsMost]) {
    char* end = out + AddressCharsMost;
    char* p = end;
    auto put = [&p](std::uint16_t v) {
        do {
            *--p = static_cast<char>('0' + v % 10);
            v = static_cast<std::uint16_t>(v / 10);
        } while (v != 0);
    };
    // Written from the end: the point, the node, the net, the zone.
    if (a.point != 0) {
        put(a.point);
        *--p = '.';
    }
    put(a.node);
    *--p = '/';
    put(a.net);
    *--p = ':';
    put(a.zone);
    const auto n = static_cast<std::size_t>(end - p);
    std::memmove(out, p, n);
    return n;
}

void AppendAddress(std::string& text, const NodeAddress& a) {
    char chars[AddressCharsMost];
    text.append(chars, AddressChars(a, chars));
}

std::string FormatAddress(const NodeAddress& a) {
    std::string text;
    AppendAddress(text, a);
    return text;
}

}  // namespace orblex
