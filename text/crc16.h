// The CRC-16 that nodelists carry: polynomial 1021h (CCITT), initial value
// 0, most significant bit first, no final inversion.
#pragma once

#include <cstdint>
#include <string_view>

namespace orblex {

// The CRC of `bytes` following bytes whose CRC was `crc` (0 to start).
// Folded with carry-less multiplication where the processor has it,
// eight bytes at a time from tables otherwise.
std::uint16_t Crc16Update(std::uint16_t crc, std::string_view bytes);

// The two forms Crc16Update chooses between, so that both can be checked
// on one machine. Crc16Folded may only be called where Crc16CanFold().
std::uint16_t Crc16Sliced(std::uint16_t crc, std::string_view bytes);
std::uint16_t Crc16Folded(std::uint16_t crc, std::string_view bytes);
bool Crc16CanFold();

// The same, one bit at a time: the plain form that the fast ones are
// checked against.
std::uint16_t Crc16Reference(std::uint16_t crc, std::string_view bytes);

}  // namespace orblex
