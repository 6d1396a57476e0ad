// Key input: every keystroke as one 16-bit key code.
#pragma once

#include "input/key_codes.h"

namespace orblex {

using KeyHook = void (*)();
// What Alt-K starts while MarkModeEnabled: the screen mark mode registers
// itself here (the key reader knows nothing of it). Without a runner Alt-K
// is dropped like any key the mode would have taken. Stays set across
// InitKeyboardUnit, as a part of the program rather than a hook of one
// screen.
using MarkModeRunner = void (*)();

void Beep();
inline void NoKeyHook() {}

// The key reader's hooks; the member initialisers are the start state.
struct KeysState {
    KeyHook PreKeyHook = &NoKeyHook;
    KeyHook KeyIdleHook = &NoKeyHook;
    KeyHook ShiftEscHook = &Beep;
    bool MarkModeEnabled = true;
    MarkModeRunner RunMarkMode = nullptr;
};
extern KeysState TheKeys;
inline KeysState& KeyHooks() { return TheKeys; }

void SetMarkModeRunner(MarkModeRunner runner);

void InitKeyboardUnit();
KeyCode ReadKeyCode();
bool ShiftHeld();
void Beep();
KeyCode UpcaseKeyCode(KeyCode code);
// Key word (scan code high, character low) to key code.
KeyCode KeyWordToCode(std::uint16_t word);

}  // namespace orblex
