/*
 * Builds the list for one level of the browser: the zones, the regions and nets of a zone, or the
 * nodes of a net. The zone and net levels take one entry from each matching index record and read
 * that line from its nodelist for the names. The node level uses the index only to find where the
 * net begins, then reads the nodelist itself line by line. ScanZone and ScanNet hold the place
 * reached in the index and are shared by all three loaders, so one load has to end before the next
 * starts.
 */
#include "browser/loaders.h"

#include "compiler/address.h"
#include "compiler/resolve.h"
#include "driver/config.h"
#include "input/timer.h"
#include "screen/console.h"
#include "screen/primitives.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "text/case_map.h"
#include "text/strings.h"
#include "text/text_file.h"

// Each loader sets both to 0 once its index scan is open, so a place left by an earlier load
// cannot match before the first zone record is met.
std::uint16_t ScanZone = 0;
std::uint16_t ScanNet = 0;

namespace {
constexpr std::uint8_t NetLoaderSlot = 6;

const CharSet& Underscore() {
    static const CharSet set = MakeCharSet("_");
    return set;
}

// A file number the configuration knows; any other (0, or one above the
// configured count, as a damaged or foreign index may hold) names a
// nodelist that cannot be opened.
bool KnownNodelist(std::uint8_t fileNumber) {
    // File numbers count from 1, so with three nodelists configured 1 to 3 pass. The test comes
    // before ResolveNodelist, which is therefore not called with a number outside the
    // configuration.
    return fileNumber >= 1 && fileNumber <= NodelistConfig.NodelistCount;
}

bool OpenNodelist(TextFile& file, std::uint8_t fileNumber) {
    if (!KnownNodelist(fileNumber)) return false;
    AssignText(file, ResolveNodelist(fileNumber));
    return ResetText(file);
}

// Moves the scan context on by one handled record.
void UpdateContext(const IndexRecord& record) {
    // A zone record sets the net as well, because the zone's own line also begins the net of the
    // same number: after zone 2 the place is 2:2, and a following region 25 makes it 2:25.
    if (record.kind == IndexZone) {
        ScanZone = record.number;
        ScanNet = record.number;
    } else if (record.kind == IndexRegion || record.kind == IndexNet) {
        ScanNet = record.number;
    }
}

// Makes no check for room, so callers stop at EntryListSize. The entry is handed out as it stands,
// blank only because ClearEntryList ran before; fields a loader doesn't set rely on that.
BrowserEntry& AddEntry(EntryList& list) {
    ++list.Count;
    return list[list.Count];
}

// Expects the keyword in upper case, as LoadNodesOfNet passes it. An empty or unknown keyword
// counts as a plain node.
EntryKind NodeKind(std::string_view keyword) {
    if (keyword == "HUB") return KindHub;
    if (keyword == "PVT") return KindPvt;
    if (keyword == "HOLD") return KindHold;
    if (keyword == "DOWN") return KindDown;
    return KindNode;
}

// The keywords that end the nodes of the net being read. HUB is not among them, since a hub and
// the nodes after it still belong to the same net.
bool StartsNextPart(std::string_view keyword) {
    return keyword == "ZONE" || keyword == "REGION" || keyword == "HOST" || keyword == "BOSS";
}
}  // namespace

// Writes all EntryListSize entries whatever Count was, so Entries must already point to a block of
// that size.
void ClearEntryList(EntryList& list) {
    list.Count = 0;
    for (std::uint16_t i = 0; i < EntryListSize; ++i) list.Entries[i] = BrowserEntry{};
}

bool ReadNodelistLine(std::uint8_t fileNumber, std::int32_t offset, Text& line) {
    // Cleared first, so that the caller gets an empty line, not the previous one, when the file
    // can't be opened or the offset can't be reached.
    line.clear();
    TextFile file;
    if (!OpenNodelist(file, fileNumber)) return false;
    // A negative offset has no line; one past the end reads as the end.
    if (offset >= 0 && TextSeek(file, offset)) ReadLine(file, line);
    CloseText(file, "ReadNodelistLine");
    return true;
}

