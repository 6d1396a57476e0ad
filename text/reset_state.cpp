/*
 * Assigns a default-constructed value over each live state object, so their own initialisers
 * define the start state.
 */
#include "text/reset_state.h"

#include "text/case_map.h"
#include "text/crc16.h"
#include "text/fused_scan.h"
#include "text/text_file.h"

namespace orblex {

void ResetTextState() {
    CaseMapping() = CaseMapState{};
    TextScan() = TextScanState{};
    Crc16Forms() = Crc16State{};
    FusedScan() = FusedScanState{};
}

}  // namespace orblex
