// The mouse driver interface. There is no driver on this system, so
// MousePresent stays false and every call does nothing beyond its flags.
#pragma once

#include <cstdint>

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

}  // namespace orblex