// Fields count from 1, the keyword being the first: "Hub,10,North_Hub,Town,Some_Sysop" gives the
// system name "North Hub" and the sysop name "Some Sysop".
void FillEntryNames(BrowserEntry& entry, std::string_view line) {
    BoundedText<33> sysop = CommaField(line, 5);
    BoundedText<28> system = CommaField(line, 3);
    entry.SysopName = ReplaceChars(sysop, Underscore(), ' ');
    entry.SystemName = ReplaceChars(system, Underscore(), ' ');
}

// Has to run after the caller has set Kind, which it replaces when the flag is there. A line
// without the flag leaves the entry untouched.
void ApplyBossFlag(BrowserEntry& entry, std::string_view line) {
    constexpr std::string_view Flag = ",UBOSS:";
    std::size_t at = line.find(Flag);
    if (at == std::string_view::npos) return;
    entry.Kind = KindBoss;
    // The address ends at the next comma or after 18 characters: ",UBOSS:2:280/464,CM" gives
    // "2:280/464", so BossNet is 280 and BossNode 464.
    std::string_view boss = line.substr(at + Flag.size(), 18);
    std::size_t comma = boss.find(',');
    if (comma != std::string_view::npos) boss = boss.substr(0, comma);
    NodeAddress address;
    ParseNodeAddress(boss, address);
    entry.BossNet = address.net;
    entry.BossNode = address.node;
    // A boss address that yields no net can't be followed, so the entry is shown as an ordinary
    // net.
    if (entry.BossNet == 0) entry.Kind = KindNet;
}

void ShowMessageBox(std::string_view text) {
    if (text.size() > Text::Capacity) text = text.substr(0, Text::Capacity);
    unsigned length = static_cast<unsigned>(text.size());
    unsigned lines = length / 70;
    unsigned width = length < 70 ? length : 70;
    // Half the text plus two columns of margin; the odd column of an odd width goes to the right
    // edge. With HalfScreenCols at 40, a text of 16 gives half 10 and a box from column 29 to 50.
    unsigned half = width / 2 + 2;
    unsigned middle = HalfScreenCols;
    OpenWindow(static_cast<std::uint8_t>(middle - half - 1), 9,
               static_cast<std::uint8_t>(middle + half + width % 2), static_cast<std::uint8_t>(13 + lines),
               NodelistConfig.WindowColour, NodelistConfig.WindowColour, 2, 1, 0, "");
    HideCursor();
    for (unsigned i = 0; i <= lines; ++i) {
        std::size_t from = 70 * i;
        // A length that is an exact multiple of 70 makes one pass too many: 140 characters give
        // lines = 2, and the third pass starts at 140 with nothing left to write.
        if (from < text.size()) WriteAt(3, static_cast<std::uint8_t>(i + 2), text.substr(from, 70));
    }
    MoveCursor(3, 2);
}

// If the index can't be opened the list keeps its former contents, as it is cleared only after
// that.
void LoadZones(EntryList& list, IndexScan& scan) {
    if (!OpenIndexScan(scan)) return;
    ClearEntryList(list);
    ScanZone = 0;
    ScanNet = 0;
    Text line;
    while (list.Count < EntryListSize && !scan.endFlag) {
        if (!NextIndexRecord(scan)) break;
        const IndexRecord& record = scan.current;
        UpdateContext(record);
        if (record.kind != IndexZone) continue;
        BrowserEntry& entry = AddEntry(list);
        entry.Kind = KindZone;
        entry.LineOffset = record.offset;
        entry.FileNumber = record.file;
        entry.Number = record.number;
        // A zone whose line can't be read stays in the list with blank names, so it can still be
        // chosen by number.
        if (ReadNodelistLine(record.file, record.offset, line)) FillEntryNames(entry, line);
    }
    CloseIndexScan(scan);
}

