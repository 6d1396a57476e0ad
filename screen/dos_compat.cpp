// DOS services kept for their interfaces; on Linux none of them acts.
#include "screen/dos_compat.h"

namespace orblex {

DosCompatState TheDosCompat;

void DetectAdapter() { DosCompat().AdapterType = VideoAdapter::VGA; }

void QueryCodePage() { DosCompat().CodePage = 437; }

void DetectMultitasker() { DosCompat().MultitaskerKind = 0; }

}  // namespace orblex
