// The features the vector forms are chosen by, as the C library found
// them, against the compiler's own test of the processor.
#include <gtest/gtest.h>

#include "platform/processor.h"

using namespace orblex;

namespace {

// On x86-64, pairs features with the compiler builtin's answer for the same name and requires
// CpuHas to agree, whether that answer is yes or no. On other processors it requires only that
// CpuHas denies Avx2.
TEST(CpuHas, AgreesWithTheCompilersTestOfTheProcessor) {
#if defined(__x86_64__)
    // The builtin accepts only a string literal, so every row spells out its own call; name is
    // there for the failure message.
    struct Case {
        CpuFeature feature;
        // The builtin returns an int whose nonzero value need not be 1, so the rows cast it before
        // it is compared.
        bool has;
        const char* name;
    } cases[] = {
        {CpuFeature::Ssse3, static_cast<bool>(__builtin_cpu_supports("ssse3")), "ssse3"},
        {CpuFeature::Popcnt, static_cast<bool>(__builtin_cpu_supports("popcnt")), "popcnt"},
        {CpuFeature::Pclmul, static_cast<bool>(__builtin_cpu_supports("pclmul")), "pclmul"},
        {CpuFeature::Avx2, static_cast<bool>(__builtin_cpu_supports("avx2")), "avx2"},
        {CpuFeature::Bmi2, static_cast<bool>(__builtin_cpu_supports("bmi2")), "bmi2"},
        {CpuFeature::Vpclmulqdq, static_cast<bool>(__builtin_cpu_supports("vpclmulqdq")), "vpclmulqdq"},
        {CpuFeature::Avx512f, static_cast<bool>(__builtin_cpu_supports("avx512f")), "avx512f"},
        {CpuFeature::Avx512bw, static_cast<bool>(__builtin_cpu_supports("avx512bw")), "avx512bw"},
        {CpuFeature::Avx512vl, static_cast<bool>(__builtin_cpu_supports("avx512vl")), "avx512vl"},
        {CpuFeature::Avx512vbmi, static_cast<bool>(__builtin_cpu_supports("avx512vbmi")), "avx512vbmi"},
    };
    for (const Case& c : cases) EXPECT_EQ(CpuHas(c.feature), c.has) << c.name;
#else
    EXPECT_FALSE(CpuHas(CpuFeature::Avx2));
#endif
}

}  // namespace
