// The browser's one-line input box: a window of the window stack in the
// colours of the message box, with a label and an edit field that scrolls
// sideways, so a text of any length can be typed. Enter gives the text,
// Esc gives nothing and changes nothing; Up brings back the text last
// given by the same box.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "input/key_codes.h"

namespace orblex {

// The text being edited (code page 437 bytes, as keys give them) and the
// cursor: before byte Cursor, 0 to Text.size().
struct InputLine {
    std::string Text;
    std::size_t Cursor = 0;
};

enum class InputAction { Edited, Accept, Cancel, Ignored };

// One key on the line: a character (32 to 255, 127 aside) is inserted at
// the cursor; Left, Right, Home and End move it; Backspace takes the byte
// before it, Delete the one under it; Up puts previous in place of the
// text with the cursor at its end; Enter accepts, Esc cancels. Any other
// key is ignored.
InputAction EditInputLine(InputLine& line, KeyCode key, std::string_view previous);

// What the box shows of the line in a field width columns wide: the bytes
// from First on, and the cursor's column in the field (0-based). First
// keeps the cursor inside the field and, at the end of the text, one blank
// column after it; a mark (byte 11h) on the field's first column shows
// text hidden on the left, one (10h) on its last column text hidden on the
// right.
struct InputField {
    std::size_t First = 0;
    std::string Shown;   // exactly width bytes
    std::size_t CursorColumn = 0;
};
InputField LayOutInputField(const InputLine& line, std::size_t first, std::size_t width);

// The box's own memory: the text it gave last.
struct InputBoxMemory {
    std::string Previous;
};

// Opens the box, 64 columns wide and centred on screen rows 10 to 12, with
// the title on its frame and the label before the field; reads keys until
// Enter or Esc and closes it, which puts back what it covered. Enter gives
// the text and keeps it in memory; Esc gives nothing and leaves memory as
// it was.
std::optional<std::string> RunInputBox(std::string_view title, std::string_view label, InputBoxMemory& memory);

}  // namespace orblex
