// The CRC-16 that nodelists carry: polynomial 1021h (CCITT), initial value
// 0, most significant bit first, no final inversion.
#pragma once

#include <cstdint>
#include <string_view>

namespace orblex {

// The CRC of `bytes` following bytes whose CRC was `crc` (0 to start).
std::uint16_t Crc16Update(std::uint16_t crc, std::string_view bytes);

// The same, one bit at a time: the plain form that the fast one is
// checked against.
std::uint16_t Crc16Reference(std::uint16_t crc, std::string_view bytes);

}  // namespace orblex
