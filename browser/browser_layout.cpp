/*
 * Reads the screen size afresh on each call; only the page size and bar row are kept, in the
 * ListView.
 */
#include "browser/browser_layout.h"

#include <algorithm>

#include "browser/key_table.h"
#include "screen/video.h"

namespace orblex {

std::uint8_t ListPageSize(int screenRows) { return static_cast<std::uint8_t>(std::max(screenRows - 7, 1)); }

void FitPageToScreen(ListView& view) {
    const int oldSize = view.PageSize;
    view.PageSize = ListPageSize(Video().ScreenRows);
    std::int64_t row = view.CursorRow;
    if (view.PageSize > oldSize) row += view.PageSize - oldSize;
    // From 25 to 43 rows the page grows from 18 to 36, moving a bar on row 5 to 23, or to
    // CurrentIndex if smaller.
    row = std::min<std::int64_t>({row, view.CurrentIndex, view.PageSize});
    view.CursorRow = static_cast<std::int32_t>(std::max<std::int64_t>(row, 1));
}

int KeyHelpColumn() {
    return Video().HalfScreenCols - static_cast<int>(BrowserKeyRowWidth() / 2);
}
int KeyHelpLeftArrowColumn() { return KeyHelpColumn() + 2; }
int KeyHelpRightArrowColumn() { return KeyHelpColumn() + 3; }

}  // namespace orblex
