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

// What the chain made of a message.
enum class ShortcutUse {
    Passed, // no key-down, or the start-up is not done: the window handles the message itself
    Used,   // a step of the chain matched: a key of the player, which acted on it
    Unused, // a key-down no step matched: the main window swallows it, a view may take it
};

// Runs the chain on a message: its steps act, and the answer says whether any matched.
ShortcutUse RunShortcutChain(bool started, UINT message, WPARAM wParam, CShortcutShell& shell,
                             CPanelHost& panels, TypedDigits& typed);
// 0 when the message was consumed, 1 when it is to be passed on (every message while `started` is
// false, and every message that is no key-down): after the start-up the main window and the render
// windows swallow every key-down, whether the chain used it or not.
int DispatchShortcut(bool started, UINT message, WPARAM wParam, CShortcutShell& shell, CPanelHost& panels,
                     TypedDigits& typed);
