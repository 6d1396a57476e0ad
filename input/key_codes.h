// Key codes: every keystroke as one 16-bit code, the character for a plain
// key and 256 + scan code for a function, cursor or Alt key. A leaf: whoever
// names a key includes this, not the key reader.
#pragma once

#include <cstdint>

namespace orblex {

using KeyCode = std::uint16_t;

inline constexpr KeyCode KeyEnter = 13;
inline constexpr KeyCode KeyEsc = 27;
inline constexpr KeyCode KeyTab = 9;
inline constexpr KeyCode KeyBackspace = 8;
inline constexpr KeyCode KeyShiftTab = 271;
inline constexpr KeyCode KeyAltK = 293;
inline constexpr KeyCode KeyAltX = 301;
inline constexpr KeyCode KeyF1 = 315;
inline constexpr KeyCode KeyHome = 327;
inline constexpr KeyCode KeyUp = 328;
inline constexpr KeyCode KeyPgUp = 329;
inline constexpr KeyCode KeyLeft = 331;
inline constexpr KeyCode KeyRight = 333;
inline constexpr KeyCode KeyEnd = 335;
inline constexpr KeyCode KeyDown = 336;
inline constexpr KeyCode KeyPgDn = 337;
inline constexpr KeyCode KeyIns = 338;
inline constexpr KeyCode KeyDel = 339;
// Not a key: the mouse reported an event (MouseKeyWord, scan code F0h);
// LastMouseEvent (input/mouse.h) tells which.
inline constexpr KeyCode KeyMouse = 496;

}  // namespace orblex
