// Key codes: every keystroke as one 16-bit code, the character for a plain
// key and 256 + scan code for a function, cursor or Alt key. A leaf: whoever
// names a key includes this, not the key reader.
#pragma once

#include <cstdint>

using KeyCode = std::uint16_t;

enum : KeyCode {
    KeyEnter = 13, KeyEsc = 27, KeyTab = 9, KeyBackspace = 8,
    KeyShiftTab = 271, KeyAltK = 293, KeyAltX = 301, KeyF1 = 315,
    KeyHome = 327, KeyUp = 328, KeyPgUp = 329, KeyLeft = 331, KeyRight = 333,
    KeyEnd = 335, KeyDown = 336, KeyPgDn = 337, KeyIns = 338, KeyDel = 339,
};
