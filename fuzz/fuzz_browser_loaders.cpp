// The browser's level loaders on an arbitrary orblex.idx next to an
// arbitrary nodelist. The input is split in two: its first two bytes give
// the length of the index part, the rest is the nodelist. Nodelist 1 is
// that file, nodelist 2 is missing; every other file number in the index
// names no configured nodelist. The zone and net levels must equal what a
// plain model of the loaders gives; the node level must stay within its
// bounds; no window may stay open. Then the whole browser walks the same
// files (key loop, list view, detail rows): it must end on its keys and
// leave the screen as it found it.
#include <sys/stat.h>

#include <iterator>
#include <string>
#include <vector>

#include "browser/browser.h"
#include "catalog/index_scan.h"
#include "catalog/levels.h"
#include "compile_window/compile_window.h"
#include "compiler/compiler.h"
#include "fuzz/fuzz_support.h"
#include "input/keys.h"
#include "nodelist/config.h"
#include "nodelist/index_files.h"
#include "platform/keyboard.h"
#include "platform/video_memory.h"
#include "screen/windows.h"
#include "text/strings.h"

using namespace orblex;

namespace fuzz_browser_loaders {
struct Model {
    std::string_view nodelist;
    std::vector<IndexRecord> records;

    // The line at an offset of a nodelist, as the loaders should see it:
    // only nodelist 1 exists; an offset outside the file is an empty line.
    Text LineAt(std::uint8_t file, std::int32_t offset) const {
        if (file != 1 || offset < 0) return {};
        LineModel m{nodelist};
        m.pos = static_cast<std::size_t>(offset);
        return m.ReadLine();
    }

    // A zone, region or net entry: named from its line when the line is
    // the one the record names (its keyword and number); blank names, and
    // the list marked, when it is not.
    BrowserEntry Entry(const IndexRecord& r, EntryKind kind, bool& mismatch) const {
        BrowserEntry e;
        e.Number = r.number;
        e.LineOffset = r.offset;
        e.FileNumber = r.file;
        e.Kind = kind;
        if (r.file == 1) {
            Text line = LineAt(r.file, r.offset);
            if (!LineMatchesRecord(line.view(), r)) {
                mismatch = true;
            } else {
                FillEntryNames(e, line);
                if (kind != EntryKind::Zone) ApplyBossFlag(e, line);
            }
        }
        return e;
    }

    // Every zone, and one zone 0 entry for each nodelist whose regions or
    // nets come before its first zone, named after the nodelist's file.
    std::vector<BrowserEntry> Zones(bool& mismatch) const {
        std::vector<BrowserEntry> out;
        bool zoneSeen[256] = {}, zeroListed[256] = {};
        for (const IndexRecord& r : records) {
            if (r.kind == IndexKind::Region || r.kind == IndexKind::Net) {
                if (zoneSeen[r.file] || zeroListed[r.file]) continue;
                zeroListed[r.file] = true;
                BrowserEntry e;
                e.Kind = EntryKind::Zone;
                e.FileNumber = r.file;
                e.LineOffset = -1;
                if (r.file == 1) e.SystemName = "NODELIST.001";
                if (r.file == 2) e.SystemName = "MISSING.002";
                out.push_back(e);
            } else if (r.kind == IndexKind::Zone) {
                zoneSeen[r.file] = true;
                out.push_back(Entry(r, EntryKind::Zone, mismatch));
            }
        }
        return out;
    }

