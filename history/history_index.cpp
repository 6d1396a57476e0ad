#include "history/history_index.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <cstring>
#include <optional>
#include <unordered_map>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "catalog/search.h"
#include "compiler/nodelist_crc.h"
#include "history/entry_changes.h"
#include "history/history_file.h"
#include "nodediff/diff_file.h"
#include "nodelist/config.h"
#include "nodelist/header.h"
#include "nodelist/resolve.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/huge_pages.h"
#include "platform/mapped_file.h"
#include "platform/temporary_files.h"
#include "text/line_numbers.h"
#include "text/strings.h"

namespace orblex {

namespace {
// Why a matched file whose first line is no issue's header is not in the
// history.
constexpr std::string_view NotAnIssueReason = "its first line is not an issue's header";
constexpr std::size_t NoIssueNumber = static_cast<std::size_t>(-1);
// How an issue history=<n> leaves unread is told.
constexpr std::string_view CapReasonStart = "not read: older than the newest ";
}  // namespace

// --- the entries of one issue -------------------------------------------------

namespace {
enum class HeadKind { None, Zone, Region, Host, Boss };

HeadKind HeadOf(std::string_view line) {
    std::size_t comma = line.find(',');
    std::string_view field = line.substr(0, comma);
    if (field.size() != 4 && field.size() != 6) return HeadKind::None;
    char upper[6];
    for (std::size_t i = 0; i < field.size(); ++i)
        upper[i] = field[i] >= 'a' && field[i] <= 'z' ? static_cast<char>(field[i] - 'a' + 'A') : field[i];
    std::string_view key(upper, field.size());
    if (key == "ZONE") return HeadKind::Zone;
    if (key == "HOST") return HeadKind::Host;
    if (key == "BOSS") return HeadKind::Boss;
    if (key == "REGION") return HeadKind::Region;
    return HeadKind::None;
}

// A radix sort of the entries by address, a byte at a time from the
// lowest, stable (equal addresses keep their file order); a byte that all
// keys share costs no pass.
void SortByKey(IssueEntryList& entries) {
    IssueEntryList other(entries.size());
    for (int shift = 0; shift < 64; shift += 8) {
        std::size_t count[257] = {};
        for (const IssueEntry& e : entries) ++count[((e.Key >> shift) & 0xFF) + 1];
        if (count[((entries.front().Key >> shift) & 0xFF) + 1] == entries.size()) continue;
        for (int b = 0; b < 256; ++b) count[b + 1] += count[b];
        for (const IssueEntry& e : entries) other[count[(e.Key >> shift) & 0xFF]++] = e;
        entries.swap(other);
    }
}

// Two runs of ascending values merged into `out`. The next value is
// taken by a select, not a branch: runs whose values interleave (the
// nodes of two hubs) cost no branches the processor guesses wrong.
void MergeTwoRuns(const std::uint64_t* a, const std::uint64_t* aEnd, const std::uint64_t* b,
                  const std::uint64_t* bEnd, std::uint64_t* out) {
    while (a != aEnd && b != bEnd) {
        std::uint64_t x = *a, y = *b;
        bool second = y < x;
        *out++ = second ? y : x;
        a += !second;
        b += second;
    }
    out = std::copy(a, aEnd, out);
    std::copy(b, bEnd, out);
}

// Distinct values sorted, as the ascending runs they come in (a net's
// hubs, each in order) merged two at a time.
void SortRuns(std::vector<std::uint64_t>& values, std::vector<std::uint64_t>& scratch,
              std::vector<std::size_t>& runs) {
    runs.assign(1, 0);
    for (std::size_t i = 1; i < values.size(); ++i)
        if (values[i] < values[i - 1]) runs.push_back(i);
    runs.push_back(values.size());
    scratch.resize(values.size());
    while (runs.size() > 2) {
        std::size_t count = runs.size() - 1, written = 0;
        for (std::size_t r = 0; r < count; r += 2) {
            std::size_t begin = runs[r], middle = runs[r + 1], end = r + 2 <= count ? runs[r + 2] : middle;
            MergeTwoRuns(values.data() + begin, values.data() + middle, values.data() + middle, values.data() + end,
                         scratch.data() + begin);
            runs[written++] = begin;
        }
        runs[written++] = values.size();
        runs.resize(written);
        values.swap(scratch);
    }
}

// The entries sorted by address. A list holds each net's entries
// together, in the order of its hubs, and its nets in the order of their
// regions: each net is sorted on its own (its nodes and points as one
// 32-bit number beside their place, its runs in order merged), and the
// nets are put in the order of their keys as they are copied, once. A
// net that comes twice leaves it to the radix sort.
void SortEntries(IssueEntryList& entries) {
    struct Net {
        std::uint64_t First, Last;   // its lowest and highest key
        std::size_t Begin, End;
        bool Sorted;
    };
    std::vector<Net> nets;
    bool inOrder = true;
    for (std::size_t i = 0; i < entries.size();) {
        std::uint64_t net = entries[i].Key >> 32;
        Net n{entries[i].Key, entries[i].Key, i, i + 1, true};
        for (; n.End < entries.size() && entries[n.End].Key >> 32 == net; ++n.End) {
            std::uint64_t key = entries[n.End].Key;
            n.Sorted = n.Sorted && key > entries[n.End - 1].Key;
            n.First = std::min(n.First, key);
            n.Last = std::max(n.Last, key);
        }
        if (!n.Sorted || (!nets.empty() && nets.back().Last > n.First)) inOrder = false;
        nets.push_back(n);
        i = n.End;
    }
    if (inOrder) return;
    std::sort(nets.begin(), nets.end(), [](const Net& a, const Net& b) { return a.First < b.First; });
    for (std::size_t r = 1; r < nets.size(); ++r) {
        if (nets[r - 1].Last >= nets[r].First) {
            SortByKey(entries);
            return;
        }
    }
    // The place each entry comes from, then the entries moved there in
    // place, one cycle of places at a time (no second copy of them).
    std::vector<std::uint32_t> from;
    from.reserve(entries.size());
    std::vector<std::uint64_t> order, scratch;
    std::vector<std::size_t> runs;
    for (const Net& n : nets) {
        if (n.Sorted) {
            for (std::size_t k = n.Begin; k < n.End; ++k) from.push_back(static_cast<std::uint32_t>(k));
            continue;
        }
        order.clear();
        for (std::size_t k = n.Begin; k < n.End; ++k) order.push_back(entries[k].Key << 32 | (k - n.Begin));
        SortRuns(order, scratch, runs);
        for (std::uint64_t o : order) from.push_back(static_cast<std::uint32_t>(n.Begin + static_cast<std::uint32_t>(o)));
    }
    for (std::size_t k = 0; k < from.size(); ++k) {
        if (from[k] == k) continue;
        IssueEntry first = entries[k];
        std::size_t at = k;
        for (;;) {
            std::size_t source = from[at];
            from[at] = static_cast<std::uint32_t>(at);
            if (source == k) {
                entries[at] = first;
                break;
            }
            entries[at] = entries[source];
            at = source;
        }
    }
}

// The length with its comma of a Hub, Pvt, Hold or Down keyword that
// begins the line (any letter case), else 0.
std::size_t NodeKeywordLength(std::string_view line) {
    std::size_t comma = line.size() > 5 ? 5 : line.size();
    comma = line.substr(0, comma).find(',');
    if (comma != 3 && comma != 4) return 0;
    char upper[4];
    for (std::size_t i = 0; i < comma; ++i) upper[i] = static_cast<char>(line[i] & 0xDF);
    std::string_view key(upper, comma);
    return key == "HUB" || key == "PVT" || key == "HOLD" || key == "DOWN" ? comma + 1 : 0;
}

bool IsPointLine(std::string_view line) {
    if (line.size() < 6 || line[5] != ',') return false;
    for (std::size_t i = 0; i < 5; ++i)
        if ((line[i] & 0xDF) != "POINT"[i]) return false;
    return true;
}
}  // namespace

namespace {
// The first Ctrl-Z ends a list; the bytes before it.
std::string_view BeforeCtrlZ(std::string_view bytes) {
    const void* end = std::memchr(bytes.data(), '\x1A', bytes.size());
    return end ? bytes.substr(0, static_cast<std::size_t>(static_cast<const char*>(end) - bytes.data())) : bytes;
}

// Calls take(start, end) for each line of the bytes, its line feed left
// out (the last line may have none). The line feeds are found sixteen
// bytes at a time, four blocks to a mask.
template <typename Take>
void EachLine(std::string_view bytes, Take take) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    const char* start = p;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    while (end - p >= 64) {
        auto mask16 = [&](int at) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
            return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf))));
        };
        std::uint64_t mask = mask16(0) | mask16(16) << 16 | mask16(32) << 32 | mask16(48) << 48;
        while (mask != 0) {
            const char* feed = p + std::countr_zero(mask);
            take(start, feed);
            start = feed + 1;
            mask &= mask - 1;
        }
        p += 64;
    }
