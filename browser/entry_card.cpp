#include "browser/entry_card.h"

#include <algorithm>

#include "browser/message_box.h"
#include "input/keys.h"
#include "nodelist/config.h"
#include "platform/clipboard.h"
#include "screen/primitives.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "text/strings.h"

namespace orblex {

namespace {

// The card's window and its rows, drawn from the top row shown.
struct CardWindow {
    std::vector<std::string> Rows;
    std::uint8_t Width = 0;    // inside
    std::uint8_t Height = 0;   // inside
    std::size_t Top = 0;

    std::size_t MaxTop() const { return Rows.size() > Height ? Rows.size() - Height : 0; }
    void Draw() const {
        const std::uint8_t colour = Config().NodelistConfig.WindowColour;
        for (std::uint8_t r = 0; r < Height; ++r) {
            std::size_t at = Top + r;
            std::string_view row = at < Rows.size() ? std::string_view(Rows[at]) : std::string_view();
            WriteAtAttr(1, static_cast<std::uint8_t>(r + 1), colour, PadRight(row.substr(0, Width), Width));
        }
    }
    void Help(std::string_view text) const {
        const auto frameRow = static_cast<std::uint8_t>(Height + 1);
        WriteAtAttr(1, frameRow, Config().NodelistConfig.TitleColour, CharStr('\xC4', Width));
        Text help = "\xB4 ";
        help += text;
        help += " \xC3";
        WriteAtAttr(2, frameRow, Config().NodelistConfig.TitleColour, help);
    }
};

constexpr std::string_view CardHelp = "Esc Close   C Copy   \x18\x19 Scroll";

}  // namespace

void ShowEntryCard(const ConfigState& config, const CardSource& source) {
    std::vector<CardLine> lines;
    std::string problem;
    if (!BuildEntryCard(config, source, lines, problem)) {
        ShowMessageBox(problem);
        (void)ReadKeyCode();
        CloseWindow();
        return;
    }
    const int cols = Video().ScreenCols, screenRows = Video().ScreenRows;
    CardWindow card;
    card.Width = static_cast<std::uint8_t>(std::min(cols - 6, 110));
    card.Rows = CardRows(lines, card.Width);
    card.Height = static_cast<std::uint8_t>(std::min<std::size_t>(card.Rows.size(), static_cast<std::size_t>(screenRows - 4)));
    const int left = (cols - card.Width - 2) / 2 + 1;
    const int top = (screenRows - card.Height - 2) / 2 + 1;
    std::string title = " " + source.Address + " ";
    OpenWindow(static_cast<std::uint8_t>(left), static_cast<std::uint8_t>(top),
               static_cast<std::uint8_t>(left + card.Width + 1), static_cast<std::uint8_t>(top + card.Height + 1),
               Config().NodelistConfig.TitleColour, Config().NodelistConfig.WindowColour, 1, 0,
               Config().NodelistConfig.TitleColour, title);
    HideCursor();
    card.Help(CardHelp);
    for (;;) {
        card.Draw();
        KeyCode key = UpcaseKeyCode(ReadKeyCode());
        switch (key) {
            case KeyEsc:
            case KeyTab:
                CloseWindow();
                return;
            case KeyUp: if (card.Top > 0) --card.Top; break;
            case KeyDown: if (card.Top < card.MaxTop()) ++card.Top; break;
            case KeyPgUp: card.Top = card.Top > card.Height ? card.Top - card.Height : 0; break;
            case KeyPgDn: card.Top = std::min(card.Top + card.Height, card.MaxTop()); break;
            case KeyHome: card.Top = 0; break;
            case KeyEnd: card.Top = card.MaxTop(); break;
            case 'C':
                CopyToClipboard(LinesToUtf8(CardText(lines)));
                card.Help("Copied the card of " + source.Address);
                break;
            default: break;
        }
    }
}

void CopyWithMessage(std::string_view text, std::string_view what) {
    CopyToClipboard(LinesToUtf8(text));
    std::string message = " Copied ";
    message += what;
    message += " ";
    WriteAtAttr(2, 5, Config().NodelistConfig.TitleColour, message);
}

}  // namespace orblex
