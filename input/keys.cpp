// Key input: the one place where the system waits for and reads a key.
#include "input/keys.h"

#include "input/multitasker.h"
#include "platform/keyboard.h"
#include "screen/console.h"

namespace orblex {

namespace {
void CallHook(KeyHook hook) {
    if (hook) hook();
}
}  // namespace

KeysState TheKeys;

void SetMarkModeRunner(MarkModeRunner runner) { KeyHooks().RunMarkMode = runner; }

void InitKeyboardUnit() {
    KeyHooks().PreKeyHook = &NoKeyHook;
    KeyHooks().KeyIdleHook = &NoKeyHook;
    KeyHooks().ShiftEscHook = &Beep;
}

KeyCode KeyWordToCode(std::uint16_t word) {
    auto character = static_cast<std::uint8_t>(word & 0xFF);
    auto scan = static_cast<std::uint8_t>(word >> 8);
    // Function, cursor and editing keys and Alt combinations carry no
    // character (0, or E0h from the grey cursor block): their code is
    // 256 + scan code, so both cursor blocks give the same codes.
    if (character == 0x00 || character == 0xE0) return static_cast<KeyCode>(256 + scan);
    return character;
}

KeyCode ReadKeyCode() {
    for (;;) {
        CallHook(KeyHooks().PreKeyHook);
        // File operations report their errors where they happen, so there
        // is no pending error status to discard here.
        while (!KeyWaiting()) {
            CallHook(KeyHooks().KeyIdleHook);
            ReleaseTimeSlice();
        }
        std::uint16_t word = EnhancedKeyboard() ? PlatformReadKeyWord() : ReadKeyWord();
        KeyCode code = KeyWordToCode(word);
        if (code == KeyAltK && KeyHooks().MarkModeEnabled) {
            CallHook(KeyHooks().RunMarkMode);
            continue;
        }
        if (code == KeyEsc && ShiftHeld()) {
            CallHook(KeyHooks().ShiftEscHook);
            return 0;
        }
        return code;
    }
}

bool ShiftHeld() { return PlatformShiftHeld(); }

void Beep() {
    SpeakerOn(1000);
    DelayMs(100);
    SpeakerOff();
}

KeyCode UpcaseKeyCode(KeyCode code) {
    if (code >= 'a' && code <= 'z') return static_cast<KeyCode>(code - 32);
    return code;
}

}  // namespace orblex
