#include "browser/help_window.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "browser/key_table.h"
#include "input/keys.h"
#include "nodelist/config.h"
#include "screen/primitives.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "text/strings.h"

namespace orblex {

namespace {
constexpr std::uint8_t HelpWidth = 72;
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
    "This help: Up, Down, PgUp, PgDn, Home and End scroll it; any other",
    "key closes it.",
};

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

const std::vector<std::string_view>& HelpWindowLines() {
    static const HelpText help;
    return help.Lines;
}

void ShowHelpWindow() {
    const std::vector<std::string_view>& Lines = HelpWindowLines();
    const std::uint8_t colour = Config().NodelistConfig.WindowColour;
    const std::uint8_t screenRows = Video().ScreenRows;
    // A row free above and below, and the frame: lines shown at once.
    const std::size_t room = static_cast<std::size_t>(screenRows) - 4;
    const std::size_t shown = std::min(room, Lines.size());
    const std::size_t lastTop = Lines.size() - shown;
    const auto left = static_cast<std::uint8_t>(Video().HalfScreenCols - HelpWidth / 2 + 1);
    const auto right = static_cast<std::uint8_t>(left + HelpWidth - 1);
    const auto top = static_cast<std::uint8_t>(2 + (room - shown) / 2);
    const auto bottom = static_cast<std::uint8_t>(top + shown + 1);
    OpenWindow(left, top, right, bottom, colour, colour, 2, 1, colour, " Keys ");
    HideCursor();
    std::size_t first = 0;
    for (;;) {
        for (std::size_t row = 0; row < shown; ++row) {
            Text line = Lines[first + row];
            WriteAtAttr(2, static_cast<std::uint8_t>(row + 1), colour, PadRight(line, LineWidth));
        }
        // The frame's last column shows that more lines lie above or below.
        if (shown < Lines.size()) {
            WriteAtAttr(HelpWidth - 2, 1, colour, first > 0 ? "\x18" : " ");
            WriteAtAttr(HelpWidth - 2, static_cast<std::uint8_t>(shown), colour, first < lastTop ? "\x19" : " ");
        }
        const KeyCode key = ReadKeyCode();
        if (key == KeyUp && first > 0) {
            --first;
        } else if (key == KeyDown && first < lastTop) {
            ++first;
        } else if (key == KeyPgUp) {
            first = first > shown ? first - shown : 0;
        } else if (key == KeyPgDn) {
            first = std::min(first + shown, lastTop);
        } else if (key == KeyHome) {
            first = 0;
        } else if (key == KeyEnd) {
            first = lastTop;
        } else if (key != KeyUp && key != KeyDown) {
            break;
        }
    }
    CloseWindow();
}

}  // namespace orblex
