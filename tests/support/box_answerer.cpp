/*
 * Presses a key for each new message box from a timer on a hidden message-only window. The
 * constructor creates that window, stores the object's pointer in it and starts a 5 ms timer. Each
 * tick lets Proc look for a box and choose the key by whether it has a Yes button.
 */
#include "tests/support/box_answerer.h"

#include "platform/win/dialog.h"
#include "platform/win/input.h"
#include "platform/win/message.h"
#include "platform/win/message_box.h"
#include "platform/win/test_hooks.h"
#include "platform/win/window_tree.h"
#include "tests/support/modal_steps.h"

namespace testsupport {

BoxAnswerer::BoxAnswerer(bool yes) : yes_(yes) {
    static const char* kClass = "KalevoTestBoxAnswerer";
    WNDCLASS wc;
    if (!GetClassInfo(nullptr, kClass, &wc)) {
        wc = WNDCLASS{};
        wc.lpfnWndProc = &BoxAnswerer::Proc;
        wc.lpszClassName = kClass;
        RegisterClass(&wc);
    }
    hwnd_ = CreateWindowEx(0, kClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    SetWindowLongPtr(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetTimer(hwnd_, 1, 5, nullptr);
}

BoxAnswerer::~BoxAnswerer() {
    DestroyWindow(hwnd_);
}

LRESULT BoxAnswerer::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<BoxAnswerer*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (msg == WM_TIMER && self) {
        HWND box = FindWindow(kMessageBoxClass, nullptr);
        // A box can still be found on the ticks after its key press; last_ keeps it from being
        // counted and answered twice.
        if (box && box != self->last_) {
            self->last_ = box;
            ++self->boxes;
            Press(GetDlgItem(box, IDYES) ? (self->yes_ ? 'Y' : 'N') : VK_RETURN);
        }
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

} // namespace testsupport
