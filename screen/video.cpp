// Screen start-up and geometry. A terminal is a colour VGA in text mode 3
// showing code page 437; its size at start gives the screen's size.
#include "screen/video.h"

#include <algorithm>

#include "platform/video_memory.h"
#include "screen/console.h"
#include "screen/window_origin.h"

namespace orblex {

VideoState TheVideo;

VideoState ScreenSizeNow() {
    VideoState v = Video();
    std::uint8_t columns = BiosColumns();
    v.HalfScreenCols = static_cast<std::uint8_t>(columns / 2);
    // Rows minus one plus one, kept to a byte: 255 gives 0, raised below.
    std::uint8_t rows = static_cast<std::uint8_t>(BiosRowsMinusOne() + 1);
    // 24 rows, the classic terminal height, are kept: every window fits.
    if (rows != 24) rows = std::clamp<std::uint8_t>(rows, 25, 100);
    v.ScreenRows = rows;
    v.ScreenCols = std::clamp<std::uint8_t>(columns, 80, 200);
    return v;
}

namespace {
void ReadScreenSize() {
    Video() = ScreenSizeNow();
    AllocateVideoMemory(Video().ScreenCols, Video().ScreenRows);
    ResetConsoleScreen();
}
}  // namespace

void InitScreenUnit() {
    QueryCodePage();
    Video().VideoMode = 3;
    DosCompat().VideoSegment = Video().VideoMode == 7 ? 0xB000 : 0xB800;
    WindowOrigin().WindowRelative = false;
    WindowOrigin().OriginX = 0;
    WindowOrigin().OriginY = 0;
}

void InitVideo() {
    DetectAdapter();
    ReadScreenSize();
    DosCompat().AvoidSnow = DosCompat().AdapterType == VideoAdapter::CGA;
}

}  // namespace orblex
