// FidoNet addresses zone:net/node.point[@domain].
#pragma once

#include <cstdint>
#include <string_view>

namespace orblex {

struct NodeAddress {
    std::uint16_t zone = 0;
    std::uint16_t net = 0;
    std::uint16_t node = 0;
    std::uint16_t point = 0;
};

// "5020/23" leaves zone and point 0, as parts the text lacks; a zone above 4096 becomes 4096.
void ParseNodeAddress(std::string_view text, NodeAddress& address);

}  // namespace orblex
