// A dialog under test: made from a template, its commands recorded, its messages pumped through the
// dialog manager's keyboard handling.
#pragma once

#include <gtest/gtest.h>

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

// A modeless dialog made from a template before each test, its log cleared, and destroyed after it.
class DialogTest : public ::testing::Test {
public:
    explicit DialogTest(const DialogTemplate& t) : template_(t) {}
    void SetUp() override {
        Log() = DialogLog{};
        dialog = CreateDialogIndirectParam(nullptr, &template_, nullptr, RecordingProc, 0);
        ASSERT_NE(dialog, nullptr);
        PumpDialog(dialog);
    }
    void TearDown() override { DestroyWindow(dialog); }
    HWND Item(int id) const { return GetDlgItem(dialog, id); }

    HWND dialog = nullptr;

private:
    const DialogTemplate& template_;
};

} // namespace wintest
