// The mouse driver interface. No driver is installed on a terminal, so the
// mouse is never present: every call keeps its flags and makes no driver
// call, exactly as on a machine without a mouse.
#include "input/mouse.h"

#include "screen/console.h"
#include "screen/windows.h"

namespace orblex {

MouseState TheMouse;

namespace {
// Around the windows' saves and restores of the screen.
bool HideForWindow() {
    bool shown = MouseDriver().MouseShown;
    HideMouse();
    return shown;
}
}  // namespace

void InitMouse() {
    SetPointerHooks({&HideForWindow, &SetMouseVisible});
    ResetMouse();
    if (MouseDriver().MousePresent) SetMouseWindow(1, 1, TextConsole().ConsoleColumns, TextConsole().ConsoleRows);
}

void ResetMouse() {
    MouseDriver() = MouseState{};
    // No driver to ask: the pointer stays absent.
}

void SetMouseWindow(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom) {
    // Without a driver there are no pointer limits to set; a rectangle that
    // does not lie on the screen would be ignored anyway.
    (void)left;
    (void)top;
    (void)right;
    (void)bottom;
}

void HideMouse() {
    if (MouseDriver().MouseShown) MouseDriver().MouseShown = false;
}

void ShowMouse() {
    if (!MouseDriver().MouseShown && MouseDriver().MousePresent) MouseDriver().MouseShown = true;
}

void SetMouseVisible(bool flag) {
    if (flag)
        ShowMouse();
    else
        HideMouse();
}

}  // namespace orblex
