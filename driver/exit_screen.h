// The closing screen: logo and closing text.
#pragma once

#include <cstdint>

constexpr int ExitLogoRows = 8;
constexpr int ExitLogoRowBytes = 158;
extern const std::uint8_t ExitLogo[ExitLogoRows][ExitLogoRowBytes];

void ShowExitScreen();
