#include "browser/browser.h"

#include <memory>

#include "browser/details.h"
#include "browser/index_scan.h"
#include "browser/list_view.h"
#include "browser/loaders.h"
#include "compiler/index_files.h"
#include "driver/config.h"
#include "input/keys.h"
#include "input/multitasker.h"
#include "input/timer.h"
#include "platform/memory.h"
#include "screen/console.h"
#include "screen/primitives.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "text/strings.h"

namespace {
constexpr std::uint8_t PauseSlot = 6;
constexpr std::int32_t DetailPause = 40;   // hundredths of a second at rest before the details
constexpr std::uint8_t SeparatorRow = 5;   // window row of the separator (screen row 6)

struct Browser {
    std::uint8_t Level = 1;
    std::uint16_t CurrentZone = 0;
    BoundedText<50> AddressText;
    EntryList List;
    IndexScan Scan;
    ListView View;
};

// Closes the browser window however the loop is left.
struct WindowGuard {
    WindowGuard(const WindowGuard&) = delete;
    WindowGuard& operator=(const WindowGuard&) = delete;
    WindowGuard() = default;
    ~WindowGuard() { CloseWindow(); }
};

std::uint8_t WindowColumn(int screenColumn) { return static_cast<std::uint8_t>(screenColumn - 1); }

// Separator with the address box, and the key help on the bottom frame.
void DrawFrameParts() {
    const int c = ScreenCols;
    const std::uint8_t title = NodelistConfig.TitleColour;
    Text separator = "\xC3";
    separator += CharStr('\xC4', static_cast<std::uint8_t>(c - 2));
    separator += "\xB4";
    WriteAtAttr(WindowColumn(1), SeparatorRow, title, separator);

    Text box = "\xB4";
    box += CharStr(' ', 27);
    box += "\xC3";
    WriteAtAttr(WindowColumn(c - 29), SeparatorRow, title, box);

    Text help = "\xB4 \x1B\x1A Change level   S Sort \xC3";
    WriteAtAttr(WindowColumn(HalfScreenCols - 14), static_cast<std::uint8_t>(ScreenRows - 1), title, help);
}

void WriteAddress(const Browser& b) {
    BoundedText<24> shown = PadRight(b.AddressText, 24);
    WriteAtAttr(WindowColumn(ScreenCols - 27), SeparatorRow, NodelistConfig.WindowColour, shown);
}

BrowserEntry& Highlighted(Browser& b) { return b.List[static_cast<std::uint16_t>(b.View.CurrentIndex)]; }

void SortAndTop(Browser& b) {
    SortList(b.List, b.View.SortMode, 1, b.List.Count);
    b.View.CursorRow = 1;
    b.View.CurrentIndex = 1;
}

void LevelDown(Browser& b) {
    if (b.Level != 1 && b.Level != 2) return;
    const BrowserEntry& e = Highlighted(b);
    std::uint16_t number = e.Number;
    std::uint8_t file = e.FileNumber;
    ++b.Level;
    if (b.Level == 2) {
        b.CurrentZone = number;
        LoadNetsOfZone(b.List, b.Scan, b.CurrentZone, file);
    } else {
        b.View.BrowsedNet = number;
        LoadNodesOfNet(b.List, b.Scan, b.CurrentZone, b.View.BrowsedNet, file);
    }
    SortAndTop(b);
    DrawPage(b.View);
}

// The first entry, in list order, with the number; 1 when there is none.
std::int16_t FindNumber(const EntryList& list, std::uint16_t number) {
    for (std::uint16_t i = 0; i < list.Count; ++i) {
        if (list.Entries[i].Number == number) return static_cast<std::int16_t>(i + 1);
    }
    return 1;
}

void LevelUp(Browser& b) {
    if (b.Level != 2 && b.Level != 3) return;
    b.View.CursorRow = 1;
    b.View.CurrentIndex = 1;
    --b.Level;
    if (b.Level == 1) {
        LoadZones(b.List, b.Scan);
        SortList(b.List, b.View.SortMode, 1, b.List.Count);
        b.View.CurrentIndex = FindNumber(b.List, b.CurrentZone);
    } else {
        // Every entry of a node list comes from one nodelist; an empty list
        // reads as all zeros, so any file.
        std::uint8_t file = b.List[1].FileNumber;
        LoadNetsOfZone(b.List, b.Scan, b.CurrentZone, file);
        SortList(b.List, b.View.SortMode, 1, b.List.Count);
        b.View.CurrentIndex = FindNumber(b.List, b.View.BrowsedNet);
    }
    if (b.View.PageSize >= b.List.Count) b.View.CursorRow = b.View.CurrentIndex;
    DrawPage(b.View);
}

void NextSortMode(Browser& b) {
    b.View.SortMode = static_cast<std::uint8_t>(b.View.SortMode % 3 + 1);
    SortList(b.List, b.View.SortMode, 1, b.List.Count);
    DrawPage(b.View);
}

// Waits until a key comes or the bar has rested for the pause.
void PauseBeforeDetails() {
    StartTimer(PauseSlot);
    while (!KeyWaiting() && ElapsedHundredths(PauseSlot) < DetailPause) ReleaseTimeSlice();
}

void Pick(Browser& b, BoundedText<50>& name, BoundedText<30>& address) {
    static const CharSet underscore = MakeCharSet("_");
    name = ReplaceChars(Highlighted(b).SysopName, underscore, ' ');
    address = b.AddressText;
}

void KeyLoop(Browser& b, BoundedText<50>& name, BoundedText<30>& address) {
    for (;;) {
        b.AddressText = ComposeAddress(b.Level, b.CurrentZone, b.View.BrowsedNet, b.List, b.View.CurrentIndex);
        WriteAddress(b);
        PauseBeforeDetails();
        if (!KeyWaiting() && b.List.Count != 0) ShowDetails(Highlighted(b));
        switch (UpcaseKeyCode(ReadKeyCode())) {
            case KeyEnter:
                Pick(b, name, address);
                return;
            case KeyEsc:
            case KeyAltX:
                return;
            case 'S': NextSortMode(b); break;
            case KeyRight: LevelDown(b); break;
            case KeyLeft: LevelUp(b); break;
            case KeyUp: LineUp(b.View); break;
            case KeyDown: LineDown(b.View); break;
            case KeyPgUp: PageUp(b.View); break;
            case KeyPgDn: PageDown(b.View); break;
            case KeyHome: GoHome(b.View); break;
            case KeyEnd: GoEnd(b.View); break;
            default: break;
        }
    }
}
}  // namespace

