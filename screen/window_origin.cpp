#include "screen/window_origin.h"

bool WindowRelative = false;
std::uint8_t OriginX = 0;
std::uint8_t OriginY = 0;
int TopWindowRight = -1;
