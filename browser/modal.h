// The boxes over the browser (the card, the help, the input boxes, the
// message boxes) as one kind of thing: a box is a small set of verbs, and
// one loop runs every box. The loop reads the keys and gives each to the
// box; a change of the terminal's size, applied by the key reader, lays
// every open window out again from the browser up (each box by its Place
// verb, see SetWindowLayout), and while the terminal is too small the key
// reader hands out only Esc and Alt-X (Ctrl-C stops as always).
#pragma once

#include <functional>

#include "input/key_codes.h"
#include "platform/mouse_decode.h"
#include "screen/windows.h"

namespace orblex {

// What a box makes of a key or a mouse event.
enum class BoxAnswer { Stay, Close };

struct ModalBox {
    // The box's window for the screen's size now (Video()): its corners,
    // colours, frame and title. Called when it opens and after every change
    // of the screen's size, so the box is always whole and centred.
    std::function<WindowFrame()> Place;
    // Draws the contents, window-relative, once the box stands: the whole
    // inside, so that a box drawn again at a new size leaves no stray cell.
    std::function<void()> Draw;
    // One key (never KeyMouse): stay open, drawn again, or close.
    std::function<BoxAnswer(KeyCode)> Key;
    // One mouse event; unset, the box takes no mouse (the terminal keeps it
    // for its own selection while the box is open).
    std::function<BoxAnswer(const MouseEvent&)> Mouse;
};

// Opens the box's window, laid out for the screen now, and draws it; the
// window follows every change of the screen's size until CloseWindow.
void OpenBox(const ModalBox& box);
// Opens the box, gives it every key until a verb answers Close, and
// closes it again (also when a stop is thrown), which puts back what it
// covered.
void RunModal(const ModalBox& box);

}  // namespace orblex