#endif
    while (const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
        const char* feed = static_cast<const char*>(found);
        take(start, feed);
        start = p = feed + 1;
    }
    if (start < end) take(start, end);
}
}  // namespace

namespace {
// The number a line's field begins with (from `at`, the line ending at
// `to`), as AddressOfLine reads it: its digits up to the first other
// character; nine digits or more, through StrToNum up to the comma. Eight
// bytes are looked at as one word where the line holds them: a byte is a
// digit when it is '0' to '9' (its bits 0x30 taken away leave less than
// 10), and up to eight digits are made one number by three
// multiplications, pairs, then fours, then the eight.
std::uint32_t NodeNumber(const char* at, const char* to) {
    if (to - at >= 8) {
        std::uint64_t word;
        std::memcpy(&word, at, 8);
        if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
        std::uint64_t digits = word ^ 0x3030303030303030u;
        std::uint64_t other = (((digits & 0x7F7F7F7F7F7F7F7Fu) + 0x7676767676767676u) | digits) & 0x8080808080808080u;
        int count = other == 0 ? 8 : std::countr_zero(other) / 8;
        if (count < 8 || to - at == 8 || static_cast<unsigned char>(at[8]) - unsigned{'0'} >= 10) {
            if (count == 0) return 0;
            // The digits in the highest bytes, the first the highest:
            // the leading bytes left zero, as leading zeros.
            std::uint64_t v = digits << (8 * (8 - count));
            v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFu;
            v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFu;
            v = v * 10000 + (v >> 32);
            return static_cast<std::uint32_t>(v & 0xFFFFFFFFu);
        }
    } else {
        const char* q = at;
        std::uint32_t value = 0;
        for (unsigned digit; q < to && (digit = static_cast<unsigned char>(*q) - unsigned{'0'}) < 10; ++q)
            value = value * 10 + digit;
        return value;
    }
    std::string_view rest(at, static_cast<std::size_t>(to - at));
    return static_cast<std::uint32_t>(StrToNum(rest.substr(0, rest.find(','))));
}
}  // namespace

