// Finding entries of the configured nodelists: every entry whose names,
// telephone or flags hold a text, and the address of an entry from the
// index records around it. No terminal is needed; the browser and the
// command line use the same functions.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/filter.h"
#include "catalog/levels.h"
#include "nodelist/address.h"
#include "nodelist/node_line.h"
#include "text/line_numbers.h"

namespace orblex {

struct FoundEntry {
    NodeAddress Address;          // zone, net, node and point of the entry
    EntryKind Kind = EntryKind::Node;   // the kind the browser gives the line
    std::uint8_t FileNumber = 0;  // 1..255, the configured nodelist
    std::int32_t LineOffset = 0;  // byte offset of the line's first character
    std::uint32_t LineNumber = 0; // 1-based line number in that file
    std::string Line;             // the whole line, without its line end
    CodePage Page = CodePage::Cp437;   // its nodelist's code page (NodelistPage)
};

// The index records of orblex.idx, read whole in one pass; empty when the
// index cannot be read.
std::vector<IndexRecord> ReadIndexRecords(const ConfigState& config);

// A zone, region or net record of one nodelist with the zone and net its
// line begins (the scan context after the record: the nodelist's records
// before its first zone record are those of its configured zone, the
// NODELIST line's zone=, or of zone 0 without one).
struct ContextRecord {
    IndexRecord Record;
    std::uint16_t Zone = 0;
    std::uint16_t Net = 0;
    // Filled by ReadBossFlags: the record's line is a host line with a
    // boss flag, so the net's entries are the points of that boss.
    bool BossRead = false;
    bool Boss = false;
    std::uint16_t BossNet = 0;
    std::uint16_t BossNode = 0;
    // The zone of a pointlist's Boss line (0 when its address leaves it out):
    // the zone of its points, whatever zone the record stands in.
    std::uint16_t BossZone = 0;
};
// The zone of the record's entries: a Boss line's own zone when it gives
// one (the boss flags read), else the zone the record stands in.
inline std::uint16_t EntryZone(const ContextRecord& c) { return c.Boss && c.BossZone != 0 ? c.BossZone : c.Zone; }
// The zone, region and net records of the nodelist, in file order, each
// with its context; records of other kinds are left out. Those before the
// nodelist's first zone record stand in startZone.
std::vector<ContextRecord> RecordsOfNodelist(const std::vector<IndexRecord>& records, std::uint8_t fileNumber,
                                             std::uint16_t startZone);
// The same with the start zone the configuration gives the nodelist
// (ConfiguredZone).
std::vector<ContextRecord> RecordsOfNodelist(const ConfigState& config, const std::vector<IndexRecord>& records,
                                             std::uint8_t fileNumber);
// Reads the boss flag of a net record's line (of each record's) from the
// nodelist's bytes: a host line's ",UBOSS:" flag, or a pointlist's Boss
// line.
void ReadBossFlag(std::string_view bytes, ContextRecord& record);
void ReadBossFlags(std::string_view bytes, std::vector<ContextRecord>& records);
// The line that begins at the offset, without its line end (empty past
// the end of the bytes or at a Ctrl-Z).
std::string_view LineAt(std::string_view bytes, std::int32_t offset);

// Every entry of all configured nodelists whose system name, location,
// sysop, telephone or flags contain the text: UTF-8 when it is valid
// UTF-8 with bytes above 127 (the command line's), else bytes of code page
// 437 (the browser's input box). A line is read as the list wrote it: a
// UTF-8 line as UTF-8, any other in its nodelist's code page
// (NodelistPage). Letter case is ignored as FoldChar folds it in the set
// the line is read in (code page 437: the country case mapping,
// UpcaseChar), a "_" of the line counts as a blank, and a blank of the
// text matches "_" or " ". In file order,
// nodelist by nodelist. An empty text finds nothing. The address of each
// entry comes from the index records of its nodelist (the last zone and
// net record at or before the line).
std::vector<FoundEntry> FindEntries(const ConfigState& config, std::string_view text);
// The same, handing each entry to `found` as it is found (nothing is kept);
// `nodelist` is called before the entries of each nodelist with its number
// and the file it resolved to.
using FoundCallback = std::function<void(const FoundEntry&)>;
using NodelistCallback = std::function<void(std::uint8_t, const std::string&)>;
// With outOfDate given, the records of every nodelist are first checked
// against the lines at their offsets (the pages the search reads anyway);
// when one is not its record's line (a nodelist replaced under its index,
// its time stamp kept) *outOfDate is set and nothing is handed out.
void FindEntriesEach(const ConfigState& config, std::string_view text, const FoundCallback& found,
                     const NodelistCallback& nodelist = {}, bool* outOfDate = nullptr);
// The entries a filter selects (catalog/filter.h): every term holds. A
// Text term is held as FindEntries holds a text; sysop:, system: and
// location: the same in that one field; phone: the start of the telephone;
// flag: a whole flag or its name before ':'; zone: and net: the entry's
// address; kind: its kind's word (EntryKindName), letter case ignored. A
// filter without terms selects every entry.
std::vector<FoundEntry> FindEntries(const ConfigState& config, const EntryFilter& filter);
void FindEntriesEach(const ConfigState& config, const EntryFilter& filter, const FoundCallback& found,
                     const NodelistCallback& nodelist = {}, bool* outOfDate = nullptr);

// The same search over the bytes of one nodelist (configured as
// fileNumber), with the index records given; FindEntries calls it for each
// nodelist. The records are RecordsOfNodelist of that file; the boss flags
// of the nets with entries found are read into them on the way.
// The points of a Boss line that has no record (the compile could not
// index it) have no address and are not handed out; with records empty,
// only when fromIndex says they are the index's (which holds none of the
// file) rather than none at all.
void FindInNodelist(std::string_view bytes, std::string_view text, std::uint8_t fileNumber,
                    std::vector<ContextRecord>& records, const FoundCallback& found,
                    CodePage page = CodePage::Cp437, bool fromIndex = false);
void FindInNodelist(std::string_view bytes, const EntryFilter& filter, std::uint8_t fileNumber,
                    std::vector<ContextRecord>& records, const FoundCallback& found,
                    CodePage page = CodePage::Cp437, bool fromIndex = false);

// The same search with the nodelist cut into pieces of whole nets (at
// the offsets of its zone, region and net records), searched on several
// threads at once, each piece's entries written into a text of its own
// and the texts handed on in file order: what a search of the whole list
// finds, in its order, with its line numbers. `write` is called on any of
// the threads, several at once, for the entries of one piece with the
// fields of the entry's line (views into the bytes) and that piece's
// text; it must keep no state of its own (true: it wrote the entry).
// `sink` is called on the calling thread with each piece's text and the
// number of entries written into it, in file order; a piece whose bytes a
// Ctrl-Z ends is the last. A thread's exception is thrown again on the
// calling thread once every thread has ended; no thread outlives the call.
struct SearchSplit {
    // A piece holds its nets up to the first record at least this far
    // after its start (no cut is made inside a net).
    std::size_t PieceBytes = std::size_t{1} << 20;
    // A nodelist smaller than this is searched on the calling thread.
    std::size_t SmallList = std::size_t{8} << 20;
    // The most threads; 0: as many as the machine has cores.
    unsigned Threads = 0;
};
using PieceWriter = std::function<bool(const FoundEntry&, const NodeLineHead&, std::string&)>;
using PieceSink = std::function<void(std::string_view, std::size_t)>;
void FindInNodelistPieces(std::string_view bytes, const EntryFilter& filter, std::uint8_t fileNumber,
                          std::vector<ContextRecord>& records, const PieceWriter& write, const PieceSink& sink,
                          CodePage page = CodePage::Cp437, bool fromIndex = false, const SearchSplit& split = {});
// FindEntriesEach by pieces: `nodelist` before the pieces of each
// nodelist, on the calling thread.
void FindEntriesPieces(const ConfigState& config, const EntryFilter& filter, const PieceWriter& write,
                       const PieceSink& sink, const NodelistCallback& nodelist = {}, bool* outOfDate = nullptr,
                       const SearchSplit& split = {});

// Whether a line of a nodelist holds the text in a searched field, under
// the rules of FindEntries.
bool LineContainsText(std::string_view line, std::string_view text, CodePage page = CodePage::Cp437);

// The word of the entry's kind (KindWord): "Point" for an entry whose
// address has a point.
std::string_view EntryKindName(const FoundEntry& entry);
// The address and kind of the line at the offset, from the records of its
// nodelist (the last one at or before the line) and the line itself: a
// zone line is zone:zone/0, a region or net line zone:number/0, a node
// zone:net/number; the nets whose host line carries a boss flag hold the
// points of that boss (the records' boss flags read). False when the line
// is no entry (a comment, an empty line, a Boss line).
bool AddressOfLine(std::int32_t offset, std::string_view line,
                   const std::vector<ContextRecord>& records, NodeAddress& address, EntryKind& kind);
// zone:net/node, with ".point" when the point is not 0.
std::string FormatAddress(const NodeAddress& address);
// The same appended to a text, and written at the start of `out`
// (its length returned).
void AppendAddress(std::string& text, const NodeAddress& address);
inline constexpr std::size_t AddressCharsMost = 24;   // 65535:65535/65535.65535
std::size_t AddressChars(const NodeAddress& address, char (&out)[AddressCharsMost]);

}  // namespace orblex
