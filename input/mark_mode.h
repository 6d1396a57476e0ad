// Screen mark mode: a block of the screen highlighted and moved with keys.
#pragma once

#include <cstdint>

struct MarkBlockRecord {
    std::uint8_t Left = 1;
    std::uint8_t Top = 1;
    std::uint8_t Height = 1;
    std::uint8_t Width = 20;
};
extern MarkBlockRecord MarkBlock;
extern std::uint8_t HighlightAttr;

void MarkMode();
