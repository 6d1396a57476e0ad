#include "catalog/search.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ORBLEX_SEARCH_X86 1
#endif

#include "catalog/filter.h"
#include "catalog/index_scan.h"
#include "catalog/kinds.h"
#include "nodelist/config.h"
#include "nodelist/index_files.h"
#include "nodelist/node_line.h"
#include "platform/cp437.h"
#include "platform/mapped_file.h"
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
    const FoldTable* Fold;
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
// the pattern stands (once a line, at its first place), up to the end of
// the bytes or a Ctrl-Z. The line feeds are counted in the same pass.
template <typename OnLine>
void ScanPattern(const Scanner& s, OnLine onLine) {
    std::size_t at = 0;
    std::size_t lines = 0;
    bool ended = false;
    if (s.Fast) {
#ifdef ORBLEX_SEARCH_X86
        static const bool hasAvx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
        if (hasAvx2 && TextScan().TextScanMayUseAvx2) at = ScanBlocksAvx2(s, at, lines, onLine, ended);
#endif
        if (!ended) at = ScanBlocks16(s, at, lines, onLine, ended);
    }
    while (!ended && at < s.Bytes.size()) {
        Visit v = VisitPlace(s, at, lines, onLine);
        if (v.End) break;
        if (v.Next != 0) {
            at = v.Next;
        } else {
            if (s.Bytes[at] == '\n') ++lines;
            ++at;
        }
    }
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
    std::stable_sort(out.begin(), out.end(),
                     [](const ContextRecord& a, const ContextRecord& b) { return a.Record.offset < b.Record.offset; });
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
// Reads the lines from `at` up to `until` for a Boss line: `boss` is where
// one begins, `at` where the reading stopped (-1 and `until` when none
// stands there). `at` is taken as the start of a line; a line begins after
// a line feed or a carriage return, and one that begins with a Ctrl-Z ends
// the reading. Only a line that begins with a B has its keyword read: the
// bytes after a line end are tested sixteen at a time.
void WalkToBoss(std::string_view bytes, std::size_t until, std::size_t& at, std::int64_t& boss) {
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
#ifdef ORBLEX_SEARCH_X86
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

// A whole flag, or the flag's name before ':' (IBN for IBN:24555): each
// flag compared as the pass over the flags reaches its comma.
bool FlagsHold(std::string_view flags, std::string_view wanted) {
    std::size_t from = 0, colon = std::string_view::npos;
    for (std::size_t i = 0; i <= flags.size(); ++i) {
        const char c = i < flags.size() ? flags[i] : ',';
        if (c == ':' && colon == std::string_view::npos) colon = i;
        if (c != ',') continue;
        const std::string_view flag = flags.substr(from, i - from);
        if (SameAsciiLetters(flag, wanted) ||
            (colon != std::string_view::npos && SameAsciiLetters(flags.substr(from, colon - from), wanted)))
            return true;
        from = i + 1;
        colon = std::string_view::npos;
    }
    return false;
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

void FindInNodelist(std::string_view bytes, const EntryFilter& filter, std::uint8_t fileNumber,
                    std::vector<ContextRecord>& records, const FoundCallback& found, CodePage page,
                    bool fromIndex) {
    for (const FilterTerm& term : filter.Terms) {
        if (term.Value.empty() && term.Field != FilterField::Zone && term.Field != FilterField::Net) return;
        // A text with a line end can stand in no field.
        for (char c : term.Value) {
            if (IsLineEnd(c)) return;
        }
    }
    const std::ptrdiff_t scanTerm = ScanTermOf(filter);
    const std::string_view text =
        scanTerm < 0 ? std::string_view() : std::string_view(filter.Terms[static_cast<std::size_t>(scanTerm)].Value);
    const SearchText t(text, page);   // under the case map of now
    const FilterCheck check(filter, page);
    // A field's term the scan looked for is compared in its field at once
    // where that holds only for lines that hold its text in some field (a
    // name's always, a flag's and a telephone's when the text is ASCII);
    // otherwise the text is looked for in every field first, as a plain
    // text is. Either way it is not compared again.
    const FilterField scanField = scanTerm < 0 ? FilterField::Text : filter.Terms[static_cast<std::size_t>(scanTerm)].Field;
    const bool direct = scanTerm >= 0 && (scanField == FilterField::Sysop || scanField == FilterField::System ||
                                          scanField == FilterField::Location ||
                                          ((scanField == FilterField::Flag || scanField == FilterField::Phone) && t.Ascii));
    const std::ptrdiff_t compared = scanField == FilterField::Text || direct ? scanTerm : -1;
    FoundEntry e;
    e.Page = page;
    // For each net with entries found (index k + 1): how far its lines have
    // been read for an unindexed Boss line, and where one stands. A net is
    // read only up to the entry found, once: a common text reads each net's
    // lines at most once, with one look for the line end each.
    struct BossWalk {
        bool Begun = false;
        std::size_t At = 0;       // the next line to read
        std::int64_t Boss = -1;   // where one stands; -1: none before At
    };
    std::vector<BossWalk> walks;
    std::ptrdiff_t lastHead = -1;
    auto consider = [&](std::size_t start, std::size_t end, std::size_t linesBefore) {
        std::string_view line = bytes.substr(start, end - start);
        NodeLineHead fields;
        if (!SplitNodeLineHead(line, fields)) return;
        if (direct) {
            if (!check.TermHolds(static_cast<std::size_t>(scanTerm), line, fields, e)) return;
        } else if (!text.empty() && !LineFieldsHold(line, fields, t)) {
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
        if (fromIndex || !records.empty()) {
            if (walks.empty()) walks.resize(records.size() + 1);
            BossWalk& w = walks[static_cast<std::size_t>(k + 1)];
            if (!w.Begun) {
                w.Begun = true;
                if (head) w.At = static_cast<std::size_t>(head->Record.offset) + LineAt(bytes, head->Record.offset).size();
            }
            WalkToBoss(bytes, start, w.At, w.Boss);
            if (w.Boss >= 0 && static_cast<std::int64_t>(start) >= w.Boss) return;
        }
        // Only the nets with entries found have their host line read.
        if (head && !head->BossRead) ReadBossFlag(bytes, *head);
        if (!AddressFrom(head, e.LineOffset, &fields, e.Address, e.Kind)) return;
        if (!check.Holds(line, fields, e, compared)) return;
        e.FileNumber = fileNumber;
        e.LineNumber = static_cast<std::uint32_t>(linesBefore + 1);
        e.Line.assign(line);
        found(e);
    };
    // Any text but an ASCII one is looked for twice (see below): the
    // places are kept and taken in file order after both scans.
    struct Place {
        std::size_t Start, End, Lines;
    };
    std::vector<Place> places;
    const bool keep = !t.Ascii;
    auto onLine = [&](std::size_t start, std::size_t end, std::size_t lines) {
        if (keep) {
            places.push_back({start, end, lines});
        } else {
            consider(start, end, lines);
        }
    };
    if (text.empty()) {
        // Only an address or a kind asked for: every line is looked at.
        std::size_t at = 0, lines = 0;
        while (at < bytes.size() && bytes[at] != CtrlZ) {
            const void* feed = std::memchr(bytes.data() + at, '\n', bytes.size() - at);
            std::size_t end = feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - bytes.data())
                                   : bytes.size();
            std::string_view line = LineAt(bytes, static_cast<std::int32_t>(at));
            consider(at, at + line.size(), lines);
            if (at + line.size() < end && bytes[at + line.size()] == CtrlZ) break;   // the end of the bytes
            at = end + 1;
            ++lines;
        }
        return;
    }
    Scanner s;
    s.Bytes = bytes;
    s.FeedLines = filter.Terms[static_cast<std::size_t>(scanTerm)].Implied;
    // An ASCII text: one scan in the page finds every line that may hold
    // it, UTF-8 lines too (their ASCII letters fold as the page's do).
    if (t.InPage) {
        s.Pattern = t.PagePattern;
        s.Fold = &t.PageFold;
        PlanScan(s);
        ScanPattern(s, onLine);
    }
    if (t.Ascii) return;
    // Any other: the lines of the page and the UTF-8 lines may hold it in
    // different bytes; the places of both, in file order.
    const FoldTable utf8 = FoldTable::Utf8Places();
    Scanner u;
    u.Bytes = bytes;
    u.Pattern = t.Utf8Places;
    u.Fold = &utf8;
    PlanScan(u);
    ScanPattern(u, onLine);
    std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.Start < b.Start; });
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (i > 0 && places[i].Start == places[i - 1].Start) continue;
        consider(places[i].Start, places[i].End, places[i].Lines);
    }
}

