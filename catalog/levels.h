// Loading one level of the hierarchy into the entry list: all zones, the
// regions and nets of one zone, or the nodes of one net. Each line is read
// from its nodelist at the offset that the index (or the node scan) gives,
// through one buffered reader per nodelist and load, and a zone, region or
// net line is taken only when it is the line its record names.
//
// The scan context starts each nodelist at the zone its NODELIST line
// gives (zone=), zone 0 without one: regions and nets that a nodelist
// lists before its first zone (FidoNet before 1987, a regional segment, a
// pointlist's Boss lines) are the nets of that zone, reached through one
// entry of that zone per such nodelist at the zone level, named after its
// file.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/index_scan.h"
#include "catalog/kinds.h"
#include "nodelist/config.h"
#include "platform/code_pages.h"
#include "platform/mapped_file.h"
#include "text/bounded_text.h"

namespace orblex {

struct ConfigState;

// What an entry keeps of its line's names: what a level needs to list and
// sort its entries (a wide row reads the rest from the line, see
// catalog/details ReadEntryColumns, so that a level of many nodes loads
// as fast as ever). The capacities are the names' columns on an 80-column
// screen.
using SysopText = BoundedText<33>;
using SystemText = BoundedText<28>;

// A name field as an entry keeps it: cut to the text's width, "_" as
// blanks, in one pass.
template <std::size_t N>
void AssignBlankedName(BoundedText<N>& name, std::string_view field) {
    const std::size_t n = std::min(field.size(), N);
    name.len = static_cast<std::uint8_t>(n);
    for (std::size_t i = 0; i < n; ++i) name.chars[i] = field[i] == '_' ? ' ' : field[i];
}

struct BrowserEntry {
    std::int32_t LineOffset = 0;
    std::uint16_t Number = 0;
    std::uint16_t BossNet = 0;
    std::uint16_t BossNode = 0;
    // The zone of the boss address, 0 when the address leaves it out (the
    // zone of the level then holds). A pointlist has no zone lines: its
    // Boss lines are the nets of its configured zone (zone 0 without
    // one), and a Boss line's own zone, when it gives one, gives the
    // points their addresses.
    std::uint16_t BossZone = 0;
    std::uint8_t FileNumber = 0;
    EntryKind Kind = EntryKind::Node;
    // The line at the offset is not the one the index record names: the
    // names stay blank and the details are not shown from it.
    bool LineMismatch = false;
    SysopText SysopName;
    SystemText SystemName;
    // The code page the names are in, a byte for each character
    // (ScreenFormOfLine): the list's own, or the one a UTF-8 line was put
    // in.
    CodePage Page = CodePage::Cp437;
};

// The list block that the memory budget counts: the 800 entries of 75
// bytes a level once had room for. A level now holds every entry; the
// entries live beside the block, in storage of the level's own size.
constexpr std::uint16_t EntryListSize = 800;
constexpr std::size_t EntryListBytes = 60000;

// One level: entries numbered 1 to Count. Reading or writing an entry past
// the end grows the storage with zero-filled entries, so entry 1 of an
// empty list reads as all zeros.
struct EntryList {
    std::vector<BrowserEntry> Entries;   // entry n is Entries[n - 1]
    std::uint32_t Count = 0;
    // A zone, region or net line read for this level was not the line its
    // index record names (another keyword or number): the index is out of
    // date, and that entry shows blank names.
    bool IndexMismatch = false;
    BrowserEntry& operator[](std::uint32_t number) {
        if (number == 0) number = 1;
        if (number > Entries.size()) Entries.resize(number);
        return Entries[number - 1];
    }
};

// The file byte of an index record: 1 to the most NODELIST lines.
constexpr std::uint8_t MaxFileNumber = MaxNodelists;

// The nodelists resolved in a browser session (see BeginNodelistSession).
struct NodelistSession {
    bool Active = false;
    bool Resolved[MaxFileNumber + 1] = {};
    std::string Names[MaxFileNumber + 1];
    // Each nodelist mapped once, when a wide row first reads a line of it
    // (SessionNodelistBytes); by file number, grown as needed.
    std::vector<MappedFile> Mapped;
    std::vector<bool> MapTried;
    // Each nodelist's first line, read once (SessionFirstLine).
    std::vector<std::optional<std::string>> FirstLines;
};

// The loaders' state; the member initialisers are the start state.
struct LoaderState {
    // Scan context of a pass over the index.
    std::uint16_t ScanZone = 0;
    std::uint16_t ScanNet = 0;
    // How many times the loaders and ReadNodelistLine have resolved a
    // nodelist (ResolveNodelist) since the program started.
    std::uint64_t NodelistResolutions = 0;
    NodelistSession Session;
};
extern LoaderState TheLoader;
inline LoaderState& Loader() { return TheLoader; }

// Every zone, in index order, and an entry of the nodelist's configured
// zone, zone 0 without one (its system name the nodelist's file name, no
// line of its own: offset -1), where a nodelist's first region or net
// comes before its first zone.
// Every loader reads the nodelists of the configuration it is given.
void LoadZones(const ConfigState& config, EntryList& list, IndexScan& scan);
// What a long load tells its caller: Begin with a line that says what is
// read, once the first record is in, and End when the load is over (only
// after a Begin). Either may be left unset.
struct LoadProgress {
    std::function<void(std::string_view)> Begin;
    std::function<void()> End;
};
// The regions and nets of the zone; file number 0 = of any nodelist.
void LoadNetsOfZone(const ConfigState& config, EntryList& list, IndexScan& scan, std::uint16_t zone,
                    std::uint8_t fileNumber, const LoadProgress& progress = {});
// The net's own line and its nodes. With a file number, only that
// nodelist's records count; with a line offset, the net whose record has
// that offset (a nodelist may list one net number twice).
void LoadNodesOfNet(const ConfigState& config, EntryList& list, IndexScan& scan, std::uint16_t zone, std::uint16_t net,
                    std::uint8_t fileNumber, std::optional<std::int32_t> lineOffset = std::nullopt);
// The line at the offset of a configured nodelist (1 to NodelistCount).
// False when the nodelist cannot be opened; an offset before the start or
// past the end of the file reads as an empty line.
bool ReadNodelistLine(const ConfigState& config, std::uint8_t fileNumber, std::int32_t offset, Text& line);
// The same line whole, whatever its length up to WholeLineLimit
// characters (a longer one, which no nodelist holds, is cut there and
// *whole, when given, says so).
constexpr std::size_t WholeLineLimit = 1 << 20;
bool ReadWholeNodelistLine(const ConfigState& config, std::uint8_t fileNumber, std::int32_t offset, std::string& line,
                           bool* whole = nullptr);
// Whether a line is the one an index record names: its keyword (Zone for
// a zone record, Region for a region record, Host, Zone or Boss for a net
// record) and the low 16 bits of its number; for a Boss line, the net of
// its address (which must have one).
bool LineMatchesRecord(std::string_view line, const IndexRecord& record);

// A browser session: from Begin to End each configured nodelist is
// resolved to its file once, when it is first read, so that every line of
// the session comes from the file the index was checked against (a new
// issue that arrives meanwhile is not read through the old offsets).
// Outside a session every load resolves anew. Begin again forgets the
// names (after a compile).
void BeginNodelistSession();
void EndNodelistSession();
// The bytes of a configured nodelist as the session maps it (mapped once,
// from the file SessionNodelistName names); empty when it cannot be read
// or no session runs.
std::string_view SessionNodelistBytes(const ConfigState& config, std::uint8_t fileNumber);
// The first line of a configured nodelist (its issue's header), read once a
// session from the file SessionNodelistName names; outside a session read
// anew. Empty when it cannot be read.
std::string SessionFirstLine(const ConfigState& config, std::uint8_t fileNumber);
// The file a configured nodelist resolves to, in the session when one runs.
std::string SessionNodelistName(const ConfigState& config, std::uint8_t fileNumber);

// The code page of the configured nodelist's lines that are not UTF-8
// (its network's character set; code page 437 when it names none).
CodePage NodelistPage(const ConfigState& config, std::uint8_t fileNumber);

// The sysop and system names, the location and the telephone of the line,
// each cut to what the entry keeps, in one byte a character: a UTF-8 line
// is put in a code page first (ScreenFormOfLine), any other is in `page`,
// the list's.
void FillEntryNames(BrowserEntry& entry, std::string_view line, CodePage page = CodePage::Cp437);
// Marks a boss: a line with the flag ",UBOSS:" and a boss address, or the
// Boss line of a pointlist (Boss,zone:net/node), whose points follow it.
// A Boss line names no system: its address stands in the system name.
void ApplyBossFlag(BrowserEntry& entry, std::string_view line);
// Count := 0, no entries held (the storage given back) and no mismatch.
void ClearEntryList(EntryList& list);

}  // namespace orblex
