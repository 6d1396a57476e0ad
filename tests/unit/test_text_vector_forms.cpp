// The level of the vector forms (ORBLEX_VECTOR's names): each level keeps
// every routine it governs at or below it, and the widest gives the start
// state back.
#include <gtest/gtest.h>

#include <string>

#include "text/crc16.h"
#include "text/fused_scan.h"
#include "text/reset_state.h"
#include "text/text_file.h"
#include "text/vector_forms.h"

using namespace orblex;

namespace {

class VectorForms : public ::testing::Test {
protected:
    void TearDown() override { ResetTextState(); }
};

TEST_F(VectorForms, NamesGiveTheirLevelsAndNothingElse) {
    struct Case {
        const char* name;
        std::optional<VectorLevel> level;
    };
    const Case cases[] = {
        {"", VectorLevel::Widest},       {"avx512", VectorLevel::Widest},     {"avx2", VectorLevel::Avx2},
        {"sse2", VectorLevel::Sse2},     {"portable", VectorLevel::Portable}, {"AVX2", std::nullopt},
        {"avx", std::nullopt},           {"avx2 ", std::nullopt},             {"sse", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(VectorLevelNamed(c.name), c.level) << '"' << c.name << '"';
}

// Each level as the routines see it: the fused pass's form, whether the
// CRC may take its 512-bit or any folded form, and the line scans' AVX2.
TEST_F(VectorForms, EachLevelLowersEveryForm) {
    struct Case {
        VectorLevel level;
        ScanForm widestScan;
        bool wideFold, fold, avx2Scans;
    };
    const Case cases[] = {
        {VectorLevel::Widest, ScanForm::Avx512, true, true, true},
        {VectorLevel::Avx2, ScanForm::Avx2Clmul, false, true, true},
        {VectorLevel::Sse2, ScanForm::Portable, false, true, false},
        {VectorLevel::Portable, ScanForm::Portable, false, false, false},
    };
    for (const Case& c : cases) {
        LimitVectorForms(c.level);
        SCOPED_TRACE(static_cast<int>(c.level));
        EXPECT_EQ(FusedScan().WidestForm, c.widestScan);
        EXPECT_EQ(Crc16Forms().MayUseWideFold, c.wideFold);
        EXPECT_EQ(Crc16Forms().MayFold, c.fold);
        EXPECT_EQ(TextScan().TextScanMayUseAvx2, c.avx2Scans);
        // What the processor runs under it: never a form above the level.
        ScanForm inUse = ScanFormInUse();
        EXPECT_GE(static_cast<int>(inUse), static_cast<int>(c.widestScan));
        EXPECT_TRUE(ScanFormRuns(inUse));
        if (!c.wideFold) {
            EXPECT_FALSE(Crc16CanTestCrLf());
        }
    }
}

TEST_F(VectorForms, TheWidestLevelIsTheStartState) {
    LimitVectorForms(VectorLevel::Portable);
    LimitVectorForms(VectorLevel::Widest);
    EXPECT_EQ(FusedScan().WidestForm, FusedScanState{}.WidestForm);
    EXPECT_EQ(Crc16Forms().MayUseWideFold, Crc16State{}.MayUseWideFold);
    EXPECT_EQ(Crc16Forms().MayFold, Crc16State{}.MayFold);
    EXPECT_EQ(TextScan().TextScanMayUseAvx2, TextScanState{}.TextScanMayUseAvx2);
}

// The CRC is the same at every level, over bytes long enough for every
// fold (the tables alone at the portable level).
TEST_F(VectorForms, TheCrcIsTheSameAtEveryLevel) {
    std::string bytes;
    for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((i * 131 + i / 7) & 0xFF);
    std::uint16_t expected = Crc16Reference(0, bytes);
    for (VectorLevel level : {VectorLevel::Widest, VectorLevel::Avx2, VectorLevel::Sse2, VectorLevel::Portable}) {
        LimitVectorForms(level);
        EXPECT_EQ(Crc16Update(0, bytes), expected) << static_cast<int>(level);
    }
}

}  // namespace
