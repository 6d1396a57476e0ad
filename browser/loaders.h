// Loading one level of the hierarchy into the entry list: all zones, the
// regions and nets of one zone, or the nodes of one net. Each line is read
// from its nodelist at the offset that the index (or the node scan) gives.
#pragma once

#include <cstdint>
#include <string_view>

#include "browser/index_scan.h"
#include "text/bounded_text.h"

enum EntryKind : std::uint8_t {
    KindNode = 0, KindZone = 1, KindRegion = 2, KindNet = 3, KindHub = 4,
    KindPvt = 5, KindHold = 6, KindDown = 7, KindBoss = 8,
};

struct BrowserEntry {
    std::uint16_t Number = 0;
    BoundedText<33> SysopName;
    BoundedText<28> SystemName;
    std::int32_t LineOffset = 0;
    std::uint8_t FileNumber = 0;
    std::uint8_t Kind = KindNode;
    std::uint16_t BossNet = 0;
    std::uint16_t BossNode = 0;
};

constexpr std::uint16_t EntryListSize = 800;
// The list's heap block as the memory budget counts it.
constexpr std::size_t EntryListBytes = 60000;

struct EntryList {
    BrowserEntry* Entries = nullptr;   // 800 entries, numbered 1..800 as Entries[0..799]
    std::uint16_t Count = 0;
    BrowserEntry& operator[](std::uint16_t number) { return Entries[number - 1]; }   // 1-based
};

// Scan context of a pass over the index.
extern std::uint16_t ScanZone;
extern std::uint16_t ScanNet;

void LoadZones(EntryList& list, IndexScan& scan);
void LoadNetsOfZone(EntryList& list, IndexScan& scan, std::uint16_t zone, std::uint8_t fileNumber);
void LoadNodesOfNet(EntryList& list, IndexScan& scan, std::uint16_t zone, std::uint16_t net, std::uint8_t fileNumber);
// The line at the offset of a configured nodelist (1 to NodelistCount).
// False when the nodelist cannot be opened; an offset before the start or
// past the end of the file reads as an empty line.
bool ReadNodelistLine(std::uint8_t fileNumber, std::int32_t offset, Text& line);
void FillEntryNames(BrowserEntry& entry, std::string_view line);
void ApplyBossFlag(BrowserEntry& entry, std::string_view line);
// Opens a centred box with the text and leaves it open; the caller closes
// it with CloseWindow.
void ShowMessageBox(std::string_view text);
// Count := 0 and every entry zero-filled.
void ClearEntryList(EntryList& list);
