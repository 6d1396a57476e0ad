// Screen start-up and geometry.
#pragma once

#include <cstdint>

extern std::uint16_t VideoSegment;    // B800h (colour text); kept for the record
extern std::uint8_t VideoMode;        // 3 (colour text) on a terminal
extern std::uint8_t AdapterType;      // 0 MDA, 1 CGA, 2 EGA, 3 MCGA, 4 VGA
extern std::uint8_t ScreenCols;       // 80..200
extern std::uint8_t ScreenRows;       // 25..100, or 24 on a 24-row terminal
extern std::uint8_t HalfScreenCols;
extern std::uint16_t CodePage;        // 437 on this system

enum : std::uint8_t { AdapterMDA = 0, AdapterCGA = 1, AdapterEGA = 2, AdapterMCGA = 3, AdapterVGA = 4 };

// Every value above back to the one it has at program start (for tests).
void ResetVideoState();
void InitScreenUnit();
// Adapter, screen size (allocates the text screen), snow guard.
void InitVideo();
