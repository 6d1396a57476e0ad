// Key input: every keystroke as one 16-bit key code.
#pragma once

#include "input/key_codes.h"

using KeyHook = void (*)();
extern KeyHook PreKeyHook;
extern KeyHook KeyIdleHook;
extern KeyHook ShiftEscHook;
extern bool MarkModeEnabled;

// What Alt-K starts while MarkModeEnabled: the screen mark mode registers
// itself here (the key reader knows nothing of it). Without a runner Alt-K
// is dropped like any key the mode would have taken. Stays set across
// InitKeyboardUnit and ResetKeysState, as a part of the program rather than
// a hook of one screen.
using MarkModeRunner = void (*)();
void SetMarkModeRunner(MarkModeRunner runner);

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
