/*
 * Turns mouse events into list movements or key codes in two steps. MouseActionFor only reads the
 * view and decides; ApplyMouseAction then scrolls or moves the bar and returns the key still to be
 * handled, or 0. Both rely on the view's current entry and bar row, which must change together
 * because the entry behind a clicked row is worked out from them.
 */
#include "browser/browser_mouse.h"

#include "browser/browser_layout.h"
#include "screen/video.h"

namespace orblex {

namespace {
constexpr int ListTopRow = 7;   // screen row of page row 1

// The page row of a screen cell that shows an entry, or 0.
int EntryRowAt(const MouseEvent& event, const ListView& view) {
    if (event.col < 2 || event.col > Video().ScreenCols - 1) return 0;
    int pageRow = event.row - ListTopRow + 1;
    if (pageRow < 1 || pageRow > view.PageSize) return 0;
    // The bar's row shows CurrentIndex, so the other rows follow by distance: entry 20 on row 5
    // puts entry 23 on row 8. Signed arithmetic lets rows above the first entry come out below 1,
    // and an empty list fails the upper bound.
    std::int64_t index = static_cast<std::int64_t>(view.CurrentIndex) - view.CursorRow + pageRow;
    std::uint32_t count = view.List ? view.List->Count : 0;
    return index >= 1 && index <= static_cast<std::int64_t>(count) ? pageRow : 0;
}
}  // namespace

MouseAction MouseActionFor(const MouseEvent& event, const ListView& view, std::uint8_t level) {
    MouseAction a;
    switch (event.kind) {
        case MouseEventKind::WheelUp:
            a.kind = MouseAction::Kind::Scroll;
            a.amount = -WheelRows;
            return a;
        case MouseEventKind::WheelDown:
            a.kind = MouseAction::Kind::Scroll;
            a.amount = WheelRows;
            return a;
        case MouseEventKind::RightPress:
            a.kind = MouseAction::Kind::Key;
            a.key = KeyLeft;
            return a;
        case MouseEventKind::LeftPress:
        case MouseEventKind::DoubleClick: {
            // Tested before the list; elsewhere on this row the action stays Nothing.
            if (event.row == Video().ScreenRows) {
                if (event.col == KeyHelpLeftArrowColumn()) a.key = KeyLeft;
                if (event.col == KeyHelpRightArrowColumn()) a.key = KeyRight;
                if (a.key != 0) a.kind = MouseAction::Kind::Key;
                return a;
            }
            int pageRow = EntryRowAt(event, view);
            if (pageRow == 0) return a;
            a.pageRow = pageRow;
            if (event.kind == MouseEventKind::LeftPress) {
                a.kind = MouseAction::Kind::MoveBar;
                return a;
            }
            a.kind = MouseAction::Kind::Key;
            a.moveFirst = true;
            a.key = level < 3 ? KeyRight : KeyTab;
            return a;
        }
        default: return a;
    }
}

KeyCode ApplyMouseAction(const MouseAction& action, ListView& view) {
    if (action.kind == MouseAction::Kind::Scroll) {
        for (int i = 0; i < action.amount; ++i) LineDown(view);
        for (int i = 0; i > action.amount; --i) LineUp(view);
        return 0;
    }
    if (action.kind == MouseAction::Kind::MoveBar || action.moveFirst) {
        if (action.pageRow >= 1 && action.pageRow <= view.PageSize && action.pageRow != view.CursorRow && view.List &&
            view.List->Count != 0) {
            // The old row is redrawn while CursorRow still names it.
            DrawEntryLine(view, static_cast<std::uint8_t>(view.CursorRow), static_cast<std::uint32_t>(view.CurrentIndex));
            // Needs the old CursorRow, so it comes before the next assignment: entry 20, moved
            // from row 5 to 8, gives 23.
            view.CurrentIndex += action.pageRow - view.CursorRow;
            view.CursorRow = action.pageRow;
            DrawBar(view);
        }
    }
    return action.kind == MouseAction::Kind::Key ? action.key : 0;
}

}  // namespace orblex