void BrowseNodelist(std::uint16_t StartZone, std::uint16_t StartNet, BoundedText<50>& PickedName,
                    BoundedText<30>& PickedAddress) {
    if (LargestFreeBlock() < BrowserMemoryNeeded) return;
    // The list block and the index buffer, released in reverse order. The
    // entries are held beside the list block, which the budget counts.
    HeapBlock listBlock(EntryListBytes);
    std::unique_ptr<BrowserEntry[]> entries(new BrowserEntry[EntryListSize]);
    HeapBlock indexBlock(IndexBlockBytes);

    PickedName.clear();
    PickedAddress.clear();

    Browser b;
    b.List.Entries = entries.get();
    b.View.List = &b.List;
    b.Scan.fileName = IndexFileName();
    b.Scan.blockBuffer = indexBlock.data();
    ClearEntryList(b.List);

    if (StartZone != 0 && StartNet != 0) {
        b.Level = 3;
        b.CurrentZone = StartZone;
        b.View.BrowsedNet = StartNet;
        LoadNodesOfNet(b.List, b.Scan, StartZone, StartNet, 0);
    }
    if (b.List.Count == 0) {
        LoadZones(b.List, b.Scan);
        b.Level = 1;
    }
    b.View.SortMode = 1;
    SortAndTop(b);

    OpenWindow(1, 1, ScreenCols, ScreenRows, NodelistConfig.TitleColour, NodelistConfig.WindowColour, 1, 0,
               NodelistConfig.WindowColour, " Morvane nodelist lookup ");
    WindowGuard window;
    DrawFrameParts();
    b.View.PageSize = static_cast<std::uint8_t>(ScreenRows - 7);
    DrawPage(b.View);
    KeyLoop(b, PickedName, PickedAddress);
}
