/*
 * Turns a list of changes into browser entries and lets the user pick the two issues to compare.
 * FillChangesList builds the entries and a parallel array of screen bytes, and an entry's
 * LineOffset is the index into both. The lookups of row, text and details start from that index,
 * so the list must be filled again whenever the changes are replaced. ChooseTwoIssues stands
 * apart: it runs a modal box whose placing, drawing and key handling share one state object, and
 * reads the result once the box has closed.
 */
#include "browser/changes_level.h"

#include <algorithm>
#include <memory>

#include "browser/modal.h"
#include "catalog/search.h"
#include "catalog/kinds.h"
#include "input/keys.h"
#include "nodelist/config.h"
#include "nodelist/node_line.h"
#include "screen/primitives.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "history/history_words.h"
#include "text/strings.h"

namespace orblex {

void FillChangesList(const ConfigState& config, ChangesLevel& level, EntryList& list) {
    ClearEntryList(list);
    level.RowBytes.clear();
    const CodePage listPage = NodelistPage(config, level.Changes.Position);
    list.Entries.reserve(level.Changes.Rows.size());
    for (std::size_t i = 0; i < level.Changes.Rows.size(); ++i) {
        const ChangeListRow& row = level.Changes.Rows[i];
        BrowserEntry e;
        e.LineOffset = static_cast<std::int32_t>(i);
        e.FileNumber = level.Changes.Position;
        if (row.NetHeading) {
            e.Kind = EntryKind::Net;
            e.Number = row.Address.net;
        } else {
            e.Kind = KindOfKeyword(row.Line.substr(0, row.Line.find(',')));
            // A point goes by its own number: 2:280/5.3 gives 3, 2:280/5 gives 5.
            e.Number = row.Address.point != 0 ? row.Address.point : row.Address.node;
            FillEntryNames(e, row.Line, listPage);
        }
        // The row in the page of the entry's names.
        level.RowBytes.push_back(Utf8InPage(row.Text, e.Page));
        list.Entries.push_back(e);
    }
    list.Count = static_cast<std::uint32_t>(list.Entries.size());
}

// The pointer leads into the level's own vector, so it is good only until the changes are
// replaced.
const ChangeListRow* ChangeRowOf(const ChangesLevel& level, const BrowserEntry& entry) {
    if (entry.LineOffset < 0 || static_cast<std::size_t>(entry.LineOffset) >= level.Changes.Rows.size()) return nullptr;
    return &level.Changes.Rows[static_cast<std::size_t>(entry.LineOffset)];
}

Text ChangeRowText(const ChangesLevel& level, const BrowserEntry& entry) {
    if (entry.LineOffset < 0 || static_cast<std::size_t>(entry.LineOffset) >= level.RowBytes.size()) return Text();
    Text row = " ";
    row += std::string_view(level.RowBytes[static_cast<std::size_t>(entry.LineOffset)]);
    return row;
}

std::vector<std::string> ChangeDetailRows(const ChangesLevel& level, const BrowserEntry& entry, std::size_t width) {
    std::vector<std::string> rows;
    const ChangeListRow* row = ChangeRowOf(level, entry);
    if (!row) return rows;
    const ChangeList& c = level.Changes;
    if (row->NetHeading) {
        std::size_t count = 0;
        // A net's changes run up to the next heading or the end: with headings at rows 0 and 4,
        // the first counts rows 1 to 3.
        for (std::size_t i = static_cast<std::size_t>(entry.LineOffset) + 1; i < c.Rows.size() && !c.Rows[i].NetHeading; ++i)
            ++count;
        rows.push_back(row->Text + ": " + std::to_string(count) + (count == 1 ? " change" : " changes") + " from " +
                       c.OlderName + " to " + c.NewerName);
    } else {
        rows.push_back(FormatAddress(row->Address) + " " + std::string(HistoryChangeWord(row->Change)) + " from " +
                       c.OlderName + " to " + c.NewerName);
        for (std::string& piece : WrapAtBlanks(row->Detail, width)) rows.push_back(std::move(piece));
    }
    // Details too long for four rows end in dots. At width 76 the fourth row keeps at most 73
    // bytes, so the dots still fit.
    if (rows.size() > 4) {
        rows.resize(4);
        rows[3] = rows[3].substr(0, width > 3 ? width - 3 : 0) + "...";
    }
    // Short details are filled up with empty rows, so a row that exists gives exactly four.
    rows.resize(4);
    return rows;
}

namespace {
// The bottom frame says which of the two Enter takes now.
constexpr std::string_view FromHint = "Enter Compare from   Esc Cancel";
// Both hints have the same length, so this one fully covers the other when it is drawn over it.
constexpr std::string_view ToHint = "Enter Compare with   Esc Cancel";

// The issues in a framed list: a bar, the issue chosen first marked.
struct TwoIssuesBox {
    // A reference to the caller's vector, which must outlive the box.
    const std::vector<std::string>& Names;
    std::size_t Bar = 0;
    // First issue shown; KeepBarShown holds Top <= Bar < Top + Height.
    std::size_t Top = 0;
    std::size_t Height = 1;
    std::size_t Width = 0;
    bool HaveFrom = false;
    std::size_t From = 0;
    // Until the second Enter this is only where the bar goes for the second choice; after it, the
    // issue chosen.
    std::size_t To = 0;
    bool Chosen = false;

