// Keys from the terminal as BIOS key words: scan code in the high byte,
// character in the low byte (Enter 1C0Dh, Esc 011Bh, Up 4800h, Alt-K 2500h,
// Shift-Tab 0F00h, F1 3B00h ...).
#pragma once

#include <cstdint>

namespace orblex {

// A key is waiting; it is not taken. Presents the screen first.
bool PlatformKeyWaiting();
// Takes the next key word; waits (without busy waiting) until one comes.
std::uint16_t PlatformReadKeyWord();
// True while the key read last was a shifted key (a shifted arrow).
bool PlatformShiftHeld();
// Presents the screen, then sleeps until terminal input arrives or about
// 10 ms pass. With the test clock, advances it by its idle step instead.
void PlatformIdle();
// Sleeps about n milliseconds (presents first). 0 returns at once.
void PlatformSleepMs(std::uint32_t ms);

// The event of the last MouseKeyWord handed out (platform/key_decode.h).
struct MouseEvent;
MouseEvent PlatformMouseEvent();

// While the terminal is too small for the screen (TerminalTooSmall), only
// Esc and Alt-X are handed out (Ctrl-C stops as always); every other key is
// dropped, so nothing is done later on a screen that was not shown.

// Test keys for the headless session.
void PushTestKey(std::uint16_t keyWord, bool shifted = false);
// A mouse event as the terminal would report it (MouseKeyWord).
void PushTestMouse(const MouseEvent& event);
void ClearTestKeys();
std::size_t TestKeysPending();
// Back to the state at program start: no test keys, no key read ahead or
// half decoded, the headless idle budget whole (for tests).
void ResetKeyboardState();

}  // namespace orblex
