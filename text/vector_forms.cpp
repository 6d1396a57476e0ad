#include "text/vector_forms.h"

#include "text/crc16.h"
#include "text/fused_scan.h"
#include "text/text_file.h"

namespace orblex {

std::optional<VectorLevel> VectorLevelNamed(std::string_view name) {
    if (name.empty() || name == "avx512") return VectorLevel::Widest;
    if (name == "avx2") return VectorLevel::Avx2;
    if (name == "sse2") return VectorLevel::Sse2;
    if (name == "portable") return VectorLevel::Portable;
    return std::nullopt;
}

void LimitVectorForms(VectorLevel level) {
    FusedScan().WidestForm = level == VectorLevel::Widest ? ScanForm::Avx512
                             : level == VectorLevel::Avx2 ? ScanForm::Avx2Clmul
                                                          : ScanForm::Portable;
    Crc16Forms().MayUseWideFold = level == VectorLevel::Widest;
    Crc16Forms().MayFold = level != VectorLevel::Portable;
    TextScan().TextScanMayUseAvx2 = level == VectorLevel::Widest || level == VectorLevel::Avx2;
}

}  // namespace orblex
