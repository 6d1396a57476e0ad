#include "text/crc16.h"

#include <array>

namespace orblex {

namespace {
constexpr std::uint16_t Polynomial = 0x1021;

constexpr std::array<std::uint16_t, 256> MakeTable() {
    std::array<std::uint16_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        std::uint16_t crc = static_cast<std::uint16_t>(b << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ Polynomial : crc << 1);
        }
        table[b] = crc;
    }
    return table;
}
constexpr std::array<std::uint16_t, 256> Table = MakeTable();
}  // namespace

std::uint16_t Crc16Update(std::uint16_t crc, std::string_view bytes) {
    for (unsigned char b : bytes) {
        crc = static_cast<std::uint16_t>((crc << 8) ^ Table[((crc >> 8) ^ b) & 0xFF]);
    }
    return crc;
}

std::uint16_t Crc16Reference(std::uint16_t crc, std::string_view bytes) {
    for (unsigned char b : bytes) {
        crc = static_cast<std::uint16_t>(crc ^ (b << 8));
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ Polynomial : crc << 1);
        }
    }
    return crc;
}

}  // namespace orblex
