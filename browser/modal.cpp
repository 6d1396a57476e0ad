#include "browser/modal.h"

#include "input/keys.h"
#include "input/mouse.h"

namespace orblex {

namespace {
// Closes the box however its loop is left.
struct BoxGuard {
    BoxGuard(const BoxGuard&) = delete;
    BoxGuard& operator=(const BoxGuard&) = delete;
    BoxGuard() = default;
    ~BoxGuard() { CloseWindow(); }
};
}  // namespace

void OpenBox(const ModalBox& box) {
    OpenWindow(box.Place());
    SetWindowLayout(box.Place, box.Draw);
    if (box.Draw) box.Draw();
}

void RunModal(const ModalBox& box) {
    OpenBox(box);
    BoxGuard guard;
    // A box that takes the mouse has the terminal report it; closing puts
    // the reporting back as it was before the box.
    if (box.Mouse) ShowMouse();
    for (;;) {
        const KeyCode key = ReadKeyCode();
        BoxAnswer answer = BoxAnswer::Stay;
        if (key == KeyMouse) {
            if (box.Mouse) answer = box.Mouse(LastMouseEvent());
        } else {
            answer = box.Key(key);
        }
        if (answer == BoxAnswer::Close) return;
        if (box.Draw) box.Draw();
    }
}

}  // namespace orblex
