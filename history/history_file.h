// orblex.his: the history of each configured network, kept by the compile
// beside orblex.idx. Every issue a network's NODELIST wildcard matches is
// indexed once; what changed from one issue to the next is stored as
// events, each naming an address and holding the entry's new line, chained
// to the address's event before. A new issue's events are added at the
// end of the file; the header names the directory in force. The layout is
// written down in ARCHITECTURE.md ("orblex.his").
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include "nodelist/address.h"
#include "platform/mapped_file.h"

namespace orblex {

struct ConfigState;

// ProgramDir + "orblex.his".
std::string HistoryFileName(const ConfigState& config);

inline constexpr std::string_view HistoryMagic = "ORBLXHS5";   // the first 8 bytes
inline constexpr std::string_view HistoryEndMagic = "ORBLXEND"; // the last 8 bytes of the part in use
// The header: the magic, the directory's offset, the end of the bytes in
// use, and a check of the two.
inline constexpr std::size_t HistoryHeaderSize = 32;
inline constexpr std::size_t HistoryTrailerSize = 16;
inline constexpr std::size_t HistoryEventHead = 28;
inline constexpr std::size_t HistoryStateSize = 24;

enum class HistoryChange : std::uint8_t { Listed = 0, Changed = 1, Removed = 2, Relisted = 3 };
// "listed", "changed", "removed", "relisted".
std::string_view HistoryChangeWord(HistoryChange change);

// An address as one number that sorts as addresses do: zone, net, node,
// point, 16 bits each.
inline std::uint64_t AddressKey(const NodeAddress& a) {
    return static_cast<std::uint64_t>(a.zone) << 48 | static_cast<std::uint64_t>(a.net) << 32 |
           static_cast<std::uint64_t>(a.node) << 16 | a.point;
}
inline NodeAddress KeyAddress(std::uint64_t key) {
    NodeAddress a;
    a.zone = static_cast<std::uint16_t>(key >> 48);
    a.net = static_cast<std::uint16_t>(key >> 32);
    a.node = static_cast<std::uint16_t>(key >> 16);
    a.point = static_cast<std::uint16_t>(key);
    return a;
}

// One file a network's wildcard matched, as the last compile found it.
struct HistoryIssue {
    std::string Path;            // the file as found (directory and name)
    std::int64_t Size = 0;       // its size and modification time (ns): unchanged, it is not read again
    std::int64_t Modified = 0;
    std::string FirstLine;       // its first line (a packed file's: of the list in it)
    std::uint32_t Order = 0;     // IssueOrder of the first line (year * 1000 + day)
    std::string Date;            // YYYY-MM-DD from the first line
    std::uint16_t Day = 0;       // the day number
    bool Held = false;           // in the history; else left out for Reason
    std::string Reason;
    std::uint32_t Serial = 0;    // its number in the events (held issues: rising with the order)
    std::uint64_t EventsBegin = 0, EventsEnd = 0;   // its events (held issues)
};

// A configured network: its NODELIST path and its issues, the held ones
// oldest first, the left-out ones after them. The events of a held issue
// are what changed from the held issue before it; the first held issue's
// entries are, for each address, its newest event of that issue or before
// (the events of issues no longer held stay as long as they tell one).
struct HistoryNetwork {
    std::uint8_t Position = 0;   // its NODELIST line, 1 to 255
    std::string Spec;
    std::vector<HistoryIssue> Issues;
    std::uint16_t HistoryIssues = 0;   // its history=<n> when it was indexed
    std::uint32_t NextSerial = 0;   // the serial of the next issue taken
    // Its state after its newest held issue: a table of rows sorted by key
    // (key, last event, line hash), and a patch of rows sorted the same
    // way, each in place of the table's row of its key or beside them. A
    // new issue writes a new patch (the addresses whose state changed
    // since the table was written) and leaves the table where it is, until
    // the patch grows past an eighth of the table.
    std::uint64_t StateBegin = 0;
    std::uint32_t StateCount = 0;
    std::uint64_t PatchBegin = 0;
    std::uint32_t PatchCount = 0;
    std::size_t HeldCount() const;
};

struct HistoryDirectory {
    std::vector<HistoryNetwork> Networks;
    // Bytes of the file that no question reads any more, at most (events
    // of issues gone, tables and directories replaced): past half of the
    // file, it is written anew.
    std::uint64_t Waste = 0;
    std::uint64_t DirectoryAt = 0;   // where the directory and the end of the bytes in use are
    std::uint64_t End = 0;
};

// The directory of a history file's bytes; false when they are no
// complete history file (a missing, foreign or cut file: built anew).
bool DecodeHistoryDirectory(std::string_view bytes, HistoryDirectory& directory);
// The directory's bytes, to follow the events and the state tables.
std::string EncodeHistoryDirectory(const HistoryDirectory& directory);
// The header that names a directory and the end of the bytes in use.
std::string EncodeHistoryHeader(std::uint64_t directoryAt, std::uint64_t end);

// Maps the history file and decodes its directory; false with the reason
// when there is no history file that can be read. A file being added to
// at the same time is mapped again until its header and its directory
// agree.
bool OpenHistoryFile(const std::string& name, MappedFile& file, HistoryDirectory& directory, std::string& problem);

// An event as stored.
struct HistoryEventRecord {
    std::uint64_t Key = 0;
    std::uint64_t Previous = 0;   // the address's event before (0: none)
    std::uint32_t Serial = 0;     // the issue's serial in its network
    HistoryChange Change = HistoryChange::Listed;
    std::string_view Line;        // the entry's line after the change (empty when removed)
};
// The event at the offset; false when it is not inside the bytes.
bool ReadHistoryEvent(std::string_view bytes, std::uint64_t offset, HistoryEventRecord& event);
void AppendHistoryEvent(std::string& out, const HistoryEventRecord& event);
// One address's state: its last event and the hash of its line in the
// newest held issue (HistoryLineHash; 0 when it is not listed there).
struct HistoryState {
    std::uint64_t Key = 0;
    std::uint64_t Last = 0;
    std::uint64_t Hash = 0;
};
// Rows of a state table or patch: `count` rows of HistoryStateSize bytes.
struct HistoryStateRows {
    const char* Rows = nullptr;
    std::size_t Count = 0;
    HistoryState At(std::size_t index) const;   // (below)
};
// A network's table and patch, checked against the bytes (none when they
// are not inside them).
HistoryStateRows HistoryStateTable(std::string_view bytes, const HistoryNetwork& network);
HistoryStateRows HistoryStatePatch(std::string_view bytes, const HistoryNetwork& network);
// The states of a table and its patch in the order of their keys, a
// patch row in place of the table's row of its key. Rows that name no
// event are left out.
struct HistoryStateWalk {
    HistoryStateRows Table, Patch;
    std::size_t InTable = 0, InPatch = 0;
    // Of the state Next gave: the table's row of its key, when there is one.
    bool HasTableRow = false;
    HistoryState TableRow;
    HistoryStateWalk(HistoryStateRows table, HistoryStateRows patch) : Table(table), Patch(patch) {}
    HistoryStateWalk(std::string_view bytes, const HistoryNetwork& network)
        : Table(HistoryStateTable(bytes, network)), Patch(HistoryStatePatch(bytes, network)) {}
    bool Next(HistoryState& state);   // (below)
};
// The state of the address in the network; false when it has none.
bool FindHistoryState(std::string_view bytes, const HistoryNetwork& network, std::uint64_t key, HistoryState& state);
// A row as stored.
void PutHistoryStateRow(char* row, const HistoryState& state);

// The little-endian 64-bit number at p.
inline std::uint64_t HistoryWord(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return v;
}

inline HistoryState HistoryStateRows::At(std::size_t index) const {
    const char* row = Rows + index * HistoryStateSize;
    return {HistoryWord(row), HistoryWord(row + 8), HistoryWord(row + 16)};
}

inline bool HistoryStateWalk::Next(HistoryState& state) {
    for (;;) {
        if (InTable < Table.Count) {
            HistoryState t = Table.At(InTable);
            HasTableRow = true;
            TableRow = t;
            state = t;
            if (InPatch < Patch.Count) {
                HistoryState p = Patch.At(InPatch);
                if (p.Key <= t.Key) {
                    ++InPatch;
                    HasTableRow = p.Key == t.Key;
                    state = p;
                }
            }
            InTable += HasTableRow;
        } else if (InPatch < Patch.Count) {
            state = Patch.At(InPatch++);
            HasTableRow = false;
        } else {
            return false;
        }
        if (state.Last >= HistoryHeaderSize) return true;
    }
}

// A hash of an entry's line, never 0: the state table keeps it for each
// address, so that a new issue's unchanged line (most of them) is told
// without reading the line before or comparing its fields. XXH3's 64-bit
// hash (one 128-bit product per 16 bytes of a line up to 128 bytes), the
// same on every machine; compiled in here, so the program needs no
// library for it.
inline std::uint64_t HistoryLineHash(std::string_view line) {
    std::uint64_t h = XXH3_64bits(line.data(), line.size());
    return h == 0 ? 1 : h;
}
// The address's newest event of the issue of that serial or before,
// following its chain back from its last event: the offset (0 for none)
// and the event.
std::uint64_t EventAtOrBefore(std::string_view bytes, std::uint64_t last, std::uint32_t serial,
                              HistoryEventRecord& event);

}  // namespace orblex