void LoadNetsOfZone(EntryList& list, IndexScan& scan, std::uint16_t zone, std::uint8_t fileNumber) {
    if (!OpenIndexScan(scan)) return;
    list.Count = 0;
    ScanZone = 0;
    ScanNet = 0;
    bool messageShown = false;
    StartTimer(NetLoaderSlot);
    ClearEntryList(list);
    Text line;
    while (list.Count < EntryListSize && !scan.endFlag) {
        if (!NextIndexRecord(scan)) break;
        if (!messageShown && ElapsedSeconds(NetLoaderSlot) < 1) {
            ShowMessageBox("Reading networks");
            messageShown = true;
        }
        const IndexRecord& record = scan.current;
        // 0 accepts every nodelist. Records of other files are dropped before UpdateContext, so a
        // zone line in another nodelist does not change the zone counted here.
        if (fileNumber != 0 && fileNumber != record.file) continue;
        if (record.kind == IndexZone) {
            UpdateContext(record);
            continue;
        }
        if (record.kind != IndexRegion && record.kind != IndexNet) continue;
        UpdateContext(record);
        if (ScanZone != zone) continue;
        BrowserEntry& entry = AddEntry(list);
        entry.Kind = record.kind == IndexRegion ? KindRegion : KindNet;
        entry.LineOffset = record.offset;
        entry.FileNumber = record.file;
        entry.Number = record.number;
        if (ReadNodelistLine(record.file, record.offset, line)) {
            FillEntryNames(entry, line);
            ApplyBossFlag(entry, line);
        }
    }
    // Only a box opened here may be closed; otherwise the window beneath would go.
    if (messageShown) CloseWindow();
    CloseIndexScan(scan);
}

void LoadNodesOfNet(EntryList& list, IndexScan& scan, std::uint16_t zone, std::uint16_t net, std::uint8_t fileNumber) {
    if (!OpenIndexScan(scan)) return;
    ClearEntryList(list);
    ScanZone = 0;
    ScanNet = 0;
    bool found = false;
    IndexRecord start;
    while (!scan.endFlag) {
        if (!NextIndexRecord(scan)) break;
        const IndexRecord& record = scan.current;
        UpdateContext(record);
        // Only a zone, region or net line can begin a net; a record of any
        // other kind (a damaged or foreign index) is never taken for one.
        if (record.kind > IndexNet) continue;
        // Tested after UpdateContext, so the first match is the record that begins the net.
        // Setting endFlag leaves the loop, and start is a copy because record only refers to the
        // scan's current record.
        if (ScanZone == zone && ScanNet == net && (fileNumber == 0 || fileNumber == record.file)) {
            found = true;
            start = record;
            scan.endFlag = true;
        }
    }
    CloseIndexScan(scan);
    if (!found) return;

    TextFile file;
    if (!OpenNodelist(file, start.file)) return;
    Text line;
    // The net's own line. An offset before the start of the file has no
    // line and nothing to read on from: the list holds only the net, with
    // blank names.
    bool positioned = start.offset >= 0 && TextSeek(file, start.offset);
    std::int32_t p = positioned ? TextPos(file) : start.offset;
    if (positioned) ReadLine(file, line);
    BrowserEntry& head = AddEntry(list);
    head.LineOffset = p;
    head.FileNumber = start.file;
    // The net's own line is listed first, as node 0.
    head.Number = 0;
    head.Kind = start.kind == IndexRegion ? KindRegion : KindNet;
    ApplyBossFlag(head, line);
    FillEntryNames(head, line);

    while (positioned) {
        // Taken before the line is read, so that LineOffset points to the start of the line and
        // ReadNodelistLine can find it again.
        p = TextPos(file);
        ReadLine(file, line);
        BoundedText<20> keyword = UpcaseString(CommaField(line, 1));
        if (StartsNextPart(keyword.view())) break;
        if (!line.empty() && line[0] != ';') {
            BrowserEntry& entry = AddEntry(list);
            entry.Kind = NodeKind(keyword.view());
            entry.LineOffset = p;
            entry.FileNumber = start.file;
            entry.Number = static_cast<std::uint16_t>(StrToNum(CommaField(line, 2)));
            FillEntryNames(entry, line);
        }
        // Checked after the line is handled, so a last line that reaches the end of the file is
        // still listed. The net itself counts too, leaving room for 799 nodes.
        if (list.Count >= EntryListSize || TextEof(file)) break;
    }
    CloseText(file, "LoadNodesOfNet");
}
