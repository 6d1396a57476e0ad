#include "platform/processor.h"

#if defined(__x86_64__) && __has_include(<sys/platform/x86.h>)
#include <sys/platform/x86.h>
#define ORBLEX_CPU_FROM_LIBC 1
#endif

namespace orblex {

bool CpuHas(CpuFeature feature) {
#if defined(ORBLEX_CPU_FROM_LIBC)
    switch (feature) {
        case CpuFeature::Ssse3:
            return CPU_FEATURE_ACTIVE(SSSE3);
        case CpuFeature::Popcnt:
            return CPU_FEATURE_ACTIVE(POPCNT);
        case CpuFeature::Pclmul:
            return CPU_FEATURE_ACTIVE(PCLMULQDQ);
        case CpuFeature::Avx2:
            return CPU_FEATURE_ACTIVE(AVX2);
        case CpuFeature::Bmi2:
            return CPU_FEATURE_ACTIVE(BMI2);
        case CpuFeature::Vpclmulqdq:
            return CPU_FEATURE_ACTIVE(VPCLMULQDQ);
        case CpuFeature::Avx512f:
            return CPU_FEATURE_ACTIVE(AVX512F);
        case CpuFeature::Avx512bw:
            return CPU_FEATURE_ACTIVE(AVX512BW);
        case CpuFeature::Avx512vl:
            return CPU_FEATURE_ACTIVE(AVX512VL);
        case CpuFeature::Avx512vbmi:
            return CPU_FEATURE_ACTIVE(AVX512_VBMI);
    }
    return false;
#elif defined(__x86_64__)
    switch (feature) {   // (a C library without the header: the compiler's own test)
        case CpuFeature::Ssse3:
            return __builtin_cpu_supports("ssse3");
        case CpuFeature::Popcnt:
            return __builtin_cpu_supports("popcnt");
        case CpuFeature::Pclmul:
            return __builtin_cpu_supports("pclmul");
        case CpuFeature::Avx2:
            return __builtin_cpu_supports("avx2");
        case CpuFeature::Bmi2:
            return __builtin_cpu_supports("bmi2");
        case CpuFeature::Vpclmulqdq:
            return __builtin_cpu_supports("vpclmulqdq");
        case CpuFeature::Avx512f:
            return __builtin_cpu_supports("avx512f");
        case CpuFeature::Avx512bw:
            return __builtin_cpu_supports("avx512bw");
        case CpuFeature::Avx512vl:
            return __builtin_cpu_supports("avx512vl");
        case CpuFeature::Avx512vbmi:
            return __builtin_cpu_supports("avx512vbmi");
    }
    return false;
#else
    (void)feature;
    return false;
#endif
}

}  // namespace orblex
