// Turning what the terminal reports (characters and ncurses key codes) into
// BIOS key words: scan code in the high byte, character in the low byte.
// Pure tables and a small decoder, so they can be tested without a terminal.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/mouse_decode.h"

namespace orblex {

struct KeyResult {
    bool valid = false;
    std::uint16_t word = 0;
    bool shifted = false;   // a Shift key was held with the key
    MouseEvent mouse;       // the event of MouseKeyWord
};

// The word of a mouse event: a scan code no keyboard sends, no character.
// The event itself travels beside it.
constexpr std::uint16_t MouseKeyWord = 0xF000;

// A character typed (as a Unicode code point; control characters included).
// Code points above 7Fh become their code page 437 byte with scan code 0;
// those without one give no key.
KeyResult DecodeCharacterKey(char32_t ch);
// The character of an Alt combination (sent by the terminal as Esc and the
// character): the PC's Alt codes, character byte 0 (Alt-K 2500h).
KeyResult DecodeAltCharacterKey(char32_t ch);

// A cursor or editing key reported with an xterm modifier: base is the
// terminfo name without its digit ("kUP", "kDN", "kLFT", "kRIT", "kHOM",
// "kEND", "kPRV", "kNXT", "kIC", "kDC"), modifier 1 (none) to 8
// (1 + Shift 1 + Alt 2 + Ctrl 4).
KeyResult ModifiedEditingKey(std::string_view base, int modifier);
// The word the key has with Alt held (cursor, editing and function keys,
// Backspace and Enter);
// other words are returned unchanged.
std::uint16_t AltVariant(std::uint16_t word);

// Key codes that the terminal description defines beyond the standard ones
// (ncurses numbers them at start); found with tigetstr and key_defined.
struct ExtraKey {
    int code;
    KeyResult key;
};

// An ncurses function-key code (KEY_UP, KEY_F(1), KEY_SR ...), or one of the
// extra codes.
KeyResult DecodeCursesKey(int code, const std::vector<ExtraKey>& extra);

// The time an Esc waits for the rest of its sequence, in milliseconds:
// the ESCDELAY of the environment when it is a number (0 to 10000), else
// DefaultEscapeDelayMs.
inline constexpr int DefaultEscapeDelayMs = 100;
int EscapeDelayFrom(const char* environmentValue);

// One report of the terminal's input.
struct InputEvent {
    enum class Kind { Nothing, Character, FunctionKey } kind = Kind::Nothing;
    std::int32_t value = 0;
};

// Reads keys from a source of input events. An Esc followed at once by a
// character or key is that key with Alt; an Esc with nothing after it is Esc.
// A follower that cannot join the Esc is kept for the next key, so neither
// is lost. Events that stand for no key are skipped. Esc [ < starts a
// mouse report (SGR mode), Esc [ M one of the older form (three bytes of
// the numbers plus 32, whose release names no button): the wheel, a left
// or right press and a double click give MouseKeyWord with their event;
// releases, motion and a report cut short give nothing.
struct KeyDecoder {
    std::vector<ExtraKey> extra;
    std::optional<InputEvent> kept;
    ClickTracker clicks;
    // Inside a sequence (after its Esc) a follower that is not there yet
    // is waited for: waitInput(escapeDelayMs) waits up to that long for
    // more input and says whether some came. Unset, nothing is waited for.
    // So a sequence that a slow link splits is still one key, and an Esc
    // alone is Esc once the delay has passed.
    std::function<bool(int)> waitInput;
    int escapeDelayMs = DefaultEscapeDelayMs;

    // next() gives the next event, or Nothing when none is ready now; now()
    // the time of day in hundredths, read for a mouse press (for double
    // clicks; without it every press is at time 0).
    KeyResult Decode(const std::function<InputEvent()>& next, std::int32_t (*now)() = nullptr);
};

// The key word of Ctrl-C when it arrives as a character.
constexpr std::uint16_t CtrlCWord = 0x2E03;

}  // namespace orblex
