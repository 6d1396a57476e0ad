/*
 * Turns terminal input events into key words with a Shift flag and, for mouse reports, an event.
 * KeyDecoder::Decode pulls events from its caller and sends plain characters to DecodeCharacterKey
 * and ncurses codes to DecodeCursesKey. After an Esc it looks at what follows, to tell a mouse
 * report, a cursor sequence, an Alt combination and a lone Esc apart. The state carried from call
 * to call is the one event in kept and the click tracker; the table functions hold none.
 */
#include "platform/key_decode.h"

#include <ncursesw/curses.h>

#include <array>
#include <string>

#include "platform/cp437.h"

namespace orblex {

namespace {
// PC scan codes of the printable ASCII characters 20h..7Eh (US layout);
// shifted characters share the scan code of their key.
constexpr std::array<std::uint8_t, 95> AsciiScan = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //  !"#$%&'
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ()*+,-./
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 01234567
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 89:;<=>?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ABCDEFG
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // HIJKLMNO
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // PQRSTUVW
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // XYZ[\]^_
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // `abcdefg
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // hijklmno
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // pqrstuvw
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // xyz{|}~
};

KeyResult Key(std::uint16_t word, bool shifted = false) { return {true, word, shifted, MouseEvent{}}; }

// Scan code 1Eh with the character 61h ('a') gives 1E61h.
std::uint16_t Word(std::uint8_t scan, std::uint8_t ch) { return static_cast<std::uint16_t>((scan << 8) | ch); }

// The terminal sends the character and not the Shift key, so Shift is inferred from what a US
// keyboard needs to type it.
bool ShiftedAscii(char32_t ch) {
    if (ch >= 'A' && ch <= 'Z') return true;
    return std::u32string_view(U"!@#$%^&*()_+{}|:\"~<>?").find(ch) != std::u32string_view::npos;
}

// Cursor and editing keys: plain, Shift (same word), Ctrl, Alt.
struct EditingKey {
    std::string_view name;
    std::uint16_t plain, ctrl, alt;
};
constexpr std::array<EditingKey, 10> EditingKeys = {{
    {"kUP", 0x4800, 0x8D00, 0x9800},
    {"kDN", 0x5000, 0x9100, 0xA000},
    {"kLFT", 0x4B00, 0x7300, 0x9B00},
    {"kRIT", 0x4D00, 0x7400, 0x9D00},
    {"kHOM", 0x4700, 0x7700, 0x9700},
    {"kEND", 0x4F00, 0x7500, 0x9F00},
    {"kPRV", 0x4900, 0x8400, 0x9900},
    {"kNXT", 0x5100, 0x7600, 0xA100},
    {"kIC", 0x5200, 0x9200, 0xA200},
    {"kDC", 0x5300, 0x9300, 0xA300},
}};

// F1..F12 plain, with Shift, with Ctrl, with Alt.
std::uint16_t FunctionKeyWord(int n, int kind) {
    // The rows follow kind (0 plain to 3 Alt), the columns n - 1. F11 and F12 do not continue the
    // run of F1 to F10, so the codes are listed rather than computed: n 11 with kind 1 gives
    // 8700h. Neither index is checked; callers pass n 1 to 12 and kind 0 to 3.
    static constexpr std::array<std::array<std::uint8_t, 12>, 4> Scan = {{
        {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x85, 0x86},
        {0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x87, 0x88},
        {0x5E, 0x5F, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x89, 0x8A},
        {0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71, 0x8B, 0x8C},
    }};
    return Word(Scan[kind][n - 1], 0);
}
}  // namespace

