// Keys for a modal dialog a test opens: each step runs on one tick of a thread timer while the
// dialog's own message loop runs; a dialog left open is closed so the test cannot hang.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <vector>

#include "platform/win/input.h"
#include "platform/win/test_hooks.h"
#include "platform/win/windows.h"

namespace dialogkeys {

inline void Press(UINT vk) {
    plat::win::InjectKey(vk, true);
    plat::win::InjectKey(vk, false);
}

inline void PressShifted(UINT vk) {
    plat::win::InjectKey(VK_SHIFT, true);
    Press(vk);
    plat::win::InjectKey(VK_SHIFT, false);
}

inline void Type(const char* text) {
    for (const char* p = text; *p; ++p) {
        Press(*p == '.' ? VK_OEM_PERIOD : static_cast<UINT>(std::toupper(static_cast<unsigned char>(*p))));
    }
}

// Keys for the modal dialog that `run` shows, one step per tick of a thread timer.
inline std::vector<std::function<void()>>* gSteps = nullptr;
inline std::size_t gNext = 0;
inline std::size_t gIdle = 0;
inline void Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (gSteps && gNext < gSteps->size()) {
        (*gSteps)[gNext++]();
    } else if (++gIdle > 200) {
        PostMessage(GetActiveWindow(), WM_CLOSE, 0, 0); // a dialog left open would hang the test
    }
}

inline void WithKeys(std::vector<std::function<void()>> steps, const std::function<void()>& run) {
    gSteps = &steps;
    gNext = gIdle = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, 5, Tick);
    run();
    KillTimer(nullptr, timer);
    EXPECT_EQ(gNext, steps.size()) << "every key reached the open dialog";
    gSteps = nullptr;
}

} // namespace dialogkeys
