// What the folded forms of the CRC share (text/crc16.cpp, text/fused_scan.cpp,
// and the floor bench/floor_scan.cpp measures them against).
#pragma once

#include <array>
#include <cstdint>

namespace orblex::crc16_fold {

constexpr std::uint16_t Polynomial = 0x1021;

// x^n modulo the polynomial (x^16 + 1021h): what a bit n places before
// the end of the bytes adds to their CRC, before the final shift by 16.
constexpr std::uint64_t XPowerMod(unsigned n) {
    std::uint32_t r = 1;
    for (unsigned i = 0; i < n; ++i) {
        r <<= 1;
        if (r & 0x10000) r ^= 0x10000 | Polynomial;
    }
    return r;
}

// A 128-bit remainder A = H x^64 + L moved on by D bits is H (x^(D+64)
// mod P) + L (x^D mod P), two products of at most 80 bits, congruent to
// A x^D. The pairs for D = 128 (one block of 16 bytes) and D = 1024 (eight).
constexpr std::uint64_t ByOneLow = XPowerMod(128), ByOneHigh = XPowerMod(128 + 64);
constexpr std::uint64_t ByEightLow = XPowerMod(1024), ByEightHigh = XPowerMod(1024 + 64);

// The bytes of an LF round as the CRC takes them, a carriage return before
// each line feed, eight bytes at a time: Expand[m] picks from the eight
// bytes (0 to 7) and a carriage return (8) for the line feeds of mask m,
// giving 8 + popcount(m) bytes.
using ExpandTable = std::array<std::array<unsigned char, 16>, 256>;
constexpr ExpandTable MakeExpand() {
    ExpandTable t{};
    for (unsigned m = 0; m < 256; ++m) {
        unsigned out = 0;
        for (unsigned i = 0; i < 8; ++i) {
            if (m & (1u << i)) t[m][out++] = 8;
            t[m][out++] = static_cast<unsigned char>(i);
        }
        for (; out < 16; ++out) t[m][out] = 0x80;
    }
    return t;
}
alignas(16) inline constexpr ExpandTable Expand = MakeExpand();

}  // namespace orblex::crc16_fold
