// Keys for a modal dialog under test: the steps run one per tick of a thread timer while the
// dialog's own loop runs, and a dialog still open long after the last step is closed so that a
// test never hangs.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "platform/win/common_dialogs.h"
#include "platform/win/dialog.h"
#include "platform/win/input.h"
#include "platform/win/test_hooks.h"
#include "platform/win/window_tree.h"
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

// Letters, digits and dots.
inline void Type(const std::string& text) {
    for (char c : text) {
        Press(c == '.' ? VK_OEM_PERIOD : static_cast<UINT>(std::toupper(static_cast<unsigned char>(c))));
    }
}

inline std::vector<std::function<void()>>* gSteps = nullptr;
inline std::size_t gNext = 0;
inline std::size_t gIdle = 0;

inline void Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (gSteps && gNext < gSteps->size()) {
        (*gSteps)[gNext++]();
    } else if (++gIdle > 200) {
        PostMessage(GetActiveWindow(), WM_CLOSE, 0, 0);
    }
}

// Types the name into the active file dialog's name field and confirms it.
inline void ChooseName(const std::string& name) {
    SetFocus(GetDlgItem(GetActiveWindow(), kFileNameId));
    Type(name);
    Press(VK_RETURN);
}

// The add-preset panel inside the active save dialog (the window holding its description edit).
inline HWND AddPresetPanel() {
    HWND found = nullptr;
    EnumChildWindows(
        GetActiveWindow(),
        [](HWND w, LPARAM out) {
            if (GetDlgCtrlID(w) == 1001) {
                *reinterpret_cast<HWND*>(out) = GetParent(w);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Runs `run`, which shows the dialog, with the steps played into it.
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
