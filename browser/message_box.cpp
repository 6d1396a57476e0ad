#include "browser/message_box.h"

#include "nodelist/config.h"
#include "screen/console.h"
#include "screen/primitives.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "text/bounded_text.h"

namespace orblex {

void ShowMessageBox(std::string_view text) {
    if (text.size() > Text::Capacity) text = text.substr(0, Text::Capacity);
    unsigned length = static_cast<unsigned>(text.size());
    unsigned lines = length / 70;
    unsigned width = length < 70 ? length : 70;
    unsigned half = width / 2 + 2;
    unsigned middle = Video().HalfScreenCols;
    OpenWindow(static_cast<std::uint8_t>(middle - half - 1), 9,
               static_cast<std::uint8_t>(middle + half + width % 2), static_cast<std::uint8_t>(13 + lines),
               Config().NodelistConfig.WindowColour, Config().NodelistConfig.WindowColour, 2, 1, 0, "");
    HideCursor();
    for (unsigned i = 0; i <= lines; ++i) {
        std::size_t from = 70 * i;
        if (from < text.size()) WriteAt(3, static_cast<std::uint8_t>(i + 2), text.substr(from, 70));
    }
    MoveCursor(3, 2);
}

}  // namespace orblex
