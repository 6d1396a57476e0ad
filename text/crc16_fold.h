// What the folded forms of the CRC share (text/crc16.cpp, text/fused_scan.cpp).
#pragma once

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

}  // namespace orblex::crc16_fold
