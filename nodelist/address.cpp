/*
 * Turns address text into its four numbers by cutting it from the left at ":", "/" and ".", and
 * handles the domain part as separate text. Parts that are absent stay 0.
 */
#include "nodelist/address.h"

#include "text/strings.h"

namespace orblex {

namespace {
// Removes the text before the first sep and the sep itself, returning the
// number the removed text starts with (low 16 bits); false when s holds no sep.
bool TakeNumberBefore(Text& s, char sep, std::uint16_t& number) {
    std::size_t at = s.view().find(sep);
    if (at == std::string_view::npos) return false;
    number = static_cast<std::uint16_t>(StrToNum(s.view().substr(0, at)));
    s = Text(s.view().substr(at + 1));
    return true;
}
}  // namespace

void ParseNodeAddress(std::string_view text, NodeAddress& address) {
    Text s = text;
    std::size_t at = s.view().find('@');
    // Must come before the filter below: in "1:2/5@net1" the digit of the domain would otherwise
    // join the node and give 51.
    if (at != std::string_view::npos) s.cut(at);   // the domain goes

    static const CharSet NotAddress = ~MakeCharSet("0123456789:/.");
    s = DeleteChars(s, NotAddress);

    address = NodeAddress{};
    TakeNumberBefore(s, ':', address.zone);
    if (address.zone > 4096) address.zone = 4096;
    // The order of the calls matters, as each removes what it read: "2:5020/113.8" leaves
    // "5020/113.8", then "113.8".
    TakeNumberBefore(s, '/', address.net);
    // Without a dot the rest is the node; with one, the node is already stored and the rest is the
    // point.
    if (!TakeNumberBefore(s, '.', address.node)) {
        address.node = static_cast<std::uint16_t>(StrToNum(s));
    } else {
        address.point = static_cast<std::uint16_t>(StrToNum(s));
    }
}

namespace {
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool IsDomainName(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '-' && c != '_') return false;
    }
    return true;
}

bool SameDomain(std::string_view a, std::string_view b) {
    // Equal sizes let one index serve both texts.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

std::string WithDomain(std::string_view address, std::string_view domain) {
    std::string text(address);
    if (!domain.empty()) {
        text += '@';
        text += domain;
    }
    return text;
}

}  // namespace orblex
