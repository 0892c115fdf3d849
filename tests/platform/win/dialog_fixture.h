// A dialog under test: made from a template, its commands recorded, its messages pumped through the
// dialog manager's keyboard handling.
#pragma once

#include <functional>
#include <vector>

#include "platform/win/dialog.h"
#include "platform/win/focus.h"
#include "platform/win/test_hooks.h"
#include "platform/win/window_pos.h"
#include "platform/win/window_tree.h"
#include "tests/platform/win/test_window_fixture.h"

namespace wintest {

struct Command {
    int id;
    int code;
};

// What the recording dialog procedure saw; `onCommand` may end the dialog.
struct DialogLog {
    std::vector<Command> commands;
    std::function<void(HWND, int id, int code)> onCommand;
    int initCount = 0;
};

DialogLog& Log();
INT_PTR RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Handles what is waiting, keyboard through the dialog manager.
void PumpDialog(HWND dialog);
void PressKey(HWND dialog, UINT vk);
// Shift held around one key.
void PressShifted(HWND dialog, UINT vk);
void TypeText(HWND dialog, const char* text);

} // namespace wintest