bool ReadIssueEntries(std::string_view bytes, std::uint16_t startZone, IssueEntryList& entries,
                      std::string& problem) {
    entries.clear();
    entries.reserve(bytes.size() / 48);
    // The record the lines after a zone, region, host or Boss line stand
    // under, as the index gives it to --lookup.
    std::vector<ContextRecord> head;
    std::uint16_t zone = startZone;
    bool pointsWithoutBoss = false;
    std::uint64_t nodeKey = 0;   // the last entry that is not a Point line
    bytes = BeforeCtrlZ(bytes);
    // A plain node's address under the head, kept from head line to head
    // line: the key of its net (or of its boss), and where its number goes.
    std::uint64_t plainKey = 0;
    int plainShift = 16;
    auto plainBase = [&]() {
        const ContextRecord* h = head.empty() ? nullptr : &head.front();
        NodeAddress plain;
        plain.zone = h ? EntryZone(*h) : 0;
        bool isPoint = h && h->Boss;
        if (isPoint) {
            plain.net = h->BossNet;
            plain.node = h->BossNode;
        } else {
            plain.net = h ? h->Net : 0;
        }
        plainKey = AddressKey(plain);
        plainShift = isPoint ? 0 : 16;
    };
    plainBase();
    auto put = [&](std::uint64_t key, const char* from, const char* to) {
        std::string_view line(from, static_cast<std::size_t>(to - from));
        entries.push_back({key, line, HistoryLineHash(line)});
    };
    // A plain node, and a Hub, Pvt, Hold or Down line: its number (after
    // `at`) under the head, as AddressOfLine gives it, without splitting
    // the line.
    auto putPlain = [&](const char* from, const char* at, const char* to) {
        nodeKey = plainKey | static_cast<std::uint64_t>(static_cast<std::uint16_t>(NodeNumber(at, to))) << plainShift;
        put(nodeKey, from, to);
    };
    // Every other line: comments, heads, points, lines of another form.
    auto other = [&](const char* from, const char* to) __attribute__((noinline)) {
        if (from == to || *from == ';' || *from == '%') return;
        std::string_view line(from, static_cast<std::size_t>(to - from));
        std::size_t numberAt = NodeKeywordLength(line);
        if (numberAt != 0 && !pointsWithoutBoss) {
            putPlain(from, from + numberAt, to);
            return;
        }
        auto offset = static_cast<std::int32_t>(from - bytes.data());
        HeadKind kind = HeadOf(line);
        if (kind != HeadKind::None) {
            ContextRecord c;
            c.Record.offset = offset;
            auto value = static_cast<std::uint16_t>(StrToNum(line.substr(line.find(',') + 1)));
            c.Record.kind = kind == HeadKind::Zone ? IndexKind::Net : kind == HeadKind::Region ? IndexKind::Region
                                                                                                : IndexKind::Net;
            c.Record.number = value;
            if (kind == HeadKind::Zone) zone = value;
            c.Zone = zone;
            c.Net = value;
            pointsWithoutBoss = false;
            if (kind == HeadKind::Host || kind == HeadKind::Boss) ReadBossFlag(bytes, c);
            if (kind == HeadKind::Boss) {
                // A Boss line without a net gives the index no record: its
                // points have no address.
                pointsWithoutBoss = !c.Boss || c.BossNet == 0;
                c.Net = c.BossNet;
                c.Record.number = c.BossNet;
            }
            head.assign(1, c);
            plainBase();
        }
        if (pointsWithoutBoss) return;
        NodeAddress address;
        EntryKind entryKind = EntryKind::Node;
        // The host line of a boss's net names the boss, whose own line is
        // its entry.
        if (!AddressOfLine(offset, line, head, address, entryKind) || entryKind == EntryKind::Boss) return;
        // A Point line is a point of the node before it.
        if (IsPointLine(line) && address.point == 0 && (head.empty() || !head.front().Boss)) {
            NodeAddress node = KeyAddress(nodeKey);
            address.point = address.node;
            address.node = node.node;
            address.net = node.net;
            address.zone = node.zone;
        } else {
            nodeKey = AddressKey(address);
        }
        put(AddressKey(address), from, to);
    };
    // The first line is the issue's header; a line ends in CR LF (or LF
    // alone), the list at its Ctrl-Z (cut off above). A plain node's line,
    // most of them, is taken here.
    std::size_t firstFeed = bytes.find('\n');
    std::string_view body = firstFeed == std::string_view::npos ? std::string_view{} : bytes.substr(firstFeed + 1);
    EachLine(body, [&](const char* from, const char* to) __attribute__((always_inline)) {
        if (to > from && to[-1] == '\r') --to;
        if (to > from && *from == ',' && !pointsWithoutBoss) {
            putPlain(from, from + 1, to);
        } else {
            other(from, to);
        }
    });
    // Most of a list is in order already (the nodes of a net): only the
    // runs out of order cost a sort.
    SortEntries(entries);
    for (std::size_t i = 1; i < entries.size(); ++i) {
        if (entries[i].Key != entries[i - 1].Key) continue;
        // (Lines are told by their line feeds, as the scan counts them.)
        auto lineOf = [&](const IssueEntry& e) {
            return static_cast<std::uint32_t>(CountLineFeeds(bytes.data(), e.Line.data()) + 1);
        };
        std::uint32_t a = std::min(lineOf(entries[i - 1]), lineOf(entries[i]));
        std::uint32_t b = std::max(lineOf(entries[i - 1]), lineOf(entries[i]));
        problem = "duplicate address " + FormatAddress(KeyAddress(entries[i].Key)) + " (lines " + std::to_string(a) +
                  " and " + std::to_string(b) + ")";
        entries.clear();
        return false;
    }
    return true;
}

// --- the index ------------------------------------------------------------------