    // The context starts again at 0 with each change of nodelist.
    std::vector<BrowserEntry> NetsOfZone(std::uint16_t zone, std::uint8_t file, bool& mismatch) const {
        std::vector<BrowserEntry> out;
        std::uint16_t scanZone = 0;
        bool started = false;
        std::uint8_t lastFile = 0;
        for (const IndexRecord& r : records) {
            if (file != 0 && r.file != file) continue;
            if (r.kind > IndexKind::Net) continue;
            if (!started || r.file != lastFile) scanZone = 0;
            started = true;
            lastFile = r.file;
            if (r.kind == IndexKind::Zone) {
                scanZone = r.number;
            } else if (scanZone == zone) {
                out.push_back(Entry(r, r.kind == IndexKind::Region ? EntryKind::Region : EntryKind::Net, mismatch));
            }
        }
        return out;
    }
};

bool SameEntry(const BrowserEntry& a, const BrowserEntry& b) {
    return a.Number == b.Number && a.SysopName == b.SysopName && a.SystemName == b.SystemName &&
           a.LineOffset == b.LineOffset && a.FileNumber == b.FileNumber && a.Kind == b.Kind &&
           a.BossNet == b.BossNet && a.BossNode == b.BossNode;
}

bool IsZeroEntry(const BrowserEntry& e) {
    return e.Number == 0 && e.SysopName.empty() && e.SystemName.empty() && e.LineOffset == 0 &&
           e.FileNumber == 0 && e.Kind == EntryKind::Node && e.BossNet == 0 && e.BossNode == 0;
}

void CheckList(EntryList& list, const std::vector<BrowserEntry>& want, bool mismatch) {
    FuzzCheck(list.Count == want.size());
    FuzzCheck(list.IndexMismatch == mismatch);
    for (std::uint32_t i = 1; i <= list.Count; ++i) FuzzCheck(SameEntry(list[i], want[i - 1]));
    for (std::uint32_t i = list.Count + 1; i <= list.Entries.size(); ++i) FuzzCheck(IsZeroEntry(list[i]));
}

void CheckNodes(EntryList& list) {
    if (list.Count > 0) {
        FuzzCheck(list[1].Number == 0);
        FuzzCheck(list[1].Kind == EntryKind::Net || list[1].Kind == EntryKind::Region ||
                  list[1].Kind == EntryKind::Boss);
        // A net line that is not the record's has no nodes after it.
        if (list.IndexMismatch) FuzzCheck(list.Count == 1 && list[1].SysopName.empty() && list[1].SystemName.empty());
    }
    for (std::uint32_t i = 1; i <= list.Count; ++i) {
        FuzzCheck(list[i].FileNumber == 1);
        FuzzCheck(list[i].Kind <= EntryKind::Boss);
        // The net's own line keeps the index's offset, whatever it is; the
        // nodes were read from the file, so theirs are real offsets.
        if (i > 1) FuzzCheck(list[i].LineOffset > list[i - 1].LineOffset || (i == 2 && list[1].LineOffset < 0));
    }
    for (std::uint32_t i = list.Count + 1; i <= list.Entries.size(); ++i) FuzzCheck(IsZeroEntry(list[i]));
}
// Keys of the browser walk, one each time the browser waits for a key, so
// that the pause before the details passes; Esc once the walk is done.
constexpr std::uint16_t Walk[] = {0x4D00, 0x5000, 0x4D00, 0x5000, 0x4F00, 0x1F73, 0x5100,
                                  0x4700, 0x4B00, 0x5000, 0x4B00, 0x1F73, 0x011B};
std::size_t WalkNext = 0;
std::size_t WalkPushed = 0;
void PushWalkKey() {
    if (++WalkPushed > 200) FuzzCheck(false);   // the browser does not end on Esc
    PushTestKey(WalkNext < std::size(Walk) ? Walk[WalkNext++] : 0x011B);
}

void BrowseWalk(std::uint16_t zone, std::uint16_t net) {
    WalkNext = 0;
    WalkPushed = 0;
    KeyHooks().KeyIdleHook = &PushWalkKey;
    // A line that is not its record's would compile the index again; here
    // the compile does nothing, so the browser finds it still out of date
    // and says so once, in a box that the next walk key closes.
    Browsing().BrowserCompile = [](const ConfigState&, bool) {};
    std::string before(reinterpret_cast<const char*>(VideoMemory()), VideoMemorySize());
    BoundedText<50> name;
    std::string address;
    BrowseNodelist(Config(), zone, net, name, address);
    KeyHooks().KeyIdleHook = nullptr;
    Browsing().BrowserCompile = &CompileNodelists;
    FuzzCheck(OpenWindows().WindowDepth == 0);
    FuzzCheck(std::string(reinterpret_cast<const char*>(VideoMemory()), VideoMemorySize()) == before);
}
}  // namespace fuzz_browser_loaders

