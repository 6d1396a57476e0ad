// Key input: every keystroke as one 16-bit key code.
#pragma once

#include <cstdint>

using KeyCode = std::uint16_t;

enum : KeyCode {
    KeyEnter = 13, KeyEsc = 27, KeyTab = 9, KeyBackspace = 8,
    KeyShiftTab = 271, KeyAltK = 293, KeyAltX = 301, KeyF1 = 315,
    KeyHome = 327, KeyUp = 328, KeyPgUp = 329, KeyLeft = 331, KeyRight = 333,
    KeyEnd = 335, KeyDown = 336, KeyPgDn = 337, KeyIns = 338, KeyDel = 339,
};

using KeyHook = void (*)();
extern KeyHook PreKeyHook;
extern KeyHook KeyIdleHook;
extern KeyHook ShiftEscHook;
extern bool MarkModeEnabled;

void InitKeyboardUnit();
// The hooks and MarkModeEnabled back to their values at program start (for
// tests).
void ResetKeysState();
KeyCode ReadKeyCode();
bool ShiftHeld();
void Beep();
KeyCode UpcaseKeyCode(KeyCode code);
// Key word (scan code high, character low) to key code.
KeyCode KeyWordToCode(std::uint16_t word);
