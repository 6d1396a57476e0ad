// Screen start-up and geometry. A terminal is a colour VGA in text mode 3
// showing code page 437; its size at start gives the screen's size.
#include "screen/video.h"

#include <algorithm>

#include "platform/video_memory.h"
#include "screen/console.h"
#include "screen/window_origin.h"

std::uint8_t VideoMode = 3;
std::uint8_t ScreenCols = 80;
std::uint8_t ScreenRows = 25;
std::uint8_t HalfScreenCols = 40;

namespace {
void ReadScreenSize() {
    std::uint8_t columns = BiosColumns();
    HalfScreenCols = static_cast<std::uint8_t>(columns / 2);
    // Rows minus one plus one, kept to a byte: 255 gives 0, raised below.
    std::uint8_t rows = static_cast<std::uint8_t>(BiosRowsMinusOne() + 1);
    // 24 rows, the classic terminal height, are kept: every window fits.
    if (rows != 24) rows = std::clamp<std::uint8_t>(rows, 25, 100);
    ScreenRows = rows;
    ScreenCols = std::clamp<std::uint8_t>(columns, 80, 200);
    AllocateVideoMemory(ScreenCols, ScreenRows);
    ResetConsoleScreen();
}
}  // namespace

void ResetVideoState() {
    ResetDosCompatState();
    VideoMode = 3;
    ScreenCols = 80;
    ScreenRows = 25;
    HalfScreenCols = 40;
}

void InitScreenUnit() {
    QueryCodePage();
    VideoMode = 3;
    VideoSegment = VideoMode == 7 ? 0xB000 : 0xB800;
    WindowRelative = false;
    OriginX = 0;
    OriginY = 0;
}

void InitVideo() {
    DetectAdapter();
    ReadScreenSize();
    AvoidSnow = AdapterType == VideoAdapter::CGA;
}
