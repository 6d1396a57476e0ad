// The mouse driver interface. On a terminal that reports the mouse (see
// PlatformMouseAvailable) the mouse is present; showing it switches the
// terminal's reporting on, so that its events come in with the keys
// (KeyMouse), and hiding it switches reporting off, which gives the mouse
// back to the terminal (text selection without Shift). The window stack
// hides it while a window saves or puts back cells and shows it again as it
// was. Without a mouse every call keeps its flags and does nothing else.
#pragma once

#include <cstdint>

#include "platform/mouse_decode.h"

namespace orblex {

// The member initialisers are the start state.
struct MouseState {
    bool MousePresent = false;
    bool MouseShown = false;
};
extern MouseState TheMouse;
inline MouseState& MouseDriver() { return TheMouse; }

void InitMouse();
void ResetMouse();
void SetMouseWindow(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom);
void HideMouse();
void ShowMouse();
void SetMouseVisible(bool flag);
// The event of the last KeyMouse read.
MouseEvent LastMouseEvent();

}  // namespace orblex
