/*
 * Copies text by sending the terminal an OSC 52 escape sequence that carries it as base64. The
 * result of the copy is whatever the raw terminal write returns.
 */
#include "platform/clipboard.h"

#include <cstdint>

#include "platform/terminal.h"

namespace orblex {

// RFC 4648 base64 with padding, as OSC 52 carries the text. Three bytes
// become four characters; a last group of one or two bytes is padded.
std::string Base64(std::string_view bytes) {
    static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Without the unsigned char casts, a byte above 7F could be sign-extended and overwrite
        // the other bytes of the group.
        std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                              static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                              static_cast<unsigned char>(bytes[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6) out += Alphabet[(group >> shift) & 0x3F];
    }
    std::size_t left = bytes.size() - i;
    if (left > 0) {
        std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (left == 2) group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out += Alphabet[(group >> 18) & 0x3F];
        out += Alphabet[(group >> 12) & 0x3F];
        // One left-over byte gives two characters and two signs of padding, "M" to "TQ=="; two
        // bytes give three and one, "Ma" to "TWE=".
        out += left == 2 ? Alphabet[(group >> 6) & 0x3F] : '=';
        out += '=';
    }
    return out;
}

std::string Osc52Sequence(std::string_view utf8) {
    std::string sequence = "\x1B]52;c;";
    sequence += Base64(utf8);
    // BEL ends the sequence; base64 output never contains it, so the text cannot end it early.
    sequence += '\x07';
    return sequence;
}

bool CopyToClipboard(std::string_view utf8) { return SendRawToTerminal(Osc52Sequence(utf8)); }

}  // namespace orblex
