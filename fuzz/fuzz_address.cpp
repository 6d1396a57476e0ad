// ParseNodeAddress on any text: every text gives an address, equal to the
// one a plain model of the parsing rules gives.
#include <string>

#include "fuzz/fuzz_support.h"
#include "nodelist/address.h"

using namespace orblex;

namespace fuzz_address {
// Leading decimal digits, 0 when none or above 2147483647; low 16 bits.
std::uint16_t Number(std::string_view s) {
    std::uint64_t v = 0;
    std::size_t i = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + static_cast<std::uint64_t>(s[i] - '0');
        if (v > 2147483647u) return 0;
    }
    return static_cast<std::uint16_t>(v);
}

// Cuts s at the first sep: the number before it, s keeps what follows.
bool TakeBefore(std::string& s, char sep, std::uint16_t& out) {
    std::size_t at = s.find(sep);
    if (at == std::string::npos) return false;
    out = Number(std::string_view(s).substr(0, at));
    s.erase(0, at + 1);
    return true;
}

NodeAddress Model(std::string_view text) {
    std::string s(text.substr(0, 255));   // a bounded text of 255 characters
    std::size_t at = s.find('@');
    if (at != std::string::npos) s.erase(at);
    std::string kept;
    for (char c : s)
        if ((c >= '0' && c <= '9') || c == ':' || c == '/' || c == '.') kept += c;
    NodeAddress a{};
    TakeBefore(kept, ':', a.zone);
    if (a.zone > 4096) a.zone = 4096;
    TakeBefore(kept, '/', a.net);
    if (TakeBefore(kept, '.', a.node)) a.point = Number(kept);
    else a.node = Number(kept);
    return a;
}
}  // namespace fuzz_address

int FuzzAddress(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    NodeAddress got;
    got.zone = got.net = got.node = got.point = 0xBEEF;   // every field must be set
    ParseNodeAddress(text, got);
    NodeAddress want = fuzz_address::Model(text);
    FuzzCheck(got.zone == want.zone);
    FuzzCheck(got.net == want.net);
    FuzzCheck(got.node == want.node);
    FuzzCheck(got.point == want.point);
    FuzzCheck(got.zone <= 4096);
    return 0;
}

#ifdef ORBLEX_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzAddress(data, size);
}
#endif
