/*
 * Edits one line of text in a small modal box. Each key goes through EditInputLine, which changes
 * the text and cursor or reports that the box should end, and each drawing asks LayOutInputField
 * which part of the text fits the field. RunInputBox joins the two through a shared Edit record
 * holding the line, the first byte shown and the answer. Only accepting the line fills the answer,
 * so any other end returns an empty optional.
 */
#include "browser/input_box.h"

#include <algorithm>
#include <memory>

#include "browser/modal.h"

#include "input/keys.h"
#include "nodelist/config.h"
#include "screen/console.h"
#include "screen/primitives.h"
#include "screen/video.h"
#include "screen/windows.h"

namespace orblex {

namespace {
constexpr std::uint8_t BoxWidth = 64;
constexpr std::uint8_t BoxTop = 10;
constexpr char HiddenLeft = '\x11';
constexpr char HiddenRight = '\x10';

// The upper limit matters for EditInputLine, which stores the key as a single byte; larger codes
// are for keys that are not characters.
bool Typed(KeyCode key) { return key >= 32 && key <= 255 && key != 127; }
}  // namespace

InputAction EditInputLine(InputLine& line, KeyCode key, std::string_view previous) {
    // A cursor beyond the text would make insert and erase throw, so it is brought back before any
    // key is handled.
    line.Cursor = std::min(line.Cursor, line.Text.size());
    if (Typed(key)) {
        line.Text.insert(line.Cursor, 1, static_cast<char>(key));
        ++line.Cursor;
        return InputAction::Edited;
    }
    switch (key) {
        case KeyEnter: return InputAction::Accept;
        case KeyEsc: return InputAction::Cancel;
        case KeyLeft:
            if (line.Cursor == 0) return InputAction::Ignored;
            --line.Cursor;
            return InputAction::Edited;
        case KeyRight:
            if (line.Cursor == line.Text.size()) return InputAction::Ignored;
            ++line.Cursor;
            return InputAction::Edited;
        case KeyHome: line.Cursor = 0; return InputAction::Edited;
        case KeyEnd: line.Cursor = line.Text.size(); return InputAction::Edited;
        case KeyBackspace:
            if (line.Cursor == 0) return InputAction::Ignored;
            // The cursor steps back first and then marks the byte to take: "abc" with the cursor
            // at 2 becomes "ac" with the cursor at 1.
            line.Text.erase(--line.Cursor, 1);
            return InputAction::Edited;
        case KeyDel:
            if (line.Cursor == line.Text.size()) return InputAction::Ignored;
            line.Text.erase(line.Cursor, 1);
            return InputAction::Edited;
        case KeyUp:
            // Without this test Up would wipe the typed text when nothing has been given before.
            if (previous.empty()) return InputAction::Ignored;
            line.Text = previous;
            line.Cursor = line.Text.size();
            return InputAction::Edited;
        default: return InputAction::Ignored;
    }
}

InputField LayOutInputField(const InputLine& line, std::size_t first, std::size_t width) {
    // Three columns hold both marks and the cursor between them, and the minimum also keeps width
    // - 2 from wrapping.
    width = std::max<std::size_t>(width, 3);
    const std::size_t size = line.Text.size();
    const std::size_t cursor = std::min(line.Cursor, size);
    // Text taken away on the right brings hidden text in from the left.
    if (first > 0 && size + 2 < first + width) first = size + 2 > width ? size + 2 - width : 0;
    // A hidden byte stands left of the cursor while text is hidden there,
    // and the cursor never stands on the last column, where the right mark
    // goes.
    if (first > 0 && cursor < first + 1) first = cursor > 0 ? cursor - 1 : 0;
    // In a field of 10 columns starting at byte 0, a cursor at 9 moves First to 1 and stands on
    // column 8, leaving column 9 to the right mark. As the width is at least 3, this never puts
    // the cursor on the left mark's column.
    if (cursor > first + width - 2) first = cursor - (width - 2);
    InputField field;
    field.First = first;
    field.CursorColumn = cursor - first;
    field.Shown = line.Text.substr(std::min(first, size), width);
    // The blanks overwrite whatever a longer text left in the field at the last drawing.
    field.Shown.resize(width, ' ');
    if (first > 0) field.Shown.front() = HiddenLeft;
    // The mark replaces a byte of the text, so it appears only when something lies beyond the
    // field: with First 0 and width 10, ten bytes are shown whole and eleven get the mark.
    if (size > first + width) field.Shown.back() = HiddenRight;
    return field;
}

// Enter on an empty line returns an empty string, which callers can tell from the empty optional
// of Esc.
std::optional<std::string> RunInputBox(std::string_view title, std::string_view label, InputBoxMemory& memory) {
    // Inside the frame: a blank, the label, the field, a blank.
    constexpr std::size_t inside = BoxWidth - 2;
    // Cutting the label to 31 of the 62 inside columns leaves the field at least 29, so the next
    // subtraction cannot wrap.
    label = label.substr(0, inside / 2);
    const auto fieldColumn = static_cast<std::uint8_t>(2 + label.size());
    const std::size_t fieldWidth = inside - 2 - label.size();
    struct Edit {
        InputLine Line;
        std::size_t First = 0;
        std::optional<std::string> Given;
    };
    auto edit = std::make_shared<Edit>();
    ModalBox box;
    // The callbacks own copies of the title and the label, since a view would not keep the
    // characters alive; memory is held by reference and has to outlive the box.
    box.Place = [title = std::string(title)] {
        const std::uint8_t colour = Config().NodelistConfig.WindowColour;
        WindowFrame f;
        f.Left = static_cast<std::uint8_t>(Video().HalfScreenCols - BoxWidth / 2 + 1);
        f.Right = static_cast<std::uint8_t>(f.Left + BoxWidth - 1);
        f.Top = BoxTop;
        f.Bottom = BoxTop + 2;
        f.FrameAttr = colour;
        f.InteriorAttr = colour;
        f.Style = 2;
        f.Shadow = 1;
        f.TitleAttr = colour;
        f.Title = title;
        return f;
    };
    box.Draw = [edit, label = std::string(label), fieldColumn, fieldWidth] {
        const std::uint8_t colour = Config().NodelistConfig.WindowColour;
        WriteAtAttr(2, 1, colour, label);
        InputField field = LayOutInputField(edit->Line, edit->First, fieldWidth);
        // Kept for the next drawing, so the text scrolls only when the cursor would leave the part
        // shown.
        edit->First = field.First;
        WriteAtAttr(fieldColumn, 1, colour, field.Shown);
        MoveCursor(static_cast<std::uint8_t>(fieldColumn + field.CursorColumn), 1);
        NormalCursor();
    };
    box.Key = [edit, &memory](KeyCode key) {
        InputAction action = EditInputLine(edit->Line, key, memory.Previous);
        if (action == InputAction::Cancel) return BoxAnswer::Close;
        if (action == InputAction::Accept) {
            // An empty line is still given as the answer but does not replace the text that Up
            // brings back.
            if (!edit->Line.Text.empty()) memory.Previous = edit->Line.Text;
            edit->Given = edit->Line.Text;
            return BoxAnswer::Close;
        }
        return BoxAnswer::Stay;
    };
    RunModal(box);
    return edit->Given;
}

}  // namespace orblex
