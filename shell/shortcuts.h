// The keyboard shortcuts of the main window and the render windows: one chain of tests on the live
// key state, which sends numbered commands (shell/key_commands.h) to the panels or acts itself.
#pragma once

#include "platform/base/types.h"

class CPanelHost;

// The typed preset number: up to three digits, shown on screen while typed.
struct TypedDigits {
    int state = 0;
    int d1 = 0, d2 = 0, d3 = 0;
    int number = -1;
    void Reset() { *this = TypedDigits{}; }
};

// What the chain does besides the panels: the main window's own operations.
class CShortcutShell {
public:
    virtual ~CShortcutShell() = default;
    virtual short KeyState(int vk) = 0; // the asynchronous key state
    virtual void QuickCapture() = 0;
    virtual void PostClose() = 0;
    virtual void ToggleFullScreen() = 0;
    virtual int OutputMode() = 0;
    virtual void NextPreset() = 0;
    virtual void PreviousPreset() = 0;
    virtual void ToggleVoiceAnalysis() = 0;
    // The text kOsdInvalidNumber for a second: the typed number names no preset.
    virtual void ShowBadPresetNumber() = 0;
    virtual void SetOsd(int code) = 0;
    // The Tab key: the output stream's debug information.
    virtual void AudioDebugInfo() = 0;
};

// 0 when the message was consumed, 1 when it is to be passed on (every message while `started` is
// false, and every message that is no key-down).
int DispatchShortcut(bool started, UINT message, WPARAM wParam, CShortcutShell& shell, CPanelHost& panels,
                     TypedDigits& typed);
