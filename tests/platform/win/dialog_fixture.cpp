/*
 * Drives a dialog with injected keys and records what it reports. RecordingProc writes
 * initialisation and commands into the single log that Log() returns. The key helpers queue their
 * input and then run PumpDialog, so its handlers have run when they return.
 */
#include "tests/platform/win/dialog_fixture.h"

#include <cctype>

#include "platform/win/input.h"

namespace wintest {

DialogLog& Log() {
    static DialogLog log;
    return log;
}

INT_PTR RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        ++Log().initCount;
        return TRUE;
    }
    if (msg == WM_COMMAND) {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        Log().commands.push_back({id, code});
        // The command is recorded first, so it is in the log even if the callback ends the dialog.
        if (Log().onCommand)
            Log().onCommand(hwnd, id, code);
        return TRUE;
    }
    return FALSE;
}

void PumpDialog(HWND dialog) {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        // A message the dialog manager has taken is already dispatched; passing it on would handle
        // it twice.
        if (!IsDialogMessage(dialog, &m)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
}

void PressKey(HWND dialog, UINT vk) {
    plat::win::InjectKey(vk, true);
    plat::win::InjectKey(vk, false);
    PumpDialog(dialog);
}

void PressShifted(HWND dialog, UINT vk) {
    plat::win::InjectKey(VK_SHIFT, true);
    plat::win::InjectKey(vk, true);
    plat::win::InjectKey(vk, false);
    plat::win::InjectKey(VK_SHIFT, false);
    PumpDialog(dialog);
}

void TypeText(HWND dialog, const char* text) {
    for (const char* p = text; *p; ++p) {
        const char c = *p;
        // Virtual key codes of letters are their capitals. No Shift is pressed, so letters arrive
        // in lower case whatever the case in `text`. The cast keeps a negative char away from
        // toupper.
        UINT vk = static_cast<UINT>(std::toupper(static_cast<unsigned char>(c)));
        if (c == '.')
            vk = VK_OEM_PERIOD;
        else if (c == '-')
            vk = VK_OEM_MINUS;
        else if (c == ' ')
            vk = VK_SPACE;
        PressKey(dialog, vk);
    }
}

} // namespace wintest
