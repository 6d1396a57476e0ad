#include "platform/clipboard.h"

#include <openssl/evp.h>

#include "platform/terminal.h"

namespace orblex {

std::string Base64(std::string_view bytes) {
    // Four characters for every three bytes begun, and the closing NUL that
    // EVP_EncodeBlock writes.
    std::string out((bytes.size() + 2) / 3 * 4 + 1, '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return out;
}

std::string Osc52Sequence(std::string_view utf8) {
    std::string sequence = "\x1B]52;c;";
    sequence += Base64(utf8);
    sequence += '\x07';
    return sequence;
}

bool CopyToClipboard(std::string_view utf8) { return SendRawToTerminal(Osc52Sequence(utf8)); }

}  // namespace orblex
