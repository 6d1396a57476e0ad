#include "browser/entry_card.h"

#include <algorithm>
#include <memory>

#include "browser/message_box.h"
#include "browser/modal.h"
#include "history/history_card.h"
#include "history/history_words.h"
#include "input/keys.h"
#include "nodelist/config.h"
#include "platform/clipboard.h"
#include "screen/console.h"
#include "screen/primitives.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "text/strings.h"

namespace orblex {

namespace {

constexpr std::string_view CardHelp = "Esc Close   C Copy   \x18\x19 Scroll";
// Rows the wheel scrolls at a time, as in the browser's list.
constexpr std::size_t WheelStep = 3;

// The card's window and its rows, drawn from the top row shown. The rows
// and the window follow the screen's size: the card is laid out for it
// whenever it opens or the size changes.
struct CardWindow {
    std::vector<CardLine> Lines;
    // The entry's history, below the card, its labels in a column of their
    // own (the issues' names are wider than the card's labels).
    std::vector<CardLine> History;
    CodePage Page = CodePage::Cp437;   // of the lines
    std::string Address;
    std::string HelpText{CardHelp};
    std::vector<std::string> Rows;
    std::uint8_t Width = 0;    // inside
    std::uint8_t Height = 0;   // inside
    std::size_t Top = 0;

    std::vector<CardLine> AllLines() const {
        std::vector<CardLine> all = Lines;
        all.insert(all.end(), History.begin(), History.end());
        return all;
    }
    // The history's labels take a column of their own only when one is
    // wider than the card's.
    bool HistoryOwnColumn() const {
        std::size_t card = 0, history = 0;
        for (const CardLine& l : Lines) card = std::max(card, l.Label.size());
        for (const CardLine& l : History) history = std::max(history, l.Label.size());
        return history > card;
    }
    std::size_t MaxTop() const { return Rows.size() > Height ? Rows.size() - Height : 0; }

    // The rows at the screen's width now, the window as tall as they are
    // and the screen allows (a row free above and below), centred; the top
    // row shown kept where it can be.
    WindowFrame Place() {
        const int cols = Video().ScreenCols, screenRows = Video().ScreenRows;
        Width = static_cast<std::uint8_t>(std::min(cols - 6, 110));
        Rows = HistoryOwnColumn() ? CardRows(Lines, Width) : CardRows(AllLines(), Width);
        if (HistoryOwnColumn())
            for (std::string& row : CardRows(History, Width)) Rows.push_back(std::move(row));
        Height = static_cast<std::uint8_t>(std::min<std::size_t>(Rows.size(), static_cast<std::size_t>(screenRows - 4)));
        Top = std::min(Top, MaxTop());
        const int left = (cols - Width - 2) / 2 + 1;
        const int top = (screenRows - Height - 2) / 2 + 1;
        WindowFrame f;
        f.Left = static_cast<std::uint8_t>(left);
        f.Top = static_cast<std::uint8_t>(top);
        f.Right = static_cast<std::uint8_t>(left + Width + 1);
        f.Bottom = static_cast<std::uint8_t>(top + Height + 1);
        f.FrameAttr = Config().NodelistConfig.TitleColour;
        f.InteriorAttr = Config().NodelistConfig.WindowColour;
        f.Style = 1;
        f.TitleAttr = Config().NodelistConfig.TitleColour;
        f.Title = " " + Address + " ";
        return f;
    }
    void Draw() const {
        HideCursor();
        const std::uint8_t colour = Config().NodelistConfig.WindowColour;
        for (std::uint8_t r = 0; r < Height; ++r) {
            std::size_t at = Top + r;
            std::string_view row = at < Rows.size() ? std::string_view(Rows[at]) : std::string_view();
            TextConsole().TextAttribute = colour;
            WriteAtInPage(1, static_cast<std::uint8_t>(r + 1), PadRight(row.substr(0, Width), Width).view(), Page);
        }
        const auto frameRow = static_cast<std::uint8_t>(Height + 1);
        WriteAtAttr(1, frameRow, Config().NodelistConfig.TitleColour, CharStr('\xC4', Width));
        Text help = "\xB4 ";
        help += HelpText;
        help += " \xC3";
        WriteAtAttr(2, frameRow, Config().NodelistConfig.TitleColour, help);
    }
    void Scroll(std::ptrdiff_t rows) {
        if (rows < 0) {
            const auto up = static_cast<std::size_t>(-rows);
            Top = Top > up ? Top - up : 0;
        } else {
            Top = std::min(Top + static_cast<std::size_t>(rows), MaxTop());
        }
    }
    BoxAnswer Key(KeyCode key) {
        switch (UpcaseKeyCode(key)) {
            case KeyEsc:
            case KeyTab: return BoxAnswer::Close;
            case KeyUp: Scroll(-1); break;
            case KeyDown: Scroll(1); break;
            case KeyPgUp: Scroll(-static_cast<std::ptrdiff_t>(Height)); break;
            case KeyPgDn: Scroll(Height); break;
            case KeyHome: Top = 0; break;
            case KeyEnd: Top = MaxTop(); break;
            case 'C':
                CopyToClipboard(LinesToUtf8(CardText(AllLines()), Page));
                HelpText = "Copied the card of " + Address;
                break;
            default: break;
        }
        return BoxAnswer::Stay;
    }
    BoxAnswer Mouse(const MouseEvent& event) {
        if (event.kind == MouseEventKind::WheelUp) Scroll(-static_cast<std::ptrdiff_t>(WheelStep));
        if (event.kind == MouseEventKind::WheelDown) Scroll(WheelStep);
        return BoxAnswer::Stay;
    }
};

}  // namespace

void ShowEntryCard(const ConfigState& config, const CardSource& source) {
    auto card = std::make_shared<CardWindow>();
    std::string problem;
    if (!BuildEntryCard(config, source, card->Lines, problem, &card->Page)) {
        ShowMessageUntilKey(problem);
        return;
    }
    card->Address = source.Address;
    // The history's words are UTF-8; the card shows them in its page.
    for (CardLine& line : EntryHistoryLines(config, source.List->Entries[source.Index - 1].FileNumber, source.Address))
        card->History.push_back({Utf8InPage(line.Label, card->Page), Utf8InPage(line.Value, card->Page)});
    ModalBox box;
    box.Place = [card] { return card->Place(); };
    box.Draw = [card] { card->Draw(); };
    box.Key = [card](KeyCode key) { return card->Key(key); };
    box.Mouse = [card](const MouseEvent& event) { return card->Mouse(event); };
    RunModal(box);
}

void CopyWithMessage(std::string_view text, std::string_view what) {
    CopyToClipboard(LinesToUtf8(text));
    std::string message = " Copied ";
    message += what;
    message += " ";
    WriteAtAttr(2, 5, Config().NodelistConfig.TitleColour, message);
}

}  // namespace orblex
