// What the processor has that the vector forms of the program need, and
// the system lets it use (the registers saved on a switch), as the C
// library found it when the program started: asking the processor again
// (CPUID) is slow under a hypervisor, where each question leaves the
// machine, and costs every command some 30 microseconds at its start.
#pragma once

#include <cstdint>

namespace orblex {

enum class CpuFeature : std::uint8_t {
    Ssse3,
    Popcnt,
    Pclmul,       // 128-bit carry-less multiply
    Avx2,
    Bmi2,
    Vpclmulqdq,   // carry-less multiply of 256 and 512-bit vectors
    Avx512f,
    Avx512bw,
    Avx512vl,
    Avx512vbmi,
};

// False on a processor other than x86-64.
bool CpuHas(CpuFeature feature);

}  // namespace orblex