KeyResult DecodeCharacterKey(char32_t ch) {
    // These codes must be matched before the Ctrl-letter range below, which also covers 08h, 09h,
    // 0Ah and 0Dh: Backspace would otherwise get the scan code of H and become 2308h.
    switch (ch) {
        case 0x00: return Key(0x0300);                 // Ctrl-@
        case 0x08: return Key(0x0E08);                 // Backspace (Ctrl-H)
        case 0x09: return Key(0x0F09);                 // Tab
        case 0x0A: return Key(0x1C0A);                 // Ctrl-Enter (line feed)
        case 0x0D: return Key(0x1C0D);                 // Enter
        case 0x1B: return Key(0x011B);                 // Esc
        case 0x1C: return Key(0x2B1C);
        case 0x1D: return Key(0x1B1D);
        case 0x1E: return Key(0x071E);
        case 0x1F: return Key(0x0C1F);
        case 0x7F: return Key(0x0E08);                 // the terminal's Backspace
        default: break;
    }
    // The control code is mapped back to its letter to find the scan code: 03h gives 'C', entry 35
    // of the table, 2Eh, and so the word 2E03h, which is CtrlCWord.
    if (ch >= 0x01 && ch <= 0x1A)                      // Ctrl-A .. Ctrl-Z
        return Key(Word(AsciiScan['A' + ch - 1 - 0x20], static_cast<std::uint8_t>(ch)));
    if (ch >= 0x20 && ch <= 0x7E)
        return Key(Word(AsciiScan[ch - 0x20], static_cast<std::uint8_t>(ch)), ShiftedAscii(ch));
    int byte = Cp437FromUnicode(ch);
    // Bytes below 80h give no key here, since ASCII was dealt with above; this also catches a
    // negative result.
    if (byte < 0x80) return {};
    return Key(Word(0, static_cast<std::uint8_t>(byte)));
}

KeyResult DecodeAltCharacterKey(char32_t ch) {
    if (ch >= 'a' && ch <= 'z') return Key(Word(AsciiScan[ch - 0x20], 0));
    if (ch >= 'A' && ch <= 'Z') return Key(Word(AsciiScan[ch - 0x20], 0), true);
    // The digits run on from 78h: '1' gives 7800h and '9' gives 8000h; '0' follows them as 8100h
    // below.
    if (ch >= '1' && ch <= '9') return Key(Word(static_cast<std::uint8_t>(0x78 + ch - '1'), 0));
    switch (ch) {
        case '0': return Key(0x8100);
        case '-': return Key(0x8200);
        case '=': return Key(0x8300);
        // Just the unshifted characters of these keys are taken. For others, such as '{', the
        // result is invalid, and Decode then reports Esc and the character as two keys.
        case '[': case ']': case ';': case '\'': case '`': case '\\': case ',': case '.': case '/':
            return Key(Word(AsciiScan[ch - 0x20], 0));
        case 0x08: case 0x7F: return Key(0x0E00);     // Alt-Backspace
        case 0x0D: return Key(0x1C00);                // Alt-Enter
        case 0x09: return Key(0xA500);                // Alt-Tab
        default: return {};
    }
}

KeyResult ModifiedEditingKey(std::string_view base, int modifier) {
    if (modifier < 1 || modifier > 8) return {};
    for (const EditingKey& k : EditingKeys) {
        if (k.name != base) continue;
        // Taking away 1 leaves one bit for each modifier: 6 gives 5, Shift and Ctrl, so "kUP"
        // becomes 8D00h with shifted set.
        int bits = modifier - 1;
        bool shift = bits & 1, alt = bits & 2, ctrl = bits & 4;
        // One word cannot show both modifiers, so Ctrl wins over Alt when both are held.
        std::uint16_t word = ctrl ? k.ctrl : alt ? k.alt : k.plain;
        return Key(word, shift);
    }
    return {};
}

std::uint16_t AltVariant(std::uint16_t word) {
    // Backspace and Enter reported as key codes (kbs, kent) after an Esc:
    // the same words as after the plain bytes.
    if (word == 0x0E08) return 0x0E00;
    if (word == 0x1C0D) return 0x1C00;
    // Shifted cursor keys share the plain word, so they are found here too; the caller carries the
    // Shift flag over. Shifted function keys have words of their own and come back unchanged.
    for (const EditingKey& k : EditingKeys)
        if (word == k.plain) return k.alt;
    for (int n = 1; n <= 12; ++n)
        if (word == FunctionKeyWord(n, 0)) return FunctionKeyWord(n, 3);
    return word;
}

