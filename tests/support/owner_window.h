// A plain top-level window of a class of its own, for a test's child windows to belong to; the class
// goes with it.
#pragma once

#include "platform/win/windows.h"

namespace testsupport {

class OwnerWindow {
public:
    OwnerWindow(const char* className, int width, int height) : class_(className) {
        WNDCLASS wc{};
        wc.lpfnWndProc = &DefWindowProc;
        wc.lpszClassName = class_;
        RegisterClass(&wc);
        hwnd_ = CreateWindowEx(0, class_, "owner", WS_POPUP, 0, 0, width, height, nullptr, nullptr, nullptr,
                               nullptr);
    }
    ~OwnerWindow() {
        DestroyWindow(hwnd_);
        UnregisterClass(class_, nullptr);
    }
    OwnerWindow(const OwnerWindow&) = delete;
    OwnerWindow& operator=(const OwnerWindow&) = delete;
    HWND Get() const { return hwnd_; }

private:
    const char* class_;
    HWND hwnd_ = nullptr;
};

} // namespace testsupport
