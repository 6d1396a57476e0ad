// Inside platform/: what the key input needs from the terminal session.
#pragma once

#include "platform/key_decode.h"

namespace orblex {

// Waits until terminal input is ready (wantInput) or timeoutMs pass (-1:
// no limit), and acts on pending signals (resize, repaint, termination).
// True when input is ready.
bool SessionWait(int timeoutMs, bool wantInput);
// The next input report of the terminal, without waiting.
InputEvent SessionNextInput();
// The extended key codes of this terminal (shifted and modified cursor keys).
const std::vector<ExtraKey>& SessionExtraKeys();
// Acts on pending signals without waiting.
void SessionHandleSignals();

}  // namespace orblex
