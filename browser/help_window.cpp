/*
 * Builds the help text once and shows it in a modal box that scrolls. The lines written from the
 * key table come first, then a fixed list for keys that other loops read. One HelpBox is shared by
 * the four callbacks given to RunModal: Place works out how many lines fit, and Draw, Scroll and
 * Key all rely on that number, so Place has to run before them and again after each change of the
 * screen's size.
 */
#include "browser/help_window.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include "browser/key_table.h"
#include "browser/modal.h"
#include "input/keys.h"
#include "nodelist/config.h"
#include "screen/primitives.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "text/strings.h"

namespace orblex {

namespace {
constexpr std::uint8_t HelpWidth = 72;
// The text starts on window column 2, so 68 characters end on column 69 and leave the last inside
// column, 70, to the scroll arrows.
constexpr std::size_t LineWidth = HelpWidth - 4;

// After the browser's own keys (from its key table): the keys of the mark
// mode and of the input boxes, which read their own.
constexpr std::string_view OtherKeys[] = {
    "",
    "The mark mode (Alt-K)",
    "  Arrows           move the block",
    "  Shift+arrows     make the block smaller or larger",
    "  Home, End        to the left or right edge, then the top or bottom",
    "  PgUp, PgDn       five rows up or down",
    "  Tab, Shift+Tab   ten columns right or left",
    "  Z                the whole width; the whole height or one row",
    "  Enter, Esc       end the mode",
    "",
    "The input boxes (G and /)",
    "  typing           inserts at the cursor",
    "  Left, Right      move the cursor",
    "  Home, End        to the start or the end of the text",
    "  Backspace        takes the character before the cursor",
    "  Delete           takes the character under the cursor",
    "  Up               the text this box was given last",
    "  Enter            go to the address, or search for the text",
    "  Esc              close the box, nothing changed",
    "",
    "The box of two issues (W in the level of changes)",
    "  Up, Down, PgUp,  move the bar over the network's issues",
    "  PgDn, Home, End",
    "  Enter            the issue to compare from, then the one to",
    "                   compare with",
    "  Esc              close the box, nothing changed",
    "",
    "This help: Up, Down, PgUp, PgDn, Home, End and the mouse wheel",
    "scroll it; any other key closes it.",
};

// Lines holds views into the strings of Text, so Text must not change once the constructor has
// run, and a copy of this struct would still look into the strings of the first one.
struct HelpText {
    std::vector<std::string> Text;
    std::vector<std::string_view> Lines;
    HelpText() : Text(KeyHelpLines(BrowserKeyTable())) {
        Lines.push_back("The browser");
        Lines.insert(Lines.end(), Text.begin(), Text.end());
        Lines.insert(Lines.end(), std::begin(OtherKeys), std::end(OtherKeys));
    }
};
}  // namespace

// The static is built on the first call and lives until the program ends, which keeps the returned
// reference and the views in it valid for a HelpBox.
const std::vector<std::string_view>& HelpWindowLines() {
    static const HelpText help;
    return help.Lines;
}

namespace {
constexpr std::size_t WheelStep = 3;

// The help as a box: as tall as the screen allows less a row above and
// below, centred, the top line shown kept where the height allows.
struct HelpBox {
    const std::vector<std::string_view>& Lines = HelpWindowLines();
    std::size_t First = 0;
    // Zero until Place has run; paging by it or asking for LastTop means nothing before then.
    std::size_t Shown = 0;

