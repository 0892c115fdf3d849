// The add-preset save dialog as a user drives it: its name field and its panel.
#pragma once

#include <string>

#include "platform/win/common_dialogs.h"
#include "platform/win/dialog.h"
#include "platform/win/focus.h"
#include "platform/win/windows.h"
#include "tests/support/modal_steps.h"

namespace dialogkeys {

// Types the name into the active file dialog's name field and confirms it.
inline void ChooseName(const std::string& name) {
    SetFocus(GetDlgItem(GetActiveWindow(), kFileNameId));
    testsupport::Type(name.c_str());
    testsupport::Press(VK_RETURN);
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

} // namespace dialogkeys