KeyResult DecodeCursesKey(int code, const std::vector<ExtraKey>& extra) {
    switch (code) {
        case KEY_UP: return Key(0x4800);
        case KEY_DOWN: return Key(0x5000);
        case KEY_LEFT: return Key(0x4B00);
        case KEY_RIGHT: return Key(0x4D00);
        case KEY_HOME: case KEY_A1: case KEY_FIND: return Key(0x4700);
        case KEY_END: case KEY_C1: case KEY_SELECT: return Key(0x4F00);
        case KEY_PPAGE: case KEY_A3: return Key(0x4900);
        case KEY_NPAGE: case KEY_C3: return Key(0x5100);
        case KEY_B2: return Key(0x4C00);               // keypad 5
        case KEY_IC: return Key(0x5200);
        case KEY_DC: return Key(0x5300);
        case KEY_ENTER: return Key(0x1C0D);
        case KEY_BACKSPACE: return Key(0x0E08);
        case KEY_BTAB: return Key(0x0F00, true);
        case KEY_SR: return Key(0x4800, true);
        case KEY_SF: return Key(0x5000, true);
        case KEY_SLEFT: return Key(0x4B00, true);
        case KEY_SRIGHT: return Key(0x4D00, true);
        case KEY_SHOME: return Key(0x4700, true);
        case KEY_SEND: return Key(0x4F00, true);
        case KEY_SPREVIOUS: return Key(0x4900, true);
        case KEY_SNEXT: return Key(0x5100, true);
        case KEY_SIC: return Key(0x5200, true);
        case KEY_SDC: return Key(0x5300, true);
        default: break;
    }
    // Function keys: F1-F12 plain, F13-F24 with Shift, F25-F36 with Ctrl,
    // F49-F60 with Alt (the xterm numbering).
    if (code >= KEY_F(1) && code <= KEY_F(60)) {
        int n = code - KEY_F(0);
        // F13 is group 1, key 1, and gives 5400h with shifted set; F60 is group 4, key 12, and
        // gives 8C00h. Group 3 (F37 to F48) gives no key.
        int group = (n - 1) / 12, key = (n - 1) % 12 + 1;
        switch (group) {
            case 0: return Key(FunctionKeyWord(key, 0));
            case 1: return Key(FunctionKeyWord(key, 1), true);
            case 2: return Key(FunctionKeyWord(key, 2));
            case 4: return Key(FunctionKeyWord(key, 3));
            default: return {};
        }
    }
    // Searched last, so a standard code is never overridden by an extra one; the first match
    // counts.
    for (const ExtraKey& e : extra)
        if (e.code == code) return e.key;
    return {};
}

namespace {
// The kind is compared as well as the value, since a function-key code is a number of another set.
bool IsCharacter(const InputEvent& e, char32_t c) {
    return e.kind == InputEvent::Kind::Character && e.value == static_cast<std::int32_t>(c);
}

// The events a mouse report gives a key for.
bool MouseEventActedOn(MouseEventKind kind) {
    switch (kind) {
        case MouseEventKind::WheelUp:
        case MouseEventKind::WheelDown:
        case MouseEventKind::LeftPress:
        case MouseEventKind::DoubleClick:
        case MouseEventKind::RightPress: return true;
        default: return false;
    }
}
}  // namespace

// A single character that is not a digit, a sign or space included, makes the whole value count as
// unset: "50" gives 50, "-5" and "50ms" the default.
int EscapeDelayFrom(const char* environmentValue) {
    if (environmentValue == nullptr || *environmentValue == '\0') return DefaultEscapeDelayMs;
    int value = 0;
    for (const char* p = environmentValue; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return DefaultEscapeDelayMs;
        value = value * 10 + (*p - '0');
        // Tested after each digit, so value stays at 100009 or less and cannot overflow however
        // long the text is.
        if (value > 10000) return DefaultEscapeDelayMs;
    }
    return value;
}

namespace {
// The final byte of the plain cursor sequences (Esc [ A ...), for an Esc
// whose sequence came too slowly for the terminal library to join it.
std::uint16_t CursorFinal(std::int32_t c) {
    switch (c) {
        case 'A': return 0x4800;
        case 'B': return 0x5000;
        case 'C': return 0x4D00;
        case 'D': return 0x4B00;
        case 'H': return 0x4700;
        case 'F': return 0x4F00;
        default: return 0;
    }
}
}  // namespace