    // Place keeps Shown at or below the number of lines, so the subtraction cannot wrap; it gives
    // 0 when the whole list fits.
    std::size_t LastTop() const { return Lines.size() - Shown; }
    WindowFrame Place() {
        const std::uint8_t colour = Config().NodelistConfig.WindowColour;
        // Two rows go to the frame and two stay free around it: a screen of 25 rows leaves room
        // for 21 lines.
        const std::size_t room = static_cast<std::size_t>(Video().ScreenRows) - 4;
        Shown = std::min(room, Lines.size());
        // Needs the new Shown. When the window grows, LastTop falls, and an old First beyond it
        // would make Draw read past the last line.
        First = std::min(First, LastTop());
        WindowFrame f;
        // With HalfScreenCols at 40 the box runs from column 5 to column 76, four columns free on
        // either side.
        f.Left = static_cast<std::uint8_t>(Video().HalfScreenCols - HelpWidth / 2 + 1);
        f.Right = static_cast<std::uint8_t>(f.Left + HelpWidth - 1);
        // Spare rows are split in half: room 21 and 15 lines give Top 5 and Bottom 21, while a
        // full window gives Top 2 and Bottom 24.
        f.Top = static_cast<std::uint8_t>(2 + (room - Shown) / 2);
        f.Bottom = static_cast<std::uint8_t>(f.Top + Shown + 1);
        f.FrameAttr = colour;
        f.InteriorAttr = colour;
        f.Style = 2;
        f.Shadow = 1;
        f.TitleAttr = colour;
        f.Title = " Keys ";
        return f;
    }
    void Draw() const {
        const std::uint8_t colour = Config().NodelistConfig.WindowColour;
        HideCursor();
        for (std::size_t row = 0; row < Shown; ++row) {
            Text line = Lines[First + row];
            // Padding to the full width wipes what a longer line left on this row before the list
            // scrolled.
            WriteAtAttr(2, static_cast<std::uint8_t>(row + 1), colour, PadRight(line, LineWidth));
        }
        // The frame's last column shows that more lines lie above or below.
        if (Shown < Lines.size()) {
            // The padded lines end one column short of this one, so an arrow that no longer
            // applies has to be overwritten with a blank here.
            WriteAtAttr(HelpWidth - 2, 1, colour, First > 0 ? "\x18" : " ");
            WriteAtAttr(HelpWidth - 2, static_cast<std::uint8_t>(Shown), colour, First < LastTop() ? "\x19" : " ");
        }
    }
    void Scroll(std::ptrdiff_t rows) {
        if (rows < 0) {
            const auto up = static_cast<std::size_t>(-rows);
            First = First > up ? First - up : 0;
        } else {
            First = std::min(First + static_cast<std::size_t>(rows), LastTop());
        }
    }
    // A scrolling key at either end of the list still answers Stay; only a key not named here
    // closes the box. Paging moves by Shown: 60 lines with 21 shown have the tops 0, 21 and 39.
    BoxAnswer Key(KeyCode key) {
        switch (key) {
            case KeyUp: Scroll(-1); return BoxAnswer::Stay;
            case KeyDown: Scroll(1); return BoxAnswer::Stay;
            case KeyPgUp: Scroll(-static_cast<std::ptrdiff_t>(Shown)); return BoxAnswer::Stay;
            case KeyPgDn: Scroll(static_cast<std::ptrdiff_t>(Shown)); return BoxAnswer::Stay;
            case KeyHome: First = 0; return BoxAnswer::Stay;
            case KeyEnd: First = LastTop(); return BoxAnswer::Stay;
            default: return BoxAnswer::Close;
        }
    }
    // The wheel scrolls; a click changes nothing.
    BoxAnswer Mouse(const MouseEvent& event) {
        if (event.kind == MouseEventKind::WheelUp) Scroll(-static_cast<std::ptrdiff_t>(WheelStep));
        if (event.kind == MouseEventKind::WheelDown) Scroll(static_cast<std::ptrdiff_t>(WheelStep));
        return BoxAnswer::Stay;
    }
};
}  // namespace

void ShowHelpWindow() {
    // The callbacks share ownership of the box, so its scroll position lasts from key to key; a
    // new one for each opening starts at the first line.
    auto help = std::make_shared<HelpBox>();
    ModalBox box;
    box.Place = [help] { return help->Place(); };
    box.Draw = [help] { help->Draw(); };
    box.Key = [help](KeyCode key) { return help->Key(key); };
    box.Mouse = [help](const MouseEvent& event) { return help->Mouse(event); };
    RunModal(box);
}

}  // namespace orblex
