// The clipboard of the terminal the program runs in, reached through the
// OSC 52 sequence (ESC ] 52 ; c ; <base64 of the text> BEL), which xterm,
// kitty, foot, WezTerm, iTerm2 and tmux (with set-clipboard on) take as
// "put this text on the clipboard".
#pragma once

#include <string>
#include <string_view>

namespace orblex {

// The bytes in base64 (RFC 4648, with "=" padding, no line breaks).
std::string Base64(std::string_view bytes);
// The whole sequence that puts the text (UTF-8) on the clipboard.
std::string Osc52Sequence(std::string_view utf8);
// Sends the sequence through the session's display; false when no session
// runs.
bool CopyToClipboard(std::string_view utf8);

}  // namespace orblex
