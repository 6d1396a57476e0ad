// DOS services kept for their interfaces; on Linux none of them acts.
#include "screen/dos_compat.h"

std::uint16_t VideoSegment = 0xB800;
VideoAdapter AdapterType = VideoAdapter::VGA;
std::uint16_t CodePage = 0;
bool AvoidSnow = false;
bool EightLineFont = false;
std::uint8_t MultitaskerKind = 0;

void ResetDosCompatState() {
    VideoSegment = 0xB800;
    AdapterType = VideoAdapter::VGA;
    CodePage = 0;
    AvoidSnow = false;
    EightLineFont = false;
    MultitaskerKind = 0;
}

void DetectAdapter() { AdapterType = VideoAdapter::VGA; }

void QueryCodePage() { CodePage = 437; }

void DetectMultitasker() { MultitaskerKind = 0; }
