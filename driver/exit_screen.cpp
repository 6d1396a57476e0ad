// Placeholder until the exit screen lands; replaced by its real implementation.
#include "driver/exit_screen.h"

const std::uint8_t ExitLogo[ExitLogoRows][ExitLogoRowBytes] = {};

void ShowExitScreen() {}
