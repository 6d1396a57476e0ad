// Placeholder until the mark mode lands; replaced by its real implementation.
#include "input/mark_mode.h"

MarkBlockRecord MarkBlock;
std::uint8_t HighlightAttr = 0x71;

void MarkMode() {}
