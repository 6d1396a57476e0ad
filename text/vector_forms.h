// The widest vector forms the text routines may take, lowered as a whole:
// the compile's one pass (text/fused_scan), the CRC's folds (text/crc16)
// and the line scans (text/text_file). The program takes the level from
// ORBLEX_VECTOR once at its start, so that a machine with AVX-512 can also
// run (and measure) what one without it runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orblex {

enum class VectorLevel : std::uint8_t {
    Widest,     // what the processor has (AVX-512 with its carry-less multiply, where present)
    Avx2,       // AVX2 with 256-bit carry-less multiply at most: no 512-bit form
    Sse2,       // SSE2 and 128-bit carry-less multiply: no AVX2 either, and no fused pass
    Portable,   // no vector form beyond the SSE2 line scans of every x86-64; the CRC from tables
};

// The level a name gives ("avx512", "avx2", "sse2", "portable"; an empty
// name is the widest); nothing for any other name.
std::optional<VectorLevel> VectorLevelNamed(std::string_view name);

// Keeps every form of the text routines at or below the level (the forms
// the processor lacks stay out anyway). Widest gives back the start state.
void LimitVectorForms(VectorLevel level);

}  // namespace orblex
