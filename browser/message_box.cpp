/*
 * Turns a text into a box described by functions that place it, draw it and answer its keys.
 * MessageRows breaks the text once, and placing and drawing both work from those rows, so the
 * frame and its contents agree after a change of screen size. The same description serves a box
 * that stays open during work and one that waits for a key.
 */
#include "browser/message_box.h"

#include <algorithm>
#include <memory>

#include "browser/modal.h"
#include "nodelist/config.h"
#include "screen/console.h"
#include "screen/primitives.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "text/bounded_text.h"
#include "text/strings.h"

namespace orblex {

namespace {
constexpr std::size_t RowWidth = 70;

// The box of the rows for the screen now: W the longest row, the box
// W + 4 columns inside, around the middle column, from row 9.
WindowFrame MessageFrame(const std::vector<std::string>& rows) {
    std::size_t width = 0;
    for (const std::string& r : rows) width = std::max(width, r.size());
    // With a longest row of 16 and HalfScreenCols at 40, half is 10 and the box runs from column
    // 29 to 50: 20 columns inside the frame. A row of 17 moves only the right edge, to 51.
    const unsigned half = static_cast<unsigned>(width / 2 + 2);
    const unsigned middle = Video().HalfScreenCols;
    const std::uint8_t colour = Config().NodelistConfig.WindowColour;
    WindowFrame f;
    f.Left = static_cast<std::uint8_t>(middle - half - 1);
    f.Top = 9;
    f.Right = static_cast<std::uint8_t>(middle + half + width % 2);
    f.Bottom = static_cast<std::uint8_t>(12 + rows.size());
    f.FrameAttr = colour;
    f.InteriorAttr = colour;
    f.Style = 2;
    f.Shadow = 1;
    return f;
}

// Each row centred in the box's inside, a blank column on either side.
void DrawMessage(const std::vector<std::string>& rows) {
    std::size_t width = 0;
    for (const std::string& r : rows) width = std::max(width, r.size());
    HideCursor();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // An odd spare column falls on the right: a row of 7 in a width of 10 starts one column
        // in.
        const std::size_t left = (width - rows[i].size()) / 2;
        WriteAt(static_cast<std::uint8_t>(3 + left), static_cast<std::uint8_t>(i + 2), rows[i]);
    }
    MoveCursor(3, 2);
}

ModalBox MessageBoxOf(std::string_view text) {
    // Shared by the two functions below, since OpenBox hands them to the window, which may call
    // them after this ModalBox is gone.
    auto rows = std::make_shared<std::vector<std::string>>(MessageRows(text));
    ModalBox box;
    box.Place = [rows] { return MessageFrame(*rows); };
    box.Draw = [rows] { DrawMessage(*rows); };
    box.Key = [](KeyCode) { return BoxAnswer::Close; };
    return box;
}
}  // namespace

std::vector<std::string> MessageRows(std::string_view text) {
    if (text.size() > Text::Capacity) text = text.substr(0, Text::Capacity);
    return WrapAtBlanks(text, RowWidth);
}

void ShowMessageBox(std::string_view text) {
    // No key loop runs here, so the box's Key function is never asked and control returns at once.
    OpenBox(MessageBoxOf(text));
    SetWindowShowsProgress();
}

void ShowMessageUntilKey(std::string_view text) { RunModal(MessageBoxOf(text)); }

}  // namespace orblex