// Loops until an event gives a valid key or the source has nothing ready, which returns an invalid
// result. Keys that stand for nothing and mouse events not acted on go round the loop again, so
// the caller does not take them for an empty input.
KeyResult KeyDecoder::Decode(const std::function<InputEvent()>& next, std::int32_t (*now)()) {
    auto take = [&]() -> InputEvent {
        // The kept event is older than anything next() can give, so it goes first. Taking it
        // empties the slot, which is why one slot is enough for the places below that fill it.
        if (kept) {
            InputEvent e = *kept;
            kept.reset();
            return e;
        }
        return next();
    };
    // The next part of a sequence: what is there, or what comes within
    // the escape delay.
    auto follow = [&]() -> InputEvent {
        InputEvent e = take();
        // One wait for each part, not for the whole sequence: a sequence in several pieces may
        // take several delays.
        if (e.kind == InputEvent::Kind::Nothing && waitInput && waitInput(escapeDelayMs)) e = take();
        return e;
    };
    for (;;) {
        InputEvent e = take();
        if (e.kind == InputEvent::Kind::Nothing) return {};
        if (e.kind == InputEvent::Kind::FunctionKey) {
            KeyResult r = DecodeCursesKey(e.value, extra);
            if (r.valid) return r;
            continue;
        }
        if (e.value != 0x1B) {
            KeyResult r = DecodeCharacterKey(static_cast<char32_t>(e.value));
            if (r.valid) return r;
            continue;
        }
        // Esc: Alt plus what follows at once, or Esc alone.
        InputEvent f = follow();
        if (f.kind == InputEvent::Kind::Nothing) return Key(0x011B);
        if (IsCharacter(f, '[')) {
            InputEvent g = follow();
            if (IsCharacter(g, '<')) {
                // A mouse report: its body up to the final M or m.
                std::string body;
                for (;;) {
                    InputEvent c = follow();
                    // The event that ends the body early is used up with it, not kept for the next
                    // key.
                    if (c.kind != InputEvent::Kind::Character || c.value < 0x20 || c.value > 0x7E) break;
                    body += static_cast<char>(c.value);
                    // The final letter goes into the body, as the parser is given nothing else to
                    // tell M from m. The size limit ends a body whose final letter never comes.
                    if (c.value == 'M' || c.value == 'm' || body.size() > SgrBodyLimit) break;
                }
                std::optional<SgrReport> report = ParseSgrReport(body);
                if (!report) continue;
                MouseEvent event = ClassifySgrReport(*report, now ? now() : 0, clicks);
                if (!MouseEventActedOn(event.kind)) continue;
                KeyResult r = Key(MouseKeyWord);
                r.mouse = event;
                return r;
            }
            if (IsCharacter(g, 'M')) {
                // The older form of a report (a terminal without the SGR
                // mode): three bytes, each the number plus 32.
                int field[3] = {};
                bool whole = true;
                // Three events are taken even when one does not fit, so that the rest of a bad
                // report is not read as typed keys.
                for (int& v : field) {
                    InputEvent c = follow();
                    whole = whole && c.kind == InputEvent::Kind::Character && c.value >= 32 && c.value <= 255;
                    if (whole) v = c.value - 32;
                }
                if (!whole) continue;
                // Low bits 3 without bit 64 mean a release: byte 35 is 3 and so a release, while
                // byte 96 is 64, a wheel report.
                SgrReport report{field[0], field[1], field[2], (field[0] & 3) == 3 && (field[0] & 64) == 0};
                if (report.release) report.button &= ~3;
                // Positions count from 1, so a byte of 32, which gives 0, is no position.
                if (report.col < 1 || report.row < 1) continue;
                MouseEvent event = ClassifySgrReport(report, now ? now() : 0, clicks);
                if (!MouseEventActedOn(event.kind)) continue;
                KeyResult r = Key(MouseKeyWord);
                r.mouse = event;
                return r;
            }
            if (g.kind == InputEvent::Kind::Character && CursorFinal(g.value) != 0) return Key(CursorFinal(g.value));
            // No known sequence, so the Esc and '[' were Alt-[ and g is a key of its own: Esc [ x
            // gives 1A00h, then x at the next call.
            if (g.kind != InputEvent::Kind::Nothing) kept = g;
            return DecodeAltCharacterKey('[');
        }
        // A second Esc is not joined to the first but kept, as it may begin a sequence: Esc Esc [
        // A gives Esc, then cursor up.
        if (f.kind == InputEvent::Kind::Character && f.value != 0x1B) {
            KeyResult r = DecodeAltCharacterKey(static_cast<char32_t>(f.value));
            if (r.valid) return r;
        } else if (f.kind == InputEvent::Kind::FunctionKey) {
            KeyResult r = DecodeCursesKey(f.value, extra);
            // The flag is passed on because AltVariant returns just a word: Esc and KEY_SLEFT give
            // 9B00h with shifted set.
            if (r.valid) return Key(AltVariant(r.word), r.shifted);
        }
        kept = f;
        return Key(0x011B);
    }
}

}  // namespace orblex
