#include "browser/browser.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <string>

#include "browser/browser_layout.h"
#include "browser/browser_mouse.h"
#include "browser/changes_level.h"
#include "browser/details.h"
#include "browser/entry_card.h"
#include "browser/help_window.h"
#include "browser/input_box.h"
#include "browser/key_table.h"
#include "browser/list_view.h"
#include "browser/message_box.h"
#include "browser/search_level.h"
#include "catalog/goto.h"
#include "catalog/index_scan.h"
#include "catalog/lookup.h"
#include "catalog/levels.h"
#include "catalog/network.h"
#include "catalog/search.h"
#include "history/changes_list.h"
#include "history/history_query.h"
#include "input/keys.h"
#include "input/mouse.h"
#include "input/multitasker.h"
#include "input/timer.h"
#include "nodelist/config.h"
#include "nodelist/index_files.h"
#include "nodelist/resolve.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "screen/console.h"
#include "screen/primitives.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "text/charset.h"
#include "text/strings.h"

namespace orblex {

namespace {
constexpr std::uint8_t PauseSlot = 6;
constexpr std::int32_t DetailPause = 40;   // hundredths of a second at rest before the details
constexpr std::uint8_t SeparatorRow = 5;   // window row of the separator (screen row 6)
constexpr std::uint8_t SearchLevel = 4;    // the results of a search
constexpr std::uint8_t ChangesLevelNumber = 5;   // what changed between two issues (W)

// Where the browser stands in the hierarchy.
struct BrowserWhere {
    std::uint8_t Level = 1;
    std::uint16_t CurrentZone = 0;
    // The nodelist the nets of the zone come from (0 = any), and the zone
    // entry and net entry that were left going down, by nodelist and
    // offset, so that going up finds them among entries of equal number.
    std::uint8_t ZoneFile = 0;
    std::uint8_t LeftZoneFile = 0;
    std::int32_t LeftZoneOffset = 0;
    bool LeftZoneKnown = false;
    std::uint8_t NetFile = 0;
    std::int32_t LeftNetOffset = 0;
    bool LeftNetKnown = false;
    // The net's line is known (going down from the net level): its nodes
    // are those after that line, of a net number listed twice as well.
    bool NetOffsetKnown = false;
};

// Where the browser stood when a search began, its list kept: what Left
// from the results goes back to.
struct SavedPlace {
    BrowserWhere Where;
    std::uint16_t BrowsedNet = 0;
    std::int32_t CurrentIndex = 1;
    std::int32_t CursorRow = 1;
    std::uint8_t SortMode = 1;
    EntryList List;
};

}  // namespace

struct Browser : BrowserWhere {
    explicit Browser(const ConfigState& config) : Config(config) {}
    // The configuration the browser was opened with: its index and its
    // nodelists.
    const ConfigState& Config;
    // The index was found out of date and could not be made current: said
    // once, and not tried again in this session.
    bool IndexGivenUp = false;
    // A message ("Copied ...") stands on the separator until the next key.
    bool MessageShown = false;
    // The address in the address box, with its network's domain.
    std::string AddressText;
    // The date of each nodelist's issue (YYYY-MM-DD, empty: none named),
    // read from its first line when first shown; forgotten when the
    // session's nodelists are resolved anew.
    std::vector<std::optional<std::string>> IssueDates;
    EntryList List;
    IndexScan Scan;
    ListView View;
    // The boxes of G and /, each with the text it gave last. While a search
    // is open: its results, where it began, and the level (2 or 3) opened
    // from the results that Left goes back to them from (0 at the results).
    InputBoxMemory AddressBox;
    InputBoxMemory SearchBox;
    std::unique_ptr<SearchResults> Search;
    std::unique_ptr<SavedPlace> SearchOrigin;
    std::uint8_t SearchReturnLevel = 0;
    // While the changes between two issues are open (W): they, and where
    // the first W was pressed, which Left from them goes back to.
    std::unique_ptr<ChangesLevel> Changes;
    std::unique_ptr<SavedPlace> ChangesOrigin;
    // The digits typed one after another so far, and when the last came.
    std::string TypedNumber;
    std::int32_t NumberTypedAt = 0;
};

namespace {

// Closes the browser window however the loop is left.
struct WindowGuard {
    WindowGuard(const WindowGuard&) = delete;
    WindowGuard& operator=(const WindowGuard&) = delete;
    WindowGuard() = default;
    ~WindowGuard() { CloseWindow(); }
};

std::uint8_t WindowColumn(int screenColumn) { return static_cast<std::uint8_t>(screenColumn - 1); }

// The key row on the bottom frame, made from the key table; it says the
// order the list is sorted in.
void DrawKeyRow(const ListView& view) {
    WriteAtAttr(WindowColumn(KeyHelpColumn()), static_cast<std::uint8_t>(Video().ScreenRows - 1),
                Config().NodelistConfig.TitleColour, KeyRowText(BrowserKeyTable(), view.SortMode));
}

// Separator with the address box, and the key row on the bottom frame.
void DrawFrameParts(const ListView& view) {
    const int c = Video().ScreenCols;
    const std::uint8_t title = Config().NodelistConfig.TitleColour;
    Text separator = "\xC3";
    separator += CharStr('\xC4', static_cast<std::uint8_t>(c - 2));
    separator += "\xB4";
    WriteAtAttr(WindowColumn(1), SeparatorRow, title, separator);

    Text box = "\xB4";
    box += CharStr(' ', 27);
    box += "\xC3";
    WriteAtAttr(WindowColumn(c - 29), SeparatorRow, title, box);
    DrawKeyRow(view);
}

void WriteAddress(const Browser& b) {
    BoundedText<24> shown = PadRight(BoundedText<24>(b.AddressText), 24);
    WriteAtAttr(WindowColumn(Video().ScreenCols - 27), SeparatorRow, Config().NodelistConfig.WindowColour, shown);
}

BrowserEntry& Highlighted(Browser& b) { return b.List[static_cast<std::uint32_t>(b.View.CurrentIndex)]; }

// A row of the changes: its address as the box writes a node's, with
// ".0" (a heading: the net's, "zone:net/0").
BoundedText<50> ChangeAddress(Browser& b) {
    const ChangeListRow* row = ChangeRowOf(*b.Changes, Highlighted(b));
    if (row == nullptr) return {};
    std::string text = FormatAddress(row->Address);
    if (!row->NetHeading && row->Address.point == 0) text += ".0";
    return BoundedText<50>(text);
}

std::string HighlightedAddress(Browser& b) {
    if (b.Level == ChangesLevelNumber && b.List.Count != 0)
        return WithDomain(ChangeAddress(b).view(), NetworkDomain(b.Config, Highlighted(b).FileNumber));
    const BoundedText<50> address = b.Level == SearchLevel
                                        ? ResultAddress(*b.Search, Highlighted(b))
                                        : ComposeAddress(b.Level, b.CurrentZone, b.View.BrowsedNet, b.List,
                                                         b.View.CurrentIndex);
    if (address.empty()) return {};
    return WithDomain(address.view(), NetworkDomain(b.Config, Highlighted(b).FileNumber));
}

// The date of the nodelist's issue, read once a session.
const std::string& IssueDate(Browser& b, std::uint8_t file) {
    if (b.IssueDates.size() <= file) b.IssueDates.resize(file + 1u);
    std::optional<std::string>& date = b.IssueDates[file];
    if (!date) date = NodelistIssueDate(b.Config, file);
    return *date;
}

// The nodelist the level in view comes from: 0 at the zones, the results,
// or the nets of a zone gathered from every nodelist.
std::uint8_t LevelFile(Browser& b) {
    if (b.Level == 2) return b.ZoneFile;
    if (b.Level == 3) return b.NetFile != 0 ? b.NetFile : b.List[1].FileNumber;
    return 0;
}

// Whether some configured nodelist names its network or its issue's
// date: only then do the zone rows give room to them.
bool AnyIssueNamed(Browser& b) {
    for (unsigned n = 1; n <= b.Config.NodelistConfig.NodelistCount; ++n) {
        const auto f = static_cast<std::uint8_t>(n);
        if (!NetworkDomain(b.Config, f).empty() || !IssueDate(b, f).empty()) return true;
    }
    return false;
}

// The rows of the level: the zones name the network and the issue of
// their nodelist (where any nodelist names one), the results lay out
// their own rows.
void SetLevelRows(Browser& b) {
    if (b.Level == SearchLevel) {
        SearchResults& results = *b.Search;
        b.View.RowText = [&b, &results](const BrowserEntry& e) { return ResultRowText(results, e, b.View.Columns); };
    } else if (b.Level == ChangesLevelNumber) {
        ChangesLevel& changes = *b.Changes;
        b.View.RowText = [&changes](const BrowserEntry& e) { return ChangeRowText(changes, e); };
    } else if (b.Level == 1 && AnyIssueNamed(b)) {
        b.View.RowText = [&b](const BrowserEntry& e) {
            return ZoneRowText(b.View, e, NetworkAndIssue(NetworkDomain(b.Config, e.FileNumber),
                                                          IssueDate(b, e.FileNumber)));
        };
    } else {
        b.View.RowText = nullptr;
    }
}

void SortAndTop(Browser& b) {
    SortList(b.List, b.View.SortMode, 1, b.List.Count);
    b.View.CursorRow = 1;
    b.View.CurrentIndex = 1;
}

// A load that reports what it reads does so in a message box, open
// until the load ends.
const LoadProgress& MessageBoxProgress() {
    static const LoadProgress progress{[](std::string_view text) { ShowMessageBox(text); }, [] { CloseWindow(); }};
    return progress;
}

void LoadLevel(Browser& b) {
    switch (b.Level) {
        case 1: LoadZones(b.Config, b.List, b.Scan); break;
        case 2: LoadNetsOfZone(b.Config, b.List, b.Scan, b.CurrentZone, b.ZoneFile, MessageBoxProgress()); break;
        default:
            LoadNodesOfNet(b.Config, b.List, b.Scan, b.CurrentZone, b.View.BrowsedNet, b.NetFile,
                           b.NetOffsetKnown ? std::optional<std::int32_t>(b.LeftNetOffset) : std::nullopt);
            break;
    }
    SetLevelRows(b);
}


// A line of the level was not the one its index record names: the index
// no longer describes the nodelists (one was replaced by another of the
// same name and time, say). The index is compiled again, in the compile
// window as at the start, and the level loaded anew; when that cannot be
// done or does not help, one message box says so, and the rows that do
// not match keep blank names.
void RepairIndex(Browser& b) {
    if (!b.List.IndexMismatch || b.IndexGivenUp) return;
    const char* why = nullptr;
    if (!PlatformDirectoryWritable(b.Config.ProgramDir)) {
        why = "its folder cannot be written to, so it cannot be compiled again.";
    } else {
        std::string indexName = IndexFileName(b.Config);
        FileIdentity before = PlatformFileIdentity(indexName);
        if (Browsing().BrowserCompile) Browsing().BrowserCompile(b.Config, true);
        // The compile resolved the nodelists anew; the session follows it.
        // Offsets of the old index name no line now: the net is found by
        // its number again.
        BeginNodelistSession();
        b.IssueDates.clear();
        b.NetOffsetKnown = false;
        FileIdentity after = PlatformFileIdentity(indexName);
        LoadLevel(b);
        if (!b.List.IndexMismatch) return;
        why = after == before ? "compiling it again failed."
                              : "it still does not match the nodelists after compiling it again.";
    }
    b.IndexGivenUp = true;
    std::string text = "The index is out of date: ";
    text += why;
    text += " Entries it does not match show no names.";
    ShowMessageUntilKey(text);
}

void LoadAndCheck(Browser& b) {
    LoadLevel(b);
    RepairIndex(b);
}

// ---- G, / and the search results --------------------------------------

void Say(const std::string& text) { ShowMessageUntilKey(text); }

// The issue of the level in view as the frame names it: " fidonet,
// NODELIST.122 of 2014-05-02 " (the network when its line names one, the
// date when the first line gives it; a nodelist that names neither gets
// no title).
std::string IssueTitle(Browser& b, std::uint8_t file) {
    std::string name = SessionNodelistName(b.Config, file);
    name.erase(0, name.find_last_of('/') + 1);
    std::string title = " ";
    std::string_view domain = NetworkDomain(b.Config, file);
    if (!domain.empty()) title += std::string(domain) + ", ";
    title += name;
    const std::string& date = IssueDate(b, file);
    if (!date.empty()) title += " of " + date;
    return title + " ";
}

// The title of the level on the top frame, left of the program's own
// (columns 3 to C - 29): the search results, or the issue of the nets or
// nodes in view; at the zones (whose rows name their issues) the frame's
// line.
void DrawSearchTitle(Browser& b) {
    const std::uint8_t frame = Config().NodelistConfig.TitleColour;
    const auto width = static_cast<std::uint8_t>(Video().ScreenCols - 31);
    WriteAtAttr(WindowColumn(3), 0, frame, CharStr('\xC4', width));
    const std::uint8_t file = LevelFile(b);
    const bool ownTitle = b.Level == SearchLevel || b.Level == ChangesLevelNumber;
    if (!ownTitle && (file == 0 || (NetworkDomain(b.Config, file).empty() && IssueDate(b, file).empty()))) return;
    std::string title = b.Level == SearchLevel          ? SearchTitle(b.Search->Text, b.Search->Found.size(), width - 2u)
                        : b.Level == ChangesLevelNumber ? ChangeListTitle(b.Changes->Changes, width - 2u)
                                                        : IssueTitle(b, file).substr(0, width - 2u);
    WriteAtAttr(WindowColumn(3), 0, frame, "\xB4");
    WriteAtAttr(WindowColumn(4), 0, Config().NodelistConfig.WindowColour, title);
    WriteAtAttr(static_cast<std::uint8_t>(WindowColumn(4) + title.size()), 0, frame, "\xC3");
}

// The results as the level: their rows and title, the bar where it is.
void ShowResults(Browser& b) {
    b.Level = SearchLevel;
    b.SearchReturnLevel = 0;
    SetLevelRows(b);
    DrawSearchTitle(b);
    DrawPage(b.View);
}

// Forgets an open search: its results and where it began.
void DropSearch(Browser& b) {
    b.Search.reset();
    b.SearchOrigin.reset();
    b.SearchReturnLevel = 0;
    b.View.RowText = nullptr;
}

// Forgets open changes: they and where the first W was pressed.
void DropChanges(Browser& b) {
    b.Changes.reset();
    b.ChangesOrigin.reset();
}

// A level of the hierarchy, loaded as the level changes load it, sorted,
// the bar on the place's entry.
void GoToPlace(Browser& b, const BrowserPlace& p) {
    b.Level = p.Level;
    b.CurrentZone = p.Zone;
    b.ZoneFile = p.FileNumber;
    b.LeftZoneFile = p.FileNumber;
    b.LeftZoneOffset = p.ZoneOffset;
    b.LeftZoneKnown = true;
    if (p.Level == 3) {
        b.View.BrowsedNet = p.Net;
        b.NetFile = p.FileNumber;
        b.LeftNetOffset = p.NetOffset;
        b.LeftNetKnown = true;
        b.NetOffsetKnown = true;
    }
    LoadAndCheck(b);
    DrawSearchTitle(b);
    SortList(b.List, b.View.SortMode, 1, b.List.Count);
    b.View.CurrentIndex = PositionOfLine(b.List, p.FileNumber, p.EntryOffset);
    b.View.CursorRow = b.View.PageSize >= b.List.Count ? b.View.CurrentIndex : 1;
    DrawPage(b.View);
}

// The level sorted in the view's mode, the bar's index following its
// entry (known by its nodelist and line).
void SortKeepingEntry(Browser& b) {
    if (b.List.Count == 0) return;
    const BrowserEntry kept = Highlighted(b);
    if (b.Level == SearchLevel) {
        SortResults(*b.Search, b.List, b.View.SortMode);
    } else {
        SortList(b.List, b.View.SortMode, 1, b.List.Count);
    }
    b.View.CurrentIndex = PositionOfLine(b.List, kept.FileNumber, kept.LineOffset);
}

// The sort of the level is out of date: sorted in the view's mode, the
// bar kept on its entry.
void Resort(Browser& b, std::uint8_t sortedIn) {
    if (sortedIn == b.View.SortMode || b.List.Count == 0) return;
    SortKeepingEntry(b);
    b.View.CursorRow = b.View.PageSize >= b.List.Count ? b.View.CurrentIndex : 1;
}

void GoToTypedAddress(Browser& b, std::string_view text) {
    if (text.find_first_not_of(" \t") == std::string_view::npos) return;
    GotoAnswer answer =
        ResolveGoto(b.Config, text, GotoContext{b.Level, b.CurrentZone, b.View.BrowsedNet, LevelFile(b)});
    if (!answer.Found) {
        Say(answer.Message);
        return;
    }
    DropSearch(b);
    DropChanges(b);
    GoToPlace(b, answer.Place);
}

// G: the address box, then the entry's level with the bar on it.
void AskAddress(Browser& b) {
    std::optional<std::string> text = RunInputBox(" Go to address ", "Address: ", b.AddressBox);
    if (text) GoToTypedAddress(b, *text);
}

std::uint8_t RestorePlace(Browser& b, SavedPlace& o);

// /: the search box, then every entry that holds the text as a level. A
// search from the results replaces them and keeps where the first began.
void SearchEntries(Browser& b) {
    std::optional<std::string> text = RunInputBox(" Search every nodelist ", "Text: ", b.SearchBox);
    if (!text || text->empty()) return;
    EntryFilter filter;
    std::string problem;
    if (!ParseEntryFilter(*text, filter, problem)) {
        Say(ShownText(problem) + ".");
        return;
    }
    std::vector<FoundEntry> found = FindEntries(b.Config, filter);
    if (found.empty()) {
        Say("No entry holds \"" + ShownText(*text) + "\".");
        return;
    }
    // A search from the changes begins where they began; from a net opened
    // from them, there.
    if (b.Level == ChangesLevelNumber && b.ChangesOrigin) (void)RestorePlace(b, *b.ChangesOrigin);
    DropChanges(b);
    if (b.Level != SearchLevel) {
        DropSearch(b);
        // The browser's place (its BrowserWhere part), its view and its list.
        b.SearchOrigin = std::make_unique<SavedPlace>(SavedPlace{b, b.View.BrowsedNet, b.View.CurrentIndex,
                                                                 b.View.CursorRow, b.View.SortMode, std::move(b.List)});
    }
    b.Search = std::make_unique<SearchResults>(MakeSearchResults(*text, std::move(found), b.List));
    if (b.View.SortMode != 1) SortResults(*b.Search, b.List, b.View.SortMode);
    b.View.CurrentIndex = 1;
    b.View.CursorRow = 1;
    ShowResults(b);
}

// A row's level opened: the list and the bar put aside, the place shown.
void OpenFromRow(Browser& b, ListAside& aside, const BrowserPlace& place) {
    aside.CurrentIndex = b.View.CurrentIndex;
    aside.CursorRow = b.View.CursorRow;
    aside.List = std::move(b.List);
    ClearEntryList(b.List);
    GoToPlace(b, place);
}

// Left back to the list put aside, the bar where it stood.
void TakeListBack(Browser& b, ListAside& aside) {
    b.List = std::move(aside.List);
    aside.List = EntryList{};
    b.View.CurrentIndex = aside.CurrentIndex;
    b.View.CursorRow = aside.CursorRow;
}

// Right on a result: its net with the bar on it, or for a zone or region
// its zone; the results wait for Left.
void OpenResult(Browser& b) {
    const FoundEntry* f = ResultOf(*b.Search, Highlighted(b));
    BrowserPlace place;
    if (f == nullptr || !PlaceOfFoundEntry(b.Config, *f, f->Kind == EntryKind::Zone || f->Kind == EntryKind::Region, place))
        return;
    b.Search->SortMode = b.View.SortMode;
    OpenFromRow(b, b.Search->Aside, place);
    b.SearchReturnLevel = b.Level;
}

// Left on the level opened from a result: the results, the bar on it.
void BackToResults(Browser& b) {
    b.Level = SearchLevel;
    TakeListBack(b, b.Search->Aside);
    Resort(b, b.Search->SortMode);
    ShowResults(b);
}

// The browser back where it stood, its list and bar as they were; the
// sort the list was in.
std::uint8_t RestorePlace(Browser& b, SavedPlace& o) {
    static_cast<BrowserWhere&>(b) = o.Where;
    b.View.BrowsedNet = o.BrowsedNet;
    b.View.CurrentIndex = o.CurrentIndex;
    b.View.CursorRow = o.CursorRow;
    b.List = std::move(o.List);
    return o.SortMode;
}

// The place restored is shown: its rows, its sort, its title.
void ShowRestored(Browser& b, std::uint8_t sortedIn) {
    SetLevelRows(b);
    Resort(b, sortedIn);
    DrawSearchTitle(b);
    DrawPage(b.View);
}

// Left on the results: where the search began, as it was.
void LeaveResults(Browser& b) {
    if (!b.SearchOrigin) return;
    const std::uint8_t sortedIn = RestorePlace(b, *b.SearchOrigin);
    DropSearch(b);
    ShowRestored(b, sortedIn);
}

// ---- W: what changed between two issues ------------------------------------

// The changes as the level: their rows and title, the bar where it is.
void ShowChanges(Browser& b) {
    b.Level = ChangesLevelNumber;
    b.Changes->ReturnLevel = 0;
    SetLevelRows(b);
    DrawSearchTitle(b);
    DrawPage(b.View);
}

// Left on the changes: where the first W was pressed, as it was.
void LeaveChanges(Browser& b) {
    if (!b.ChangesOrigin) return;
    const std::uint8_t sortedIn = RestorePlace(b, *b.ChangesOrigin);
    DropChanges(b);
    ShowRestored(b, sortedIn);
}

// The changes from `older` to `newer` (held issues of the network) as the
// level; where the first W was pressed is kept for Left.
void OpenChanges(Browser& b, const HistoryView& view, const HistoryNetwork& network, std::size_t older,
                 std::size_t newer) {
    auto level = std::make_unique<ChangesLevel>();
    level->Changes = ListChanges(b.Config, view, network, older, newer);
    // The names in a column, the files after them.
    std::vector<const HistoryIssue*> held = HeldIssues(network);
    std::size_t widest = 0;
    for (const HistoryIssue* issue : held) widest = std::max(widest, IssueName(*issue).size());
    for (const HistoryIssue* issue : held) {
        std::string name = IssueName(*issue);
        name.resize(widest + 3, ' ');
        level->IssueNames.push_back(name + FileNamePart(issue->Path));
    }
    if (level->Changes.Rows.empty()) {
        Say("Nothing changed from " + level->Changes.OlderName + " to " + level->Changes.NewerName + ".");
        return;
    }
    if (!b.ChangesOrigin) {
        b.ChangesOrigin = std::make_unique<SavedPlace>(SavedPlace{b, b.View.BrowsedNet, b.View.CurrentIndex,
                                                                  b.View.CursorRow, b.View.SortMode, std::move(b.List)});
    }
    b.Changes = std::move(level);
    FillChangesList(b.Config, *b.Changes, b.List);
    b.View.CurrentIndex = 1;
    b.View.CursorRow = 1;
    ShowChanges(b);
}

// The nodelist whose issue is in view: the level's, else the highlighted
// entry's (the zones, the search results).
std::uint8_t FileInView(Browser& b) {
    if (b.Level == ChangesLevelNumber) return b.Changes->Changes.Position;
    const std::uint8_t file = LevelFile(b);
    if (file != 0 || b.List.Count == 0) return file;
    return Highlighted(b).FileNumber;
}

// The held issue of the network that the session browses (its file), by
// path, else by the file's name; NoIssue when it is none.
std::size_t IssueInView(Browser& b, const HistoryNetwork& network, std::uint8_t file) {
    const std::string path = SessionNodelistName(b.Config, file);
    std::size_t issue = HeldIssueOfFile(network, path);
    if (issue != NoIssue) return issue;
    std::vector<const HistoryIssue*> held = HeldIssues(network);
    for (std::size_t i = held.size(); i-- > 0;)
        if (FileNamePart(held[i]->Path) == FileNamePart(path)) return i;
    return NoIssue;
}

// W: what changed from the issue before the one in view to it; in the
// level of changes, the box of two issues chooses any two.
void WhatChanged(Browser& b) {
    HistoryView view;
    std::string problem;
    if (!OpenHistory(b.Config, view, problem)) {
        Say("There is no history of the issues (" + problem + ").");
        return;
    }
    if (b.Level == ChangesLevelNumber) {
        const HistoryNetwork* network = HistoryNetworkAt(view, b.Changes->Changes.Position);
        std::size_t older = b.Changes->Changes.Older == NoIssue ? 0 : b.Changes->Changes.Older;
        std::size_t newer = b.Changes->Changes.Newer;
        if (network && ChooseTwoIssues(b.Changes->IssueNames, older, newer)) OpenChanges(b, view, *network, older, newer);
        return;
    }
    const std::uint8_t file = FileInView(b);
    if (file == 0) return;
    std::string name = FileNamePart(SessionNodelistName(b.Config, file));
    const HistoryNetwork* network = HistoryNetworkAt(view, file);
    const std::size_t newer = network ? IssueInView(b, *network, file) : NoIssue;
    if (newer == NoIssue) {
        Say("The history holds no issue " + name + " of this network.");
        return;
    }
    if (newer == 0) {
        Say(name + " is the first issue the history holds of its network: there is none before it.");
        return;
    }
    OpenChanges(b, view, *network, newer - 1, newer);
}

// The entry of a row of the changes in the nodelist browsed, else (a
// removed entry, a heading) its net's own line; empty when neither is
// there.
std::vector<FoundEntry> EntryOfChange(Browser& b, const ChangeListRow& row, bool netToo) {
    TypedAddress typed;
    typed.Address = row.Address;
    typed.HasZone = typed.HasNet = true;
    typed.HasNode = !row.NetHeading;
    typed.HasPoint = !row.NetHeading && row.Address.point != 0;
    const std::uint8_t file = b.Changes->Changes.Position;
    std::vector<FoundEntry> found = LookupAddress(b.Config, typed, file);
    if (found.empty() && netToo && typed.HasNode) {
        typed.Address.node = typed.Address.point = 0;
        typed.HasNode = typed.HasPoint = false;
        found = LookupAddress(b.Config, typed, file);
    }
    if (found.empty())
        Say(FormatAddress(netToo ? NodeAddress{row.Address.zone, row.Address.net, 0, 0} : row.Address) + " is not in " +
            FileNamePart(SessionNodelistName(b.Config, file)) + ".");
    return found;
}

// Right on a row of the changes: the entry's net with the bar on it (on
// the net's line when the entry is not in the nodelist browsed); the
// changes wait for Left.
void OpenChange(Browser& b) {
    const ChangeListRow* row = ChangeRowOf(*b.Changes, Highlighted(b));
    if (row == nullptr) return;
    std::vector<FoundEntry> found = EntryOfChange(b, *row, true);
    BrowserPlace place;
    if (found.empty()) return;
    const FoundEntry& f = found.front();
    if (!PlaceOfFoundEntry(b.Config, f, f.Kind == EntryKind::Zone || f.Kind == EntryKind::Region, place)) return;
    OpenFromRow(b, b.Changes->Aside, place);
    b.Changes->ReturnLevel = b.Level;
}

// Left on the level opened from a row: the changes, the bar on the row.
void BackToChanges(Browser& b) {
    TakeListBack(b, b.Changes->Aside);
    ShowChanges(b);
}

// Tab on a row of the changes: the card of the entry as the nodelist
// browsed holds it.
void OpenChangeCard(Browser& b) {
    const ChangeListRow* row = ChangeRowOf(*b.Changes, Highlighted(b));
    if (row == nullptr) return;
    std::vector<FoundEntry> found = EntryOfChange(b, *row, false);
    if (found.empty()) return;
    EntryList list;
    (void)MakeSearchResults({}, std::move(found), list);
    CardSource source{&list, 1, PlainAddress(b.AddressText), row->Address.zone, row->Address.net, false};
    ShowEntryCard(b.Config, source);
}
// ------------------------------------------------------------------------

void LevelDown(Browser& b) {
    if (b.Level == SearchLevel) return OpenResult(b);
    if (b.Level == ChangesLevelNumber) return OpenChange(b);
    if (b.Level != 1 && b.Level != 2) return;
    const BrowserEntry& e = Highlighted(b);
    std::uint16_t number = e.Number;
    std::uint8_t file = e.FileNumber;
    std::int32_t offset = e.LineOffset;
    ++b.Level;
    if (b.Level == 2) {
        b.CurrentZone = number;
        b.ZoneFile = file;
        b.LeftZoneFile = file;
        b.LeftZoneOffset = offset;
        b.LeftZoneKnown = true;
    } else {
        b.View.BrowsedNet = number;
        b.NetFile = file;
        b.LeftNetOffset = offset;
        b.LeftNetKnown = true;
        b.NetOffsetKnown = true;
    }
    LoadAndCheck(b);
    SortAndTop(b);
    DrawSearchTitle(b);
    DrawPage(b.View);
}

// The entry that was left: the one of its nodelist and offset; failing
// that (the index was compiled again meanwhile) the first of its number
// and nodelist, then the first of its number; 1 when there is none.
std::int32_t FindLeftEntry(EntryList& list, std::uint16_t number, std::uint8_t file, bool offsetKnown,
                           std::int32_t offset) {
    std::int32_t sameNumber = 0, sameFile = 0;
    for (std::uint32_t i = 1; i <= list.Count; ++i) {
        const BrowserEntry& e = list[i];
        if (e.Number != number) continue;
        auto position = static_cast<std::int32_t>(i);
        if (file == 0 || e.FileNumber == file) {
            if (offsetKnown && e.LineOffset == offset) return position;
            if (sameFile == 0) sameFile = position;
        }
        if (sameNumber == 0) sameNumber = position;
    }
    if (sameFile != 0) return sameFile;
    return sameNumber != 0 ? sameNumber : 1;
}

void LevelUp(Browser& b) {
    if (b.Level == ChangesLevelNumber) return LeaveChanges(b);
    if (b.Changes && b.Level == b.Changes->ReturnLevel) return BackToChanges(b);
    if (b.Level == SearchLevel) return LeaveResults(b);
    if (b.Search && b.Level == b.SearchReturnLevel) return BackToResults(b);
    if (b.Level != 2 && b.Level != 3) return;
    b.View.CursorRow = 1;
    b.View.CurrentIndex = 1;
    --b.Level;
    if (b.Level == 1) {
        LoadAndCheck(b);
        SortList(b.List, b.View.SortMode, 1, b.List.Count);
        b.View.CurrentIndex = FindLeftEntry(b.List, b.CurrentZone, b.LeftZoneFile, b.LeftZoneKnown, b.LeftZoneOffset);
    } else {
        // Every entry of a node list comes from one nodelist; an empty list
        // reads as all zeros, so any file.
        b.ZoneFile = b.List[1].FileNumber;
        if (!b.LeftZoneKnown) b.LeftZoneFile = b.ZoneFile;
        LoadAndCheck(b);
        SortList(b.List, b.View.SortMode, 1, b.List.Count);
        b.View.CurrentIndex = FindLeftEntry(b.List, b.View.BrowsedNet, b.NetFile, b.LeftNetKnown, b.LeftNetOffset);
    }
    if (b.View.PageSize >= b.List.Count) b.View.CursorRow = b.View.CurrentIndex;
    DrawSearchTitle(b);
    DrawPage(b.View);
}

// S: the next sort order, shown on the key row. The bar stays on its
// entry, and on its row as far as the page then stays full.
void NextSortMode(Browser& b) {
    // The changes keep their order: by address, net by net.
    if (b.Level == ChangesLevelNumber) return;
    b.View.SortMode = static_cast<std::uint8_t>(b.View.SortMode % 3 + 1);
    SortKeepingEntry(b);
    const std::int64_t index = b.View.CurrentIndex;
    const std::int64_t fullPage = static_cast<std::int64_t>(b.View.PageSize) - (b.List.Count - index);
    b.View.CursorRow = static_cast<std::int32_t>(std::min(index, std::max<std::int64_t>(b.View.CursorRow, fullPage)));
    DrawKeyRow(b.View);
    DrawPage(b.View);
}

// The detail rows of an entry whose line is not its record's: blank, as
// the rows of a line that does not belong to it would be wrong.
void BlankDetails() {
    auto width = static_cast<std::uint8_t>(Video().ScreenCols - 4);
    Text blank = PadRight(Text(), width);
    for (std::uint8_t row = 1; row <= 4; ++row) WriteAtAttr(2, row, Config().NodelistConfig.WindowColour, blank);
}

// With no zone to show and no configured nodelist found, no nodelist could
// be opened (the example configuration of a first start names none that
// exists): the detail rows
// say which configuration file to edit, the one --where names.
bool NoNodelistOpened(const Browser& b) {
    if (b.Level != 1 || b.List.Count != 0) return false;
    for (std::uint8_t n = 1; n <= b.Config.NodelistConfig.NodelistCount; ++n) {
        std::string name = SessionNodelistName(b.Config, n);
        if (!name.empty() && PlatformFileIdentity(name).Exists) return false;
    }
    return true;
}

void ShowNoNodelist(const Browser& b) {
    auto width = static_cast<std::uint8_t>(Video().ScreenCols - 4);
    const std::string rows[4] = {
        "No nodelist could be opened. Name your nodelists (NODELIST lines) in",
        ConfigFileName(b.Config),
        "and start orblex again.",
        "",
    };
    for (std::uint8_t row = 1; row <= 4; ++row) {
        Text shown = std::string_view(rows[row - 1]).substr(0, width);
        WriteAtAttr(2, row, Config().NodelistConfig.WindowColour, PadRight(shown, width));
    }
}

// Waits until a key comes or the bar has rested for the pause.
void PauseBeforeDetails() {
    StartTimer(PauseSlot);
    while (!KeyWaiting() && ElapsedHundredths(PauseSlot) < DetailPause) ReleaseTimeSlice();
}

void ShowDetailsOrBlank(Browser& b) {
    if (b.Level == ChangesLevelNumber) {
        ShowDetailTexts(ChangeDetailRows(*b.Changes, Highlighted(b), static_cast<std::size_t>(Video().ScreenCols - 4)),
                        Highlighted(b).Page);
    } else if (Highlighted(b).LineMismatch) {
        BlankDetails();
    } else {
        ShowDetails(b.Config, Highlighted(b));
    }
}

// The window laid out again after a change of the screen's size, as it
// opens at that size; the details wait while a box of work in progress
// (a level loading, a compile) stands over it.
void RedrawBrowser(void* context) {
    Browser& b = *static_cast<Browser*>(context);
    DrawFrameParts(b.View);
    DrawSearchTitle(b);
    FitPageToScreen(b.View);
    DrawPage(b.View);
    b.AddressText = HighlightedAddress(b);
    WriteAddress(b);
    if (b.List.Count != 0 && !ProgressShownAbove(context)) {
        ShowDetailsOrBlank(b);
    } else if (NoNodelistOpened(b)) {
        ShowNoNodelist(b);
    } else {
        BlankDetails();
    }
}

void Pick(Browser& b, BoundedText<50>& name, std::string& address) {
    static const CharSet underscore = MakeCharSet("_");
    // The pick and the exit screen know code page 437 only.
    const BrowserEntry& picked = Highlighted(b);
    name = ReplaceChars(ToCp437Bytes(picked.SysopName.view(), picked.Page), underscore, ' ');
    // The form scripts read, as C copies it: a node without ".0".
    address = PlainAddress(b.AddressText);
}

// The card of the highlighted entry (Tab; a double click on a node).
void OpenCard(Browser& b) {
    if (b.List.Count == 0) return;
    if (b.Level == ChangesLevelNumber) return OpenChangeCard(b);
    CardSource source{&b.List, static_cast<std::uint32_t>(b.View.CurrentIndex), PlainAddress(b.AddressText),
                      b.CurrentZone, b.View.BrowsedNet, b.Level == 3};
    ShowEntryCard(b.Config, source);
}

void CopyAddress(Browser& b) {
    if (b.List.Count == 0) return;
    std::string plain = PlainAddress(b.AddressText);
    CopyWithMessage(plain, plain);
    b.MessageShown = true;
}

// ---- the key table ------------------------------------------------------

// Digits typed less than this far apart (hundredths) make one number.
constexpr std::int32_t NumberPause = 100;

// The first entry whose number is the one the digits give; failing that,
// the first whose number begins with them (leading zeros aside); 0 when
// there is none.
std::int32_t EntryOfNumber(EntryList& list, std::string_view digits) {
    const std::size_t zeros = std::min(digits.find_first_not_of('0'), digits.size() - 1);
    digits.remove_prefix(zeros);
    std::int32_t beginsWith = 0;
    for (std::uint32_t i = 1; i <= list.Count; ++i) {
        char text[8];
        const auto written = std::to_chars(text, text + sizeof text, list[i].Number);
        const std::string_view number(text, static_cast<std::size_t>(written.ptr - text));
        if (number == digits) return static_cast<std::int32_t>(i);
        if (beginsWith == 0 && number.starts_with(digits)) beginsWith = static_cast<std::int32_t>(i);
    }
    return beginsWith;
}

// The bar to the entry at the index: within the page when it is there,
// else with the entry heading the page (as G puts it).
void MoveBarTo(ListView& view, std::int32_t index) {
    const std::int32_t top = view.CurrentIndex - view.CursorRow + 1;
    if (index >= top && index < top + view.PageSize) {
        DrawEntryLine(view, static_cast<std::uint8_t>(view.CursorRow), static_cast<std::uint32_t>(view.CurrentIndex));
        view.CursorRow = index - top + 1;
        view.CurrentIndex = index;
        DrawBar(view);
        return;
    }
    view.CurrentIndex = index;
    view.CursorRow = view.PageSize >= view.List->Count ? index : 1;
    DrawPage(view);
}

// A digit: the bar to the entry of the number typed so far. A digit that
// no entry's number continues is not taken; a pause starts a new number.
KeyOutcome TypeNumberDigit(Browser& b, KeyCode key) {
    const std::int32_t now = TimeOfDayHundredths();
    if ((now - b.NumberTypedAt + HundredthsPerDay) % HundredthsPerDay >= NumberPause) b.TypedNumber.clear();
    b.NumberTypedAt = now;
    std::string typed = b.TypedNumber + static_cast<char>(key);
    const std::int32_t index = EntryOfNumber(b.List, typed);
    if (index != 0) {
        b.TypedNumber = std::move(typed);
        MoveBarTo(b.View, index);
    }
    return KeyOutcome::NumberGoesOn;
}

template <void (*Move)(ListView&)>
KeyOutcome MoveAction(Browser& b, KeyCode) {
    Move(b.View);
    return KeyOutcome::Done;
}
template <void (*Act)(Browser&)>
KeyOutcome BrowserAction(Browser& b, KeyCode) {
    Act(b);
    return KeyOutcome::Done;
}
KeyOutcome PickAction(Browser&, KeyCode) { return KeyOutcome::Pick; }
KeyOutcome LeaveAction(Browser&, KeyCode) { return KeyOutcome::Leave; }
KeyOutcome HelpAction(Browser&, KeyCode) {
    ShowHelpWindow();
    return KeyOutcome::Done;
}

constexpr KeyBinding Bind(KeyCode code, std::string_view names, std::string_view help, KeyAction action,
                          std::string_view hint = {}, HintState state = HintState::None) {
    return KeyBinding{code, code, names, help, hint, state, action};
}

// Every key of the browser, in the order F1 lists them; the hints stand on
// the key row in the same order (the arrows first: a click on them changes
// the level).
constexpr KeyBinding Keys[] = {
    Bind(KeyUp, "Up, Down", "move the bar one row", &MoveAction<LineUp>),
    Bind(KeyDown, "", "", &MoveAction<LineDown>),
    Bind(KeyPgUp, "PgUp, PgDn", "move the bar one page", &MoveAction<PageUp>),
    Bind(KeyPgDn, "", "", &MoveAction<PageDown>),
    Bind(KeyHome, "Home, End", "the first or the last entry", &MoveAction<GoHome>),
    Bind(KeyEnd, "", "", &MoveAction<GoEnd>),
    Bind(KeyRight, "Right",
         "one level down: the regions and nets of a zone,\n"
         "the nodes of a net; on a search result or a\n"
         "change its net (on a zone or region its zone)",
         &BrowserAction<LevelDown>, "\x1B\x1A Change level"),
    Bind(KeyLeft, "Left",
         "one level up; from a net opened from the search\n"
         "results or the changes back to them, from them\n"
         "back to where the search or W began",
         &BrowserAction<LevelUp>),
    Bind('S', "S",
         "next sort order: number (address in the search\n"
         "results), sysop name, system name; the key row\n"
         "shows the order, the bar stays on its entry",
         &BrowserAction<NextSortMode>, "S Sort", HintState::SortOrder),
    Bind('G', "G",
         "go to an address: zone:net/node.point, zone:net\n"
         "or zone:, and inside a zone or a net the short\n"
         "forms net/node and node",
         &BrowserAction<AskAddress>),
    KeyBinding{'0', '9', "0-9",
               "the entry of that number: digits typed within a\n"
               "second of each other make one number (2, 8, 0\n"
               "for 280); no box opens",
               "0-9 Go to number", HintState::None, &TypeNumberDigit},
    Bind('/', "/",
         "search every nodelist: the entries whose system,\n"
         "location, sysop, telephone or flags contain the\n"
         "text (letter case ignored, _ read as a blank);\n"
         "or fields, all of which must hold: sysop:,\n"
         "system:, location:, phone: (its start), flag:\n"
         "(IBN for IBN and IBN:24555), zone:, net:, kind:\n"
         "(hub, down ...); quotes keep blanks:\n"
         "sysop:\"Dmitry Kracht\" flag:IBN",
         &BrowserAction<SearchEntries>),
    Bind('W', "W",
         "what changed from the issue before the one in\n"
         "view to it: the entries listed, changed, removed\n"
         "and listed again, net by net; Right opens the\n"
         "entry's net, Left comes back; W there chooses\n"
         "any two issues of the network in a box",
         &BrowserAction<WhatChanged>, "W Diff"),
    Bind(KeyTab, "Tab", "the card of the highlighted entry and its history", &BrowserAction<OpenCard>),
    Bind('C', "C", "copy the highlighted entry's address", &BrowserAction<CopyAddress>),
    Bind(KeyEnter, "Enter", "pick the highlighted entry and leave", &PickAction),
    Bind(KeyEsc, "Esc, Alt-X", "leave", &LeaveAction),
    Bind(KeyAltX, "", "", &LeaveAction),
    Bind(KeyF1, "F1", "this help", &HelpAction, "F1 Help"),
    // The key reader runs the mark mode; the loop sees the key after it.
    Bind(KeyAltK, "Alt-K", "the mark mode", nullptr),
};

void KeyLoop(Browser& b, BoundedText<50>& name, std::string& address) {
    for (;;) {
        b.AddressText = HighlightedAddress(b);
        WriteAddress(b);
        PauseBeforeDetails();
        if (!KeyWaiting() && b.List.Count != 0) ShowDetailsOrBlank(b);
        KeyCode key = UpcaseKeyCode(ReadKeyCode());
        if (key == KeyMouse) key = ApplyMouseAction(MouseActionFor(LastMouseEvent(), b.View, b.Level), b.View);
        if (b.MessageShown) {
            DrawFrameParts(b.View);
            b.MessageShown = false;
        }
        const KeyBinding* binding = FindKeyBinding(BrowserKeyTable(), key);
        const KeyOutcome outcome =
            binding != nullptr && binding->Action != nullptr ? binding->Action(b, key) : KeyOutcome::Done;
        if (outcome != KeyOutcome::NumberGoesOn) b.TypedNumber.clear();
        if (outcome == KeyOutcome::Pick) Pick(b, name, address);
        if (outcome == KeyOutcome::Pick || outcome == KeyOutcome::Leave) return;
    }
}
}  // namespace

std::span<const KeyBinding> BrowserKeyTable() { return Keys; }

BrowserState TheBrowser;

// Ends the nodelist session however the browser is left.
struct SessionGuard {
    SessionGuard(const SessionGuard&) = delete;
    SessionGuard& operator=(const SessionGuard&) = delete;
    SessionGuard() { BeginNodelistSession(); }
    ~SessionGuard() { EndNodelistSession(); }
};

namespace {
void Browse(const ConfigState& config, std::uint16_t StartZone, std::uint16_t StartNet, std::string_view StartAddress,
            BoundedText<50>& PickedName, std::string& PickedAddress) {
    if (LargestFreeBlock() < BrowserMemoryNeeded) return;
    // The list block and the index buffer, released in reverse order. The
    // entries are held beside the list block, which the budget counts, in
    // storage of the size of the level shown.
    HeapBlock listBlock(EntryListBytes);
    HeapBlock indexBlock(IndexBlockBytes);

    PickedName.clear();
    PickedAddress.clear();

    SessionGuard session;
    Browser b(config);
    b.View.List = &b.List;
    b.View.Columns = [&b](const BrowserEntry& e) { return ReadEntryColumns(b.Config, e); };
    b.Scan.fileName = IndexFileName(config);
    b.Scan.blockBuffer = indexBlock.data();
    ClearEntryList(b.List);

    OpenWindow(1, 1, Video().ScreenCols, Video().ScreenRows, Config().NodelistConfig.TitleColour, Config().NodelistConfig.WindowColour, 1, 0,
               Config().NodelistConfig.WindowColour, " Morvane nodelist lookup ");
    WindowGuard window;
    SetWindowRedraw(&RedrawBrowser, &b);
    ShowMouse();
    DrawFrameParts(b.View);
    b.View.PageSize = ListPageSize(Video().ScreenRows);

    if (StartZone != 0 && StartNet != 0) {
        b.Level = 3;
        b.CurrentZone = StartZone;
        b.View.BrowsedNet = StartNet;
        LoadAndCheck(b);
        // The net's own line heads the list until it is sorted.
        if (b.List.Count != 0) {
            b.NetFile = b.List[1].FileNumber;
            b.LeftNetOffset = b.List[1].LineOffset;
            b.LeftNetKnown = true;
        }
    }
    if (b.List.Count == 0) {
        b.Level = 1;
        LoadAndCheck(b);
    }
    b.View.SortMode = 1;
    SortAndTop(b);
    DrawSearchTitle(b);
    DrawPage(b.View);
    if (NoNodelistOpened(b)) ShowNoNodelist(b);
    if (!StartAddress.empty()) GoToTypedAddress(b, StartAddress);
    KeyLoop(b, PickedName, PickedAddress);
}
}  // namespace

void BrowseNodelist(const ConfigState& config, std::uint16_t StartZone, std::uint16_t StartNet,
                    BoundedText<50>& PickedName, std::string& PickedAddress) {
    Browse(config, StartZone, StartNet, {}, PickedName, PickedAddress);
}

void BrowseNodelistAt(const ConfigState& config, std::string_view StartAddress, BoundedText<50>& PickedName,
                      std::string& PickedAddress) {
    Browse(config, 0, 0, StartAddress, PickedName, PickedAddress);
}

}  // namespace orblex
