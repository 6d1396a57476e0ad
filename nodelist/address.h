// FidoNet addresses zone:net/node.point[@domain].
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orblex {

struct NodeAddress {
    std::uint16_t zone = 0;
    std::uint16_t net = 0;
    std::uint16_t node = 0;
    std::uint16_t point = 0;
};

// Tolerant: every character that cannot belong to an address is dropped,
// the domain after "@" too, so any text gives some address.
void ParseNodeAddress(std::string_view text, NodeAddress& address);

// The domain of an FTN address (the network's name after the "@",
// "fidonet" in 2:5020/113.8@fidonet): one or more letters, digits, "-" or
// "_". Domains are compared without regard to letter case.
bool IsDomainName(std::string_view text);
bool SameDomain(std::string_view a, std::string_view b);
// The address text with "@domain" after it; the text alone when the
// domain is empty.
std::string WithDomain(std::string_view address, std::string_view domain);

}  // namespace orblex