int FuzzBrowserLoaders(const std::uint8_t* data, std::size_t size) {
    using namespace fuzz_browser_loaders;
    FuzzStartScreen();
    FuzzInput in{data, size};
    std::size_t idxLength = in.Byte();
    idxLength |= static_cast<std::size_t>(in.Byte()) << 8;
    std::string_view idx = in.Take(idxLength % (in.size + 1));
    std::string_view nodelist = in.Rest();

    const std::string home = FuzzDir() + "browse/";
    mkdir(home.c_str(), 0755);
    FuzzWriteFile(home + "orblex.idx", idx);
    FuzzWriteFile(home + "NODELIST.001", nodelist);
    Config().ProgramDir = home;
    Config().NodelistConfig = NodelistConfigRecord{};
    Config().NodelistConfig.NodelistCount = 2;
    Config().NodelistConfig.NodelistSpecs[1] = home + "NODELIST.001";
    Config().NodelistConfig.NodelistSpecs[2] = home + "MISSING.002";

    Model model{nodelist, {}};
    for (std::size_t at = 0; at + IndexRecordSize <= idx.size(); at += IndexRecordSize)
        model.records.push_back(DecodeIndexRecord(reinterpret_cast<const std::uint8_t*>(idx.data() + at)));

    std::vector<std::uint8_t> block(IndexBlockRecords * IndexRecordSize);
    EntryList list;
    IndexScan scan;
    scan.fileName = IndexFileName(Config());
    scan.blockBuffer = block.data();

    try {
        bool mismatch = false;
        LoadZones(Config(), list, scan);
        std::vector<BrowserEntry> want = model.Zones(mismatch);
        CheckList(list, want, mismatch);
        FuzzCheck(OpenWindows().WindowDepth == 0);
        std::vector<BrowserEntry> zones(list.Entries.begin(), list.Entries.begin() + list.Count);
        for (std::size_t z = 0; z < zones.size() && z < 6; ++z) {
            const BrowserEntry zone = zones[z];
            mismatch = false;
            LoadNetsOfZone(Config(), list, scan, zone.Number, 0);
            want = model.NetsOfZone(zone.Number, 0, mismatch);
            CheckList(list, want, mismatch);
            FuzzCheck(OpenWindows().WindowDepth == 0);
            mismatch = false;
            LoadNetsOfZone(Config(), list, scan, zone.Number, zone.FileNumber);
            want = model.NetsOfZone(zone.Number, zone.FileNumber, mismatch);
            CheckList(list, want, mismatch);
            FuzzCheck(OpenWindows().WindowDepth == 0);
            std::vector<BrowserEntry> nets(list.Entries.begin(), list.Entries.begin() + list.Count);
            for (std::size_t n = 0; n < nets.size() && n < 6; ++n) {
                LoadNodesOfNet(Config(), list, scan, zone.Number, nets[n].Number, nets[n].FileNumber);
                CheckNodes(list);
                LoadNodesOfNet(Config(), list, scan, zone.Number, nets[n].Number, 0);
                CheckNodes(list);
            }
        }
        BrowseWalk(0, 0);
        if (!zones.empty()) BrowseWalk(zones[0].Number, zones[0].Number);
        // A missing index leaves the list as it was.
        FuzzRemoveFile(home + "orblex.idx");
        std::uint32_t before = list.Count;
        LoadZones(Config(), list, scan);
        FuzzCheck(list.Count == before);
    } catch (const FuzzExit&) {
        KeyHooks().KeyIdleHook = nullptr;
        FuzzCheck(false);   // readable files never stop the browser
    }
    FuzzCheck(OpenWindows().WindowDepth == 0);
    return 0;
}

#ifdef ORBLEX_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzBrowserLoaders(data, size);
}
#endif
