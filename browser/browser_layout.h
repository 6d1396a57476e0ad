// The parts of the browser's layout that follow the screen's size: the
// list's page and the bar after a change of size, and where the key help
// puts its arrows.
#pragma once

#include <cstdint>

#include "browser/list_view.h"

namespace orblex {

// Rows of the list on a screen of the given height: all but the top frame,
// the four detail rows, the separator and the bottom frame.
std::uint8_t ListPageSize(int screenRows);
// The page takes the screen's height now. The bar stays on its entry: on
// a taller page the rows gained show the entries above it (as far as there
// are any), on a shorter one it keeps its row unless that row is gone (then
// it stands on the last row), so the page is the one the same keys give on a
// screen of that size from the start.
void FitPageToScreen(ListView& view);
// Screen columns of the key help's left and right arrows (on the bottom
// row), and of the key help itself, centred on the row (its left junction
// and a blank come before the arrows).
int KeyHelpColumn();
int KeyHelpLeftArrowColumn();
int KeyHelpRightArrowColumn();

}  // namespace orblex
