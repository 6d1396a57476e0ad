#include "platform/processor.h"

#if defined(__x86_64__) && __has_include(<sys/platform/x86.h>)
// (The header is written for C: GCC takes its _Bool in C++ as well, clang
// only as bool.)
#if defined(__clang__)
#define _Bool bool
#endif
#include <sys/platform/x86.h>
#if defined(__clang__)
#undef _Bool
#endif
#define ORBLEX_CPU_FROM_LIBC 1
#endif

namespace orblex {

// Each feature: its name in the C library's table and in the compiler's test.
#define ORBLEX_CPU_FEATURES(X)          \
    X(Ssse3, SSSE3, "ssse3")            \
    X(Popcnt, POPCNT, "popcnt")         \
    X(Pclmul, PCLMULQDQ, "pclmul")      \
    X(Avx2, AVX2, "avx2")               \
    X(Bmi2, BMI2, "bmi2")               \
    X(Vpclmulqdq, VPCLMULQDQ, "vpclmulqdq") \
    X(Avx512f, AVX512F, "avx512f")      \
    X(Avx512bw, AVX512BW, "avx512bw")   \
    X(Avx512vl, AVX512VL, "avx512vl")   \
    X(Avx512vbmi, AVX512_VBMI, "avx512vbmi")

bool CpuHas(CpuFeature feature) {
#if defined(ORBLEX_CPU_FROM_LIBC)
#define ORBLEX_CPU_CASE(name, libc, builtin) \
    case CpuFeature::name:                   \
        return CPU_FEATURE_ACTIVE(libc);
#elif defined(__x86_64__)
    // (A C library without the table: the compiler's own test.)
#define ORBLEX_CPU_CASE(name, libc, builtin) \
    case CpuFeature::name:                   \
        return __builtin_cpu_supports(builtin);
#endif
#if defined(ORBLEX_CPU_CASE)
    switch (feature) {
        ORBLEX_CPU_FEATURES(ORBLEX_CPU_CASE)
    }
#undef ORBLEX_CPU_CASE
#endif
    (void)feature;
    return false;
}

#undef ORBLEX_CPU_FEATURES

}  // namespace orblex
