// Answers the message box that shows next with Enter and counts the boxes, so that code which asks
// the user can run inside a test.
#pragma once

#include "platform/win/test_hooks.h"
#include "platform/win/windows.h"

namespace wtest {

class BoxAnswerer {
public:
    BoxAnswerer() {
        static const char* kClass = "KalevoListTestAnswerer";
        WNDCLASS wc;
        // The window class outlives the object, so a second answerer in the same process finds it
        // and skips registration.
        if (!GetClassInfo(nullptr, kClass, &wc)) {
            wc = WNDCLASS{};
            wc.lpfnWndProc = &BoxAnswerer::Proc;
            wc.lpszClassName = kClass;
            RegisterClass(&wc);
        }
        hwnd_ = CreateWindowEx(0, kClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, this);
        // Messages sent during creation arrive before this pointer is stored, so Proc tests self
        // for null and passes them on.
        SetWindowLongPtr(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // The ticks arrive through whichever message loop is running, including the box's own
        // while the caller is blocked in it.
        SetTimer(hwnd_, 1, 5, nullptr);
    }
    ~BoxAnswerer() { DestroyWindow(hwnd_); }
    int boxes = 0;

private:
    static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<BoxAnswerer*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
        if (msg == WM_TIMER && self) {
            HWND box = FindWindow(kMessageBoxClass, nullptr);
            // A box can still stand at the next tick; remembering its handle keeps it from being
            // counted and sent Enter twice.
            if (box && box != self->last_) {
                self->last_ = box;
                ++self->boxes;
                plat::win::InjectKey(VK_RETURN, true);
                plat::win::InjectKey(VK_RETURN, false);
            }
            return 0;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    HWND hwnd_ = nullptr;
    HWND last_ = nullptr;
};

} // namespace wtest