void FindEntriesEach(const ConfigState& config, std::string_view text, const FoundCallback& found,
                     const NodelistCallback& nodelist, bool* outOfDate) {
    if (text.empty()) return;
    EntryFilter filter;
    filter.Terms.push_back(FilterTerm{FilterField::Text, std::string(text), 0});
    FindEntriesEach(config, filter, found, nodelist, outOfDate);
}

void FindEntriesEach(const ConfigState& config, const EntryFilter& filter, const FoundCallback& found,
                     const NodelistCallback& nodelist, bool* outOfDate) {
    std::vector<IndexRecord> index = ReadIndexRecords(config);
    const std::uint8_t count = config.NodelistConfig.NodelistCount;
    struct Opened {
        std::uint8_t Number = 0;
        std::string Name;
        MappedFile File;
        std::vector<ContextRecord> Records;
    };
    std::vector<Opened> lists;
    lists.reserve(count);
    // (Counted in a wider type: a count of 255 would wrap a byte.)
    for (unsigned n = 1; n <= count; ++n) {
        const auto f = static_cast<std::uint8_t>(n);
        lists.emplace_back();
        Opened& o = lists.back();
        o.Number = f;
        o.Name = SessionNodelistName(config, f);
        std::string problem;
        if (!o.File.Open(o.Name, problem)) {
            lists.pop_back();
            continue;
        }
        o.Records = RecordsOfNodelist(config, index, f);
        if (!outOfDate) continue;
        for (const ContextRecord& c : o.Records) {
            if (LineMatchesRecord(LineAt(o.File.Bytes(), c.Record.offset), c.Record)) continue;
            *outOfDate = true;
            return;
        }
    }
    for (Opened& o : lists) {
        if (nodelist) nodelist(o.Number, o.Name);
        FindInNodelist(o.File.Bytes(), filter, o.Number, o.Records, found, NodelistPage(config, o.Number), !index.empty());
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
