// The mouse driver interface over the terminal's mouse reporting.
#include "input/mouse.h"

#include "platform/keyboard.h"
#include "platform/terminal.h"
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
    // The reset leaves the pointer hidden: the terminal stops reporting.
    PlatformMouseReporting(false);
    MouseDriver() = MouseState{};
    MouseDriver().MousePresent = PlatformMouseAvailable();
}

void SetMouseWindow(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom) {
    // The terminal reports the mouse over its whole screen; there are no
    // pointer limits to set.
    (void)left;
    (void)top;
    (void)right;
    (void)bottom;
}

void HideMouse() {
    if (!MouseDriver().MouseShown) return;
    MouseDriver().MouseShown = false;
    PlatformMouseReporting(false);
}

void ShowMouse() {
    if (MouseDriver().MouseShown || !MouseDriver().MousePresent) return;
    MouseDriver().MouseShown = true;
    PlatformMouseReporting(true);
}

void SetMouseVisible(bool flag) {
    if (flag)
        ShowMouse();
    else
        HideMouse();
}

MouseEvent LastMouseEvent() { return PlatformMouseEvent(); }

}  // namespace orblex