    WindowFrame Place() {
        const int cols = Video().ScreenCols, screenRows = Video().ScreenRows;
        std::size_t longest = 0;
        for (const std::string& n : Names) longest = std::max(longest, n.size());
        // The 9 covers two blanks before the name, one after it, the word "from" and two blanks at
        // the end. A longest name of 35 gives 44.
        Width = std::clamp<std::size_t>(longest + 9, 40, static_cast<std::size_t>(cols - 6));
        Height = std::min<std::size_t>(Names.size(), static_cast<std::size_t>(screenRows - 6));
        // Height may have shrunk with the screen, which could leave the bar below the last row
        // shown.
        KeepBarShown();
        const int left = (cols - static_cast<int>(Width) - 2) / 2 + 1;
        const int top = (screenRows - static_cast<int>(Height) - 2) / 2 + 1;
        WindowFrame f;
        f.Left = static_cast<std::uint8_t>(left);
        f.Top = static_cast<std::uint8_t>(top);
        f.Right = static_cast<std::uint8_t>(left + static_cast<int>(Width) + 1);
        f.Bottom = static_cast<std::uint8_t>(top + static_cast<int>(Height) + 1);
        f.FrameAttr = Config().NodelistConfig.TitleColour;
        f.InteriorAttr = Config().NodelistConfig.WindowColour;
        f.Style = 1;
        f.TitleAttr = Config().NodelistConfig.TitleColour;
        f.Title = " Compare two issues ";
        return f;
    }
    void KeepBarShown() {
        if (Bar < Top) Top = Bar;
        // With Height 10 and Top 0, a bar on 12 makes Top 3, so the bar stands on the last row.
        if (Bar >= Top + Height) Top = Bar + 1 - Height;
    }
    void Draw() const {
        HideCursor();
        const std::uint8_t colour = Config().NodelistConfig.WindowColour;
        for (std::size_t r = 0; r < Height; ++r) {
            const std::size_t i = Top + r;
            std::string row = i < Names.size() ? "  " + Names[i] : std::string();
            if (i < Names.size() && HaveFrom && i == From) {
                // The mark starts at Width - 6, or one blank after a name that reaches that far;
                // the cut to Width below may then drop part of it.
                row.resize(std::max<std::size_t>(row.size() + 1, Width - 6), ' ');
                row += "from";
            }
            const auto y = static_cast<std::uint8_t>(r + 1);
            WriteAtAttr(1, y, i == Bar ? Config().NodelistConfig.BarColour : colour,
                        PadRight(Text(std::string_view(row).substr(0, Width)), static_cast<std::uint8_t>(Width)));
        }
        const auto frameRow = static_cast<std::uint8_t>(Height + 1);
        Text help = "\xB4 ";
        help += HaveFrom ? ToHint : FromHint;
        help += " \xC3";
        WriteAtAttr(2, frameRow, Config().NodelistConfig.TitleColour, help);
    }
    void Move(std::ptrdiff_t rows) {
        const auto last = static_cast<std::ptrdiff_t>(Names.size()) - 1;
        // Signed arithmetic lets the bar go below 0 before the clamp, so Home and End can simply
        // move by the whole number of issues.
        Bar = static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(Bar) + rows, 0, last));
        KeepBarShown();
    }
    BoxAnswer Key(KeyCode key) {
        const auto page = static_cast<std::ptrdiff_t>(Height);
        switch (key) {
            case KeyEsc: return BoxAnswer::Close;
            case KeyUp: Move(-1); break;
            case KeyDown: Move(1); break;
            case KeyPgUp: Move(-page); break;
            case KeyPgDn: Move(page); break;
            case KeyHome: Move(-static_cast<std::ptrdiff_t>(Names.size())); break;
            case KeyEnd: Move(static_cast<std::ptrdiff_t>(Names.size())); break;
            case KeyEnter:
                // The first Enter only records the issue and moves the bar to the second proposal;
                // the box stays open with the other hint.
                if (!HaveFrom) {
                    HaveFrom = true;
                    From = Bar;
                    Bar = To;
                    KeepBarShown();
                    break;
                }
                // Enter on the issue already marked does nothing, so the two chosen always differ.
                if (Bar == From) break;
                To = Bar;
                Chosen = true;
                return BoxAnswer::Close;
            default: break;
        }
        return BoxAnswer::Stay;
    }
};
}  // namespace

bool ChooseTwoIssues(const std::vector<std::string>& issueNames, std::size_t& older, std::size_t& newer) {
    // This also keeps the size() - 1 below from wrapping round on an empty list.
    if (issueNames.size() < 2) return false;
    // The three callbacks hold the same pointer, so a key changes the state that the next drawing
    // uses and that is read after RunModal.
    auto box = std::make_shared<TwoIssuesBox>(TwoIssuesBox{issueNames});
    box->Bar = std::min(older, issueNames.size() - 1);
    box->To = std::min(newer, issueNames.size() - 1);
    ModalBox modal;
    modal.Place = [box] { return box->Place(); };
    modal.Draw = [box] { box->Draw(); };
    modal.Key = [box](KeyCode key) { return box->Key(key); };
    RunModal(modal);
    if (!box->Chosen) return false;
    // The order of picking doesn't matter: from 7 and to 3 gives older 3, newer 7. Without a
    // choice both arguments stay as they were.
    older = std::min(box->From, box->To);
    newer = std::max(box->From, box->To);
    return true;
}

}  // namespace orblex