namespace {
// An issue's bytes: the file's mapping, or the list read out of a packed file.
struct IssueBytes {
    MappedFile Plain;
    NodediffFile Packed;
    std::shared_ptr<const MappedFile> Compiled;   // the compile's mapping of the very file
    std::string_view Bytes;
    void Close() {
        Plain.Close();
        Compiled.reset();
        Packed.File.Close();
        std::string().swap(Packed.Member);
        Bytes = {};
    }
};

bool LoadIssue(const std::string& path, IssueBytes& issue, std::string& problem) {
    issue.Bytes = {};
    if (!issue.Plain.Open(path, problem)) return false;
    if (!IsPackedNodelist(issue.Plain.Bytes())) {
        issue.Bytes = issue.Plain.Bytes();
        return true;
    }
    issue.Plain.Close();
    if (!ReadPackedNodelist(path, issue.Packed, problem)) return false;
    issue.Bytes = issue.Packed.Bytes;
    return true;
}

std::string FirstLineOf(std::string_view bytes) {
    return std::string(bytes.substr(0, std::min(bytes.find_first_of("\r\n\x1A"), FirstLineLimit)));
}

// A first line that means to be an issue's header: a comment that names
// a day number.
bool LooksLikeHeader(std::string_view line) {
    if (!line.starts_with(';')) return false;
    std::string lower(line);
    for (char& ch : lower)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return lower.find("day number") != std::string::npos;
}

std::string FiveDigits(std::uint16_t value) {
    std::string digits = std::to_string(value);
    return std::string(5 - digits.size(), '0') + digits;
}

// The files a NODELIST line names: every file its wildcard matches (not a
// temporary one), or the one file it names.
std::vector<std::string> FilesOfSpec(std::string_view spec) {
    std::vector<std::string> out;
    if (spec.find_first_of("?*") == std::string_view::npos) {
        if (PlatformIsRegularFile(std::string(spec))) out.emplace_back(spec);
        return out;
    }
    std::string dir = DirectoryPart(spec);
    for (const DirEntry& e : FindFiles(spec))
        if (!IsListTemporaryName(e.name)) out.push_back(dir + e.name);
    return out;
}

// The history as it stands, mapped, and its directory.
struct OldHistory {
    MappedFile File;
    HistoryDirectory Directory;
    bool Valid = false;
    std::string_view Bytes() const { return File.Bytes(); }
};

const HistoryNetwork* OldNetwork(const OldHistory& old, std::string_view spec) {
    for (const HistoryNetwork& n : old.Directory.Networks)
        if (n.Spec == spec) return &n;
    return nullptr;
}

std::uint64_t EventBytes(const HistoryIssue& issue) { return issue.EventsEnd - issue.EventsBegin; }

// The file being written, through a buffer: a new one under a temporary
// name, or the history in place, added to at its end (cut back to that
// end if the update does not finish). Write errors are fatal, as the
// index's are.
struct HistoryWriter {
    int Handle = -1;
    std::string TempName;     // a new file: its name until it is complete
    bool InPlace = false;
    bool Finished = false;
    std::uint64_t Start = 0;  // in place: the end of the bytes in use before
    std::string Buffer;
    std::uint64_t Offset = 0;   // of the next byte
    ~HistoryWriter() {
        if (Handle >= 0) {
            if (InPlace && !Finished) (void)PlatformTruncate(Handle, static_cast<std::int64_t>(Start));
            (void)PlatformClose(Handle);
        }
        if (!TempName.empty()) RemoveTemporaryFile(TempName);
    }
    void Flush() {
        if (Buffer.empty()) return;
        if (!PlatformWriteAllAt(Handle, Buffer.data(), Buffer.size(), static_cast<std::int64_t>(Offset - Buffer.size())))
            RuntimeError(101, "write orblex.his");
        Buffer.clear();
    }
    void Put(std::string_view bytes) {
        Buffer += bytes;
        Offset += bytes.size();
        if (Buffer.size() >= (1u << 20)) Flush();
    }
    // Bytes written as they are, not through the buffer.
    void PutLarge(std::string_view bytes) {
        Flush();
        if (!PlatformWriteAllAt(Handle, bytes.data(), bytes.size(), static_cast<std::int64_t>(Offset)))
            RuntimeError(101, "write orblex.his");
        Offset += bytes.size();
    }
    void PutEvent(const HistoryEventRecord& e) {
        std::size_t before = Buffer.size();
        AppendHistoryEvent(Buffer, e);
        Offset += Buffer.size() - before;
        if (Buffer.size() >= (1u << 20)) Flush();
    }
};

// A network's state table or patch as written: its rows, HistoryStateSize
// bytes each.
using StateTable = std::vector<char, HugePageAllocator<char>>;

// A network's state as an update leaves it: its table written anew or
// kept where it is, and its patch the same.
struct NetworkState {
    StateTable Table, Patch;
    bool KeepTable = false, KeepPatch = false;
};

// The bytes of a network's table and patch.
std::uint64_t StateBytes(const HistoryNetwork& n) {
    return (static_cast<std::uint64_t>(n.StateCount) + n.PatchCount) * HistoryStateSize;
}

void AppendStateRow(StateTable& rows, const HistoryState& s) {
    std::size_t at = rows.size();
    rows.resize(at + HistoryStateSize);
    PutHistoryStateRow(rows.data() + at, s);
}

// One address in the history being written, after the issue last taken.
struct StateEntry {
    std::uint64_t Key = 0;
    std::uint64_t Last = 0;   // its last event
    std::uint64_t Hash = 0;   // HistoryLineHash of its line in that issue; 0: not listed there
    // Its line there, or empty when the state came from the table: then
    // the line of its last event in the history before the update, a line
    // that tells the same entry.
    std::string_view Line;
    bool Present() const { return Hash != 0; }
};

// The line of a listed address in the state: its own, or its last event's
// in the history before the update.
std::string_view StateLine(std::string_view oldBytes, const StateEntry& s) {
    if (!s.Line.empty()) return s.Line;
    HistoryEventRecord event;
    return ReadHistoryEvent(oldBytes, s.Last, event) ? event.Line : std::string_view{};
}

// The state before an issue, address by address in the order of their
// keys: a state in memory, or the state table of the history before the
// update as it stands (its lines left in their events).
struct StateInMemory {
    const std::vector<StateEntry>& State;
    std::size_t At = 0;
    bool Next(StateEntry& s) {
        if (At == State.size()) return false;
        s = State[At++];
        return true;
    }
};
struct StateInFile {
    HistoryStateWalk Walk;
    bool Next(StateEntry& s) {
        HistoryState state;
        if (!Walk.Next(state)) return false;
        s = {state.Key, state.Last, state.Hash, {}};
        return true;
    }
};

StateTable EncodeStateTable(const std::vector<StateEntry>& state) {
    StateTable table(state.size() * HistoryStateSize);
    char* row = table.data();
    for (const StateEntry& s : state) {
        PutHistoryStateRow(row, {s.Key, s.Last, s.Hash});
        row += HistoryStateSize;
    }
    return table;
}

// Writes the events that take the state before (`before`) to the issue's
// entries (sorted by key), and gives each address's state after it to
// `after`, in the order of the keys. A line of the same hash as the
// state's is the same line: no event, nothing compared. `oldBytes` is the
// history before the update, for the lines the state does not hold.
template <typename Before, typename After>
void MergeIssue(HistoryWriter& out, Before& before, const IssueEntryList& entries, std::uint32_t serial,
                std::string_view oldBytes, After&& after) {
    auto write = [&](std::uint64_t key, std::uint64_t previous, HistoryChange change, std::string_view line) {
        std::uint64_t at = out.Offset;
        out.PutEvent({key, previous, serial, change, line});
        return at;
    };
    StateEntry s;
    bool have = before.Next(s);
    std::size_t j = 0;
    while (have || j < entries.size()) {
        if (j == entries.size() || (have && s.Key < entries[j].Key)) {
            if (s.Present()) {
                s.Last = write(s.Key, s.Last, HistoryChange::Removed, {});
                s.Hash = 0;
                s.Line = {};
            }
            after(s);
            have = before.Next(s);
        } else if (!have || entries[j].Key < s.Key) {
            const IssueEntry& e = entries[j++];
            after(StateEntry{e.Key, write(e.Key, 0, HistoryChange::Listed, e.Line), e.Hash, e.Line});
        } else {
            const IssueEntry& e = entries[j++];
            if (!s.Present()) {
                s.Last = write(s.Key, s.Last, HistoryChange::Relisted, e.Line);
            } else if (s.Hash != e.Hash && EntriesDiffer(StateLine(oldBytes, s), e.Line)) {
                s.Last = write(s.Key, s.Last, HistoryChange::Changed, e.Line);
            }
            s.Hash = e.Hash;
            s.Line = e.Line;
            after(s);
            have = before.Next(s);
        }
    }
}

// The same with the state in memory, made that issue's.
void TakeIssue(HistoryWriter& out, std::vector<StateEntry>& state, const IssueEntryList& entries,
               std::uint32_t serial, std::string_view oldBytes) {
    std::vector<StateEntry> next;
    next.reserve(std::max(state.size(), entries.size()) + 16);
    StateInMemory before{state};
    MergeIssue(out, before, entries, serial, oldBytes, [&](const StateEntry& s) { next.push_back(s); });
    state.swap(next);
}

// The same from the state table and patch of the network's newest held
// issue: the last issue an update takes for a network holds no state in
// memory. The rows that differ from the table's go to a new patch, the
// table staying where it is; past an eighth of the table, the table is
// written anew instead, with no patch.
void TakeIssueFromTable(HistoryWriter& out, std::string_view oldBytes, const HistoryNetwork& network,
                        const IssueEntryList& entries, std::uint32_t serial, NetworkState& written) {
    StateInFile before{HistoryStateWalk(oldBytes, network)};
    MergeIssue(out, before, entries, serial, oldBytes, [&](const StateEntry& s) {
        const HistoryStateWalk& w = before.Walk;
        if (w.HasTableRow && w.TableRow.Key == s.Key && w.TableRow.Last == s.Last && w.TableRow.Hash == s.Hash)
            return;
        AppendStateRow(written.Patch, {s.Key, s.Last, s.Hash});
    });
    std::size_t patchRows = written.Patch.size() / HistoryStateSize;
    if (patchRows * 8 <= network.StateCount) {
        written.KeepTable = true;
        return;
    }
    HistoryStateRows table = HistoryStateTable(oldBytes, network);
    written.Table.resize((table.Count + patchRows) * HistoryStateSize);
    char* row = written.Table.data();
    HistoryStateWalk all(table, HistoryStateRows{written.Patch.data(), patchRows});
    for (HistoryState state; all.Next(state); row += HistoryStateSize) PutHistoryStateRow(row, state);
    written.Table.resize(static_cast<std::size_t>(row - written.Table.data()));
    written.Patch.clear();
}

// The network's state after its newest held issue, from its state table
// and patch alone: the lines stay in their events until one is needed.
std::vector<StateEntry> LoadState(std::string_view bytes, const HistoryNetwork& n) {
    std::vector<StateEntry> state;
    state.reserve(static_cast<std::size_t>(n.StateCount) + n.PatchCount);
    StateInFile table{HistoryStateWalk(bytes, n)};
    for (StateEntry s; table.Next(s);) state.push_back(s);
    return state;
}

// The network's state after its held issue of the serial: each address's
// newest event of that issue or before (an address that had none then is
// not in it).
std::vector<StateEntry> StateAt(std::string_view bytes, const HistoryNetwork& n, std::uint32_t serial) {
    std::vector<StateEntry> state;
    state.reserve(static_cast<std::size_t>(n.StateCount) + n.PatchCount);
    HistoryStateWalk walk(bytes, n);
    for (HistoryState row; walk.Next(row);) {
        StateEntry e;
        e.Key = row.Key;
        HistoryEventRecord event;
        e.Last = EventAtOrBefore(bytes, row.Last, serial, event);
        if (e.Last == 0) continue;
        if (event.Change != HistoryChange::Removed) {
            e.Hash = HistoryLineHash(event.Line);
            e.Line = event.Line;
        }
        state.push_back(e);
    }
    return state;
}

// The entries a state holds, sorted as it is (`bytes`: the history the
// state was read from).
IssueEntryList PresentEntries(std::string_view bytes, const std::vector<StateEntry>& state) {
    IssueEntryList out;
    out.reserve(state.size());
    for (const StateEntry& s : state)
        if (s.Present()) out.push_back({s.Key, StateLine(bytes, s), s.Hash});
    return out;
}

// The entries of an issue from those of the held issue before it and its
// events (in the order of their keys, as TakeIssue writes them).
void ApplyIssueEvents(std::string_view bytes, const HistoryIssue& issue, IssueEntryList& entries) {
    IssueEntryList next;
    next.reserve(entries.size() + 16);
    std::size_t i = 0;
    for (std::uint64_t at = issue.EventsBegin; at < issue.EventsEnd;) {
        HistoryEventRecord e;
        if (!ReadHistoryEvent(bytes, at, e)) break;
        at += HistoryEventHead + e.Line.size();
        while (i < entries.size() && entries[i].Key < e.Key) next.push_back(entries[i++]);
        if (i < entries.size() && entries[i].Key == e.Key) ++i;
        if (e.Change != HistoryChange::Removed) next.push_back({e.Key, e.Line, HistoryLineHash(e.Line)});
    }
    while (i < entries.size()) next.push_back(entries[i++]);
    entries.swap(next);
}

// The state tables and patches not kept, the directory, the trailer and
// the header of the history written; the directory's offsets of the
// tables and patches set on the way.
void FinishHistory(HistoryWriter& out, HistoryDirectory& directory, const std::vector<NetworkState>& states) {
    auto put = [&](const StateTable& rows, std::uint64_t& begin, std::uint32_t& count) {
        begin = out.Offset;
        count = static_cast<std::uint32_t>(rows.size() / HistoryStateSize);
        std::string_view bytes(rows.data(), rows.size());
        if (bytes.size() < (1u << 16)) {
            out.Put(bytes);
        } else {
            out.PutLarge(bytes);
        }
    };
    for (std::size_t n = 0; n < states.size(); ++n) {
        HistoryNetwork& network = directory.Networks[n];
        if (!states[n].KeepTable) put(states[n].Table, network.StateBegin, network.StateCount);
        if (!states[n].KeepPatch) put(states[n].Patch, network.PatchBegin, network.PatchCount);
    }
    std::uint64_t directoryAt = out.Offset;
    out.Put(EncodeHistoryDirectory(directory));
    std::string trailer;
    for (int i = 0; i < 8; ++i) trailer += static_cast<char>(directoryAt >> (8 * i));
    trailer += HistoryEndMagic;
    out.Put(trailer);
    out.Flush();
    // The header last: until it is written, the history is the one before.
    std::string header = EncodeHistoryHeader(directoryAt, out.Offset);
    if (!PlatformWriteAllAt(out.Handle, header.data(), header.size(), 0)) RuntimeError(101, "write orblex.his");
    directory.DirectoryAt = directoryAt;
    directory.End = out.Offset;
}

// Makes a new file under a temporary name, its header to come; false with
// the reason when it cannot be made.
bool StartNewHistory(const std::string& name, HistoryWriter& out, std::string& problem) {
    out.Handle = CreateTemporaryFile(name, out.TempName);
    if (out.Handle < 0) {
        problem = PlatformErrorText();
        return false;
    }
    out.Put(std::string(HistoryHeaderSize, '\0'));
    return true;
}

// Closes the writer's file; a new one takes the history's name. False with
// the reason when it cannot.
bool CloseHistory(const std::string& name, HistoryWriter& out, std::string& problem) {
    int handle = out.Handle;
    out.Handle = -1;
    out.Finished = true;
    if (!PlatformClose(handle)) RuntimeError(103, "close orblex.his");
    if (out.TempName.empty()) return true;
    if (!PlatformRename(out.TempName, name)) {
        problem = PlatformErrorText();
        return false;
    }
    ForgetTemporaryFile(out.TempName);
    out.TempName.clear();
    return true;
}

// A file of the network as this compile finds it.
struct Candidate {
    HistoryIssue Info;
    FileIdentity Identity;
    std::string FileStart;   // its first line as a file (a packed one's bytes), to tell a change
    bool Read = false;       // new or changed: read now
    const HistoryIssue* Old = nullptr;   // the same file, unchanged, in the old history
};

// The old issues after the point where the history is written anew,
// replayed from their events: each one's entries without reading its file.
struct Replay {
    std::string_view Bytes;
    std::vector<const HistoryIssue*> Issues;   // the old held issues
    std::size_t Next = 0;                      // the first not applied yet
    IssueEntryList Entries;           // the entries after those applied
    bool FirstGiven = false;                   // Entries are the first issue's already
    const IssueEntryList& EntriesOf(std::size_t issue) {
        for (; Next <= issue; ++Next)
            if (Next > 0 || !FirstGiven) ApplyIssueEvents(Bytes, *Issues[Next], Entries);
        return Entries;
    }
};

// The files the NODELIST line matches, each with what the old history knew
// of it, read for its first line where it is new or changed; the issues
// first, oldest first.
std::vector<Candidate> FindCandidates(const ConfigState& config, std::uint8_t position, const HistoryNetwork* before) {
    const std::string& spec = config.NodelistConfig.NodelistSpecs[position];
    std::vector<Candidate> files;
    for (const std::string& path : FilesOfSpec(spec)) {
        Candidate c;
        c.Identity = PlatformFileIdentity(path);
        c.Info.Path = path;
        c.Info.Size = c.Identity.Size;
        c.Info.Modified = c.Identity.Modified;
        c.FileStart = FirstLineOfFile(path);
        if (before) {
            for (const HistoryIssue& i : before->Issues) {
                if (i.Path == path && i.Size == c.Identity.Size && i.Modified == c.Identity.Modified) {
                    c.Old = &i;
                    break;
                }
            }
        }
        // An issue left unread by history=<n> is looked at again (n may
        // have grown).
        if (c.Old && !c.Old->Held && c.Old->Reason.starts_with(CapReasonStart)) c.Old = nullptr;
        // The first line as a file is kept in FirstLine's place for a plain
        // file; a packed file keeps the list's own beside it.
        if (c.Old && (c.Old->FirstLine == c.FileStart || IsPackedNodelist(c.FileStart))) {
            c.Info = *c.Old;
        } else {
            c.Old = nullptr;
            c.Read = true;
            std::string problem;
            IssueBytes bytes;
            // A plain file's first line is the one read above; a packed
            // file's is its list's.
            bool plain = !c.FileStart.empty() && !IsPackedNodelist(c.FileStart);
            if (!plain && !LoadIssue(path, bytes, problem)) {
                c.Info.Reason = "cannot be read: " + problem;
            } else {
                c.Info.FirstLine = plain ? c.FileStart : FirstLineOf(bytes.Bytes);
                std::optional<std::uint32_t> order = IssueOrder(c.Info.FirstLine);
                NodelistHeader header = ParseNodelistHeader(c.Info.FirstLine);
                if (order) {
                    c.Info.Order = *order;
                    c.Info.Day = header.DayNumber.value_or(0);
                    c.Info.Date = IssueDateText(c.Info.FirstLine);
                    c.Info.Held = true;
                } else {
                    bool was = false;
                    if (before)
                        for (const HistoryIssue& i : before->Issues) was = was || (i.Path == path && i.Held);
                    if (was) {
                        c.Info.Reason = "no longer an issue: its first line names no date and day number";
                    } else if (LooksLikeHeader(c.Info.FirstLine)) {
                        c.Info.Reason = "damaged first line: it names no date and day number";
                    } else {
                        // Never an issue: a file beside the issues that the
                        // wildcard matches too, named apart from the issues
                        // left out.
                        c.Info.Reason = NotAnIssueReason;
                    }
                }
            }
        }
        c.Info.Serial = c.Old ? c.Old->Serial : 0;
        files.push_back(std::move(c));
    }
    std::stable_sort(files.begin(), files.end(), [](const Candidate& a, const Candidate& b) {
        if (a.Info.Held != b.Info.Held) return a.Info.Held;
        return a.Info.Order < b.Info.Order;
    });
    // history=<n>: only the newest n issues are read.
    std::size_t cap = config.NodelistConfig.Networks[position].HistoryIssues;
    std::size_t issues = 0;
    for (const Candidate& c : files) issues += c.Info.Held;
    for (std::size_t k = 0; cap > 0 && k + cap < issues; ++k) {
        files[k].Info.Held = false;
        files[k].Read = false;
        files[k].Old = nullptr;
        files[k].Info.Reason = std::string(CapReasonStart) + std::to_string(cap) + " (history=" +
                               std::to_string(cap) + ")";
        files[k].Info.EventsBegin = files[k].Info.EventsEnd = 0;
    }
    std::stable_partition(files.begin(), files.end(), [](const Candidate& c) { return c.Info.Held; });
    return files;
}

// Reads a new issue: its entries, its CRC checked unless the compile has
// just checked this very file. False with the reason it is left out.
bool ReadNewIssue(const ConfigState& config, std::uint8_t position, const std::vector<CheckedList>& checked,
                  Candidate& c, IssueBytes& bytes, IssueEntryList& entries, std::string& problem) {
    const CheckedList* compiled = nullptr;
    for (const CheckedList& list : checked)
        if (SameFileKept(list.Identity, c.Identity)) compiled = &list;
    if (compiled != nullptr && compiled->Bytes != nullptr && !IsPackedNodelist(compiled->Bytes->Bytes())) {
        bytes.Compiled = compiled->Bytes;   // read already: not mapped again
        bytes.Bytes = compiled->Bytes->Bytes();
    } else if (!LoadIssue(c.Info.Path, bytes, problem)) {
        problem = "cannot be read: " + problem;
        return false;
    }
    std::optional<std::uint16_t> given = ParseNodelistHeader(c.Info.FirstLine).Crc;
    bool verified = compiled != nullptr;
    if (given && !verified) {
        NodelistCrc check;
        // (The list ends at its Ctrl-Z, as the CRC does; taken in pieces, as
        // the compile takes it, so that a list with other line ends than CR
        // LF is made whole a piece at a time.)
        std::string_view body = BeforeCtrlZ(bytes.Bytes);
        constexpr std::size_t Piece = 64 * 1024;
        for (std::size_t at = 0; at < body.size(); at += Piece) TakeNodelistBytes(check, body.substr(at, Piece));
        std::uint16_t found = ContentsCrc(check);
        if (found != *given) {
            problem = "CRC mismatch: first line " + FiveDigits(*given) + ", contents " + FiveDigits(found);
            return false;
        }
    }
    return ReadIssueEntries(bytes.Bytes, ConfiguredZone(config.NodelistConfig, position), entries, problem);
}

void IndexNetwork(const ConfigState& config, std::uint8_t position, const std::vector<CheckedList>& checked,
                  const OldHistory& old, HistoryWriter& out, HistoryNetwork& network, NetworkState& written,
                  std::uint64_t& waste, HistoryOutcome& outcome) {
    const std::string& spec = config.NodelistConfig.NodelistSpecs[position];
    network.Position = position;
    network.Spec = spec;
    network.HistoryIssues = config.NodelistConfig.Networks[position].HistoryIssues;
    const HistoryNetwork* before = old.Valid ? OldNetwork(old, spec) : nullptr;
    std::vector<Candidate> files = FindCandidates(config, position, before);
    network.NextSerial = before ? before->NextSerial : 0;

    // The old held issues: those gone from the front (the oldest removed)
    // leave their events, which still give the entries the first issue
    // left has; those the same in the same order keep theirs; from the
    // first that differs on, the history is written anew.
    std::vector<const HistoryIssue*> oldHeld;
    if (before)
        for (const HistoryIssue& i : before->Issues)
            if (i.Held) oldHeld.push_back(&i);
    auto present = [&](const HistoryIssue* i) {
        for (const Candidate& c : files)
            if (c.Old == i && c.Info.Held) return true;
        return false;
    };
    std::size_t gone = 0;
    while (gone < oldHeld.size() && !present(oldHeld[gone])) ++gone;
    std::size_t kept = 0;
    while (gone + kept < oldHeld.size() && kept < files.size() && files[kept].Info.Held &&
           files[kept].Old == oldHeld[gone + kept])
        ++kept;
    // With none kept, the old issues that stay are replayed from the first.
    if (kept == 0) gone = 0;
    for (std::size_t k = 0; k < oldHeld.size(); ++k)
        if (k < gone || k >= gone + kept) waste += EventBytes(*oldHeld[k]);

    // Where all the old issues are kept, the state is the old state table
    // as it stands, read only as the next issue is taken.
    std::vector<StateEntry> state;
    bool stateInTable = kept > 0 && gone + kept == oldHeld.size();
    if (kept > 0 && !stateInTable) state = StateAt(old.Bytes(), *before, oldHeld[gone + kept - 1]->Serial);
    auto loadState = [&]() {
        if (stateInTable) state = LoadState(old.Bytes(), *before);
        stateInTable = false;
    };
    Replay replay{old.Bytes(), oldHeld, gone + kept, {}, false};
    bool replays = false;
    for (std::size_t k = kept; k < files.size(); ++k) replays = replays || (files[k].Info.Held && files[k].Old);
    if (replays && kept > 0) {
        loadState();
        replay.Entries = PresentEntries(old.Bytes(), state);
    }
    if (replays && kept == 0) {
        // The first old issue's entries, as its events and those of the
        // issues before it give them.
        replay.Entries = PresentEntries(old.Bytes(), StateAt(old.Bytes(), *before, oldHeld.front()->Serial));
        replay.FirstGiven = true;
    }

    bool tableWritten = false;
    // Two issues' bytes live at a time: the state views the one before.
    IssueBytes holders[2];
    int current = 0;
    IssueEntryList entries;
    for (std::size_t k = 0; k < files.size(); ++k) {
        Candidate& c = files[k];
        if (!c.Info.Held) {
            network.Issues.push_back(c.Info);
            if (c.Read && c.Info.Reason == NotAnIssueReason) {
                outcome.NotIssues.push_back({c.Info.Path, c.Info.Reason});
            } else if (c.Read) {
                outcome.LeftOut.push_back({c.Info.Path, c.Info.Reason});
            }
            continue;
        }
        if (k < kept) {
            network.Issues.push_back(c.Info);
            continue;
        }
        std::size_t oldIndex = NoIssueNumber;
        if (c.Old)
            for (std::size_t x = replay.Next; x < oldHeld.size(); ++x)
                if (oldHeld[x] == c.Old) oldIndex = x;
        const IssueEntryList* taken = &entries;
        if (oldIndex != NoIssueNumber) {
            taken = &replay.EntriesOf(oldIndex);
        } else {
            ++outcome.IssuesRead;
            std::string problem;
            if (!ReadNewIssue(config, position, checked, c, holders[current], entries, problem)) {
                holders[current].Close();
                c.Info.Held = false;
                c.Info.Reason = problem;
                c.Info.EventsBegin = c.Info.EventsEnd = 0;
                // The compile names a CRC mismatch of the issue it indexes.
                if (!problem.starts_with("CRC mismatch") || c.Info.Path != ResolveNodelist(config, position))
                    outcome.LeftOut.push_back({c.Info.Path, problem});
                network.Issues.push_back(c.Info);
                continue;
            }
            current ^= 1;
        }
        c.Info.Serial = network.NextSerial++;
        c.Info.EventsBegin = out.Offset;
        bool lastTaken = true;
        for (std::size_t later = k + 1; later < files.size(); ++later) lastTaken = lastTaken && !files[later].Info.Held;
        if (stateInTable && lastTaken) {
            // The one new issue after those kept: from the old table to
            // the new one, no state in memory.
            TakeIssueFromTable(out, old.Bytes(), *before, *taken, c.Info.Serial, written);
            stateInTable = false;
            tableWritten = true;
        } else {
            loadState();
            TakeIssue(out, state, *taken, c.Info.Serial, old.Bytes());
        }
        c.Info.EventsEnd = out.Offset;
        network.Issues.push_back(c.Info);
        // The issue before this one is no longer viewed.
        holders[current].Close();
    }
    // The left-out issues after the held ones.
    std::stable_partition(network.Issues.begin(), network.Issues.end(), [](const HistoryIssue& i) { return i.Held; });
    if (stateInTable) {
        // Nothing taken: the old table and patch as they are.
        written.KeepTable = written.KeepPatch = true;
    } else if (!tableWritten) {
        written.Table = EncodeStateTable(state);
    }
    // What is kept stays where it is; what is not goes unused.
    if (written.KeepTable) {
        network.StateBegin = before->StateBegin;
        network.StateCount = before->StateCount;
    }
    if (written.KeepPatch) {
        network.PatchBegin = before->PatchBegin;
        network.PatchCount = before->PatchCount;
    }
    if (before) {
        if (!written.KeepTable) waste += static_cast<std::uint64_t>(before->StateCount) * HistoryStateSize;
        if (!written.KeepPatch) waste += static_cast<std::uint64_t>(before->PatchCount) * HistoryStateSize;
    }
}

// Whether a history's directory describes the files every NODELIST line
// matches now: the same files, of the same size and time.
bool DescribesFilesNow(const ConfigState& config, const HistoryDirectory& directory) {
    if (directory.Networks.size() != config.NodelistConfig.NodelistCount) return false;
    for (unsigned p = 1; p <= config.NodelistConfig.NodelistCount; ++p) {
        const HistoryNetwork& n = directory.Networks[p - 1];
        if (n.Spec != config.NodelistConfig.NodelistSpecs[p]) return false;
        std::vector<std::string> files = FilesOfSpec(n.Spec);
        if (files.size() != n.Issues.size()) return false;
        std::unordered_map<std::string_view, const HistoryIssue*> known;
        for (const HistoryIssue& i : n.Issues) known[i.Path] = &i;
        for (const std::string& path : files) {
            FileIdentity id = PlatformFileIdentity(path);
            auto i = known.find(path);
            if (i == known.end() || i->second->Size != id.Size || i->second->Modified != id.Modified) return false;
        }
        // A changed history=<n> reads a different number of issues.
        if (n.HistoryIssues != config.NodelistConfig.Networks[p].HistoryIssues) return false;
    }
    return true;
}

// The history written anew from itself: each network's events from its
// first held issue on, each issue's entries replayed from the events, no
// issue's file read; nothing unused is left.
bool CompactHistory(const ConfigState& config, std::string& problem) {
    std::string name = HistoryFileName(config);
    OldHistory old;
    if (!OpenHistoryFile(name, old.File, old.Directory, problem)) return false;
    HistoryWriter out;
    if (!StartNewHistory(name, out, problem)) return false;
    HistoryDirectory directory;
    std::vector<NetworkState> tables;
    for (const HistoryNetwork& n : old.Directory.Networks) {
        HistoryNetwork network = n;
        std::vector<StateEntry> state;
        IssueEntryList entries;
        bool first = true;
        for (HistoryIssue& issue : network.Issues) {
            if (!issue.Held) continue;
            if (first) {
                entries = PresentEntries(old.Bytes(), StateAt(old.Bytes(), n, issue.Serial));
                first = false;
            } else {
                ApplyIssueEvents(old.Bytes(), issue, entries);
            }
            std::uint64_t begin = out.Offset;
            TakeIssue(out, state, entries, issue.Serial, old.Bytes());
            issue.EventsBegin = begin;
            issue.EventsEnd = out.Offset;
        }
        directory.Networks.push_back(std::move(network));
        tables.emplace_back().Table = EncodeStateTable(state);
    }
    FinishHistory(out, directory, tables);
    old.File.Close();
    return CloseHistory(name, out, problem);
}

// The update; with onlyWhenStale, none when the history describes the
// files as they are.
HistoryOutcome UpdateHistory(const ConfigState& config, const std::vector<CheckedList>& checked, bool onlyWhenStale) {
    HistoryOutcome outcome;
    std::string name = HistoryFileName(config);
    OldHistory old;
    std::string problem;
    old.Valid = OpenHistoryFile(name, old.File, old.Directory, problem);
    // (The history being read is the one the update would start from.)
    if (onlyWhenStale && old.Valid && DescribesFilesNow(config, old.Directory)) return outcome;
    (void)RemoveLeftoverTemporaries(config.ProgramDir, "orblex.his");
    HistoryWriter out;
    HistoryDirectory directory;
    if (old.Valid) {
        // Added to in place, after the bytes in use (what an update that
        // was stopped left past them goes first).
        out.Handle = PlatformOpenReadWrite(name);
        if (out.Handle >= 0 && PlatformTruncate(out.Handle, static_cast<std::int64_t>(old.Directory.End))) {
            out.InPlace = true;
            out.Start = out.Offset = old.Directory.End;
            // The directory before is replaced (and the tables and patches
            // not kept, as each network is taken).
            directory.Waste = old.Directory.Waste + (old.Directory.End - old.Directory.DirectoryAt);
        } else if (out.Handle >= 0) {
            (void)PlatformClose(out.Handle);
            out.Handle = -1;
        }
        if (!out.InPlace) old.Valid = false;
    }
    if (!out.InPlace && !StartNewHistory(name, out, outcome.CreateProblem)) return outcome;

    std::vector<NetworkState> tables;
    for (unsigned p = 1; p <= config.NodelistConfig.NodelistCount; ++p) {
        HistoryNetwork network;
        NetworkState state;
        IndexNetwork(config, static_cast<std::uint8_t>(p), checked, old, out, network, state, directory.Waste,
                     outcome);
        directory.Networks.push_back(std::move(network));
        tables.push_back(std::move(state));
    }
    // A network no longer configured leaves its events unused.
    for (const HistoryNetwork& n : old.Directory.Networks) {
        bool configured = false;
        for (const HistoryNetwork& m : directory.Networks) configured = configured || m.Spec == n.Spec;
        if (!configured) {
            for (const HistoryIssue& i : n.Issues) directory.Waste += EventBytes(i);
            directory.Waste += StateBytes(n);
        }
    }
    FinishHistory(out, directory, tables);
    old.File.Close();
    if (!CloseHistory(name, out, outcome.CreateProblem)) return outcome;
    outcome.Written = true;
    // Past half of the file unused: written anew.
    if (directory.Waste > directory.End / 2) {
        std::string why;
        outcome.Compacted = CompactHistory(config, why);
    }
    return outcome;
}
}  // namespace

HistoryOutcome UpdateHistoryIndex(const ConfigState& config, const std::vector<CheckedList>& checked) {
    return UpdateHistory(config, checked, false);
}

bool HistoryIsCurrent(const ConfigState& config) {
    MappedFile file;
    std::string problem;
    HistoryDirectory directory;
    return OpenHistoryFile(HistoryFileName(config), file, directory, problem) && DescribesFilesNow(config, directory);
}

HistoryOutcome UpdateHistoryLocked(const ConfigState& config, const std::vector<CheckedList>& checked) {
    FileLock lock;
    if (OpenFileLock(lock, config.ProgramDir + "orblex.lck") && !TryFileLock(lock)) {
        // A compile holds the lock: no waiting for it when the history is
        // current already.
        if (HistoryIsCurrent(config)) return {};
        (void)WaitFileLock(lock);
    }
    // Looked at once, under the lock, on the history the update reads.
    return UpdateHistory(config, checked, true);
}

}  // namespace orblex
