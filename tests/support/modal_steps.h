// Drives a modal dialog with injected input: steps run one per tick of a thread timer, so they run
// inside the dialog's own message loop.
#pragma once

#include <functional>
#include <type_traits>
#include <vector>

#include "platform/base/types.h"

namespace testsupport {

// A key pressed and released; the same with Shift held.
void Press(UINT vk);
void PressShifted(UINT vk);
// The key with Ctrl held, outside a dialog: each change is handled before the next, as a keyboard
// sends them (the shortcut chain reads the live key state).
void PressWithControl(UINT vk);
// Letters, digits and dots typed as key presses (letters as capitals).
void Type(const char* text);

using Steps = std::vector<std::function<void()>>;

// Starts playing `steps`; a dialog still open long after the last one is closed, so that a test
// fails instead of hanging. FinishSteps stops the timer and expects every step to have run.
void StartSteps(Steps& steps);
void FinishSteps();

// Runs `run` (which shows a modal dialog) while `steps` play, and returns what it returns.
template <typename Run>
auto WithSteps(Steps steps, Run run) {
    StartSteps(steps);
    if constexpr (std::is_void_v<decltype(run())>) {
        run();
        FinishSteps();
    } else {
        auto result = run();
        FinishSteps();
        return result;
    }
}

} // namespace testsupport
