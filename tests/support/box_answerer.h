// Answers every message box that shows, with keys as a user would: Yes or No to a question, Enter to
// anything else. Lives on the test's thread; its timer ticks inside the boxes' own loops.
#pragma once

#include "platform/base/types.h"
#include "platform/win/test_hooks.h"
#include "platform/win/window.h"

namespace testsupport {

class BoxAnswerer {
public:
    explicit BoxAnswerer(bool yes = true);
    ~BoxAnswerer();
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    // How many boxes were answered.
    int boxes = 0;

private:
    static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    plat::win::AnsweringBoxes answering_;
    bool yes_;
    HWND hwnd_ = nullptr;
    HWND last_ = nullptr;
};

} // namespace testsupport
