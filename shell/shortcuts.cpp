#include "shell/shortcuts.h"

#include <array>

#include "platform/win/input.h"
#include "shell/panel_host.h"

namespace {

constexpr UINT Fkey(int n) {
    return VK_F1 + static_cast<UINT>(n - 1);
}

enum class Panel { Control, Prefer };

// A chord block: while the chord is held, each arrow that is down sends its number, in this order.
struct ArrowBlock {
    UINT modifier;
    UINT letter;
    Panel panel;
    std::array<UINT, 4> arrows;
    std::array<int, 4> commands;
    bool arrowsKeyDownOnly;
};

constexpr std::array<UINT, 4> kLRUD = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN};
constexpr std::array<UINT, 4> kUDLR = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT};

// Chain steps 7 to 11.
constexpr std::array<ArrowBlock, 5> kFirstBlocks = {{
    {VK_CONTROL, 'B', Panel::Prefer, kLRUD, {16, 15, 17, 18}, false},
    {VK_CONTROL, 'D', Panel::Prefer, kUDLR, {12, 13, 13, 12}, true},
    {VK_CONTROL, 'F', Panel::Control, kLRUD, {31, 32, 33, 34}, false},
    {VK_MENU, 'F', Panel::Control, kLRUD, {16, 15, 17, 18}, false},
    {VK_MENU, 'D', Panel::Control, kUDLR, {39, 40, 42, 41}, false},
}};
// Chain steps 13 to 16 (R uses only its first two arrows).
constexpr std::array<ArrowBlock, 4> kSecondBlocks = {{
    {VK_MENU, 'A', Panel::Control, kLRUD, {20, 19, 21, 22}, false},
    {VK_MENU, 'Z', Panel::Control, kLRUD, {24, 23, 23, 24}, false},
    {VK_MENU, 'R', Panel::Control, {VK_UP, VK_DOWN, 0, 0}, {35, 36, 0, 0}, false},
    {VK_CONTROL, 'R', Panel::Control, {VK_UP, VK_DOWN, 0, 0}, {37, 38, 0, 0}, true},
}};

// The Ctrl digit block: the first line whose keys are all down sends Add n.
struct CtrlDigitLine {
    UINT arrow; // 0: none
    UINT key;
    int command;
};
constexpr std::array<CtrlDigitLine, 17> kCtrlDigits = {{
    {0, '1', 1},
    {VK_UP, '2', 2},
    {VK_DOWN, '2', 3},
    {VK_UP, '3', 4},
    {VK_DOWN, '3', 5},
    {VK_UP, '4', 6},
    {VK_DOWN, '4', 7},
    {0, '5', 8},
    {0, '6', 9},
    {VK_UP, '7', 10},
    {VK_DOWN, '7', 11},
    {VK_LEFT, '7', 12},
    {VK_RIGHT, '7', 13},
    {0, '8', 14},
    {0, '9', 15},
    {0, '0', 16},
    {0, VK_OEM_MINUS, 17},
}};

// A plain step: all keys down (a second key 0: none) sends a command or acts.
struct KeyStep {
    UINT first;
    UINT second;
    UINT third;
    enum class Kind { Control, Prefer, Main, Action, Shell } kind;
    int value;
};

enum ShellOp { QuickCapture, Close, FullScreen, FullScreenEsc, Voice, Next, Previous };

using K = KeyStep::Kind;
// Chain steps 17 to 83, in order (steps 51-52 and 61 have conditions handled in Dispatch).
constexpr std::array<KeyStep, 67> kSteps = {{
    {VK_ADD, 0, 0, K::Control, 1},
    {VK_SUBTRACT, 0, 0, K::Control, 2},
    {VK_OEM_4, 0, 0, K::Control, 6},
    {VK_OEM_6, 0, 0, K::Control, 5},
    {VK_OEM_COMMA, 0, 0, K::Control, 4},
    {VK_OEM_PERIOD, 0, 0, K::Control, 3},
    {VK_OEM_PLUS, 0, 0, K::Control, 1},
    {VK_OEM_MINUS, 0, 0, K::Control, 2},
    {VK_CONTROL, VK_UP, 0, K::Control, 13},
    {VK_CONTROL, VK_DOWN, 0, K::Control, 14},
    {VK_CONTROL, VK_LEFT, 0, K::Control, 12},
    {VK_CONTROL, VK_RIGHT, 0, K::Control, 11},
    {VK_MENU, VK_UP, 0, K::Control, 9},
    {VK_MENU, VK_DOWN, 0, K::Control, 10},
    {VK_MENU, VK_LEFT, 0, K::Control, 8},
    {VK_MENU, VK_RIGHT, 0, K::Control, 7},
    {VK_CONTROL, Fkey(1), 0, K::Shell, QuickCapture},
    {VK_CONTROL, VK_SHIFT, 'S', K::Action, static_cast<int>(PanelAction::AddPreset)},
    {VK_CONTROL, 'S', 0, K::Action, static_cast<int>(PanelAction::SavePreset)},
    {VK_CONTROL, 'C', 0, K::Action, static_cast<int>(PanelAction::ListCopy)},
    {VK_CONTROL, 'X', 0, K::Action, static_cast<int>(PanelAction::ListCut)},
    {VK_CONTROL, 'V', 0, K::Action, static_cast<int>(PanelAction::ListPaste)},
    {VK_CONTROL, VK_SHIFT, 'O', K::Action, static_cast<int>(PanelAction::OpenMediaFiles)},
    {VK_CONTROL, VK_SHIFT, 'Z', K::Action, static_cast<int>(PanelAction::ListRedo)},
    {VK_CONTROL, 'Z', 0, K::Action, static_cast<int>(PanelAction::ListUndo)},
    {VK_MENU, Fkey(4), 0, K::Shell, Close},
    {VK_CONTROL, 'A', 0, K::Action, static_cast<int>(PanelAction::ListSelectAll)},
    {VK_CONTROL, 'O', 0, K::Action, static_cast<int>(PanelAction::ListOpen)},
    {VK_DELETE, 0, 0, K::Action, static_cast<int>(PanelAction::ListDelete)},
    {VK_CONTROL, Fkey(2), 0, K::Prefer, 19},
    {VK_CONTROL, Fkey(3), 0, K::Main, 10},
    {VK_MENU, 'B', 0, K::Prefer, 7},
    {VK_MENU, 'I', 0, K::Prefer, 5},
    {VK_MENU, 'O', 0, K::Prefer, 6},
    {VK_MENU, VK_RETURN, 0, K::Shell, FullScreen},
    {VK_ESCAPE, 0, 0, K::Shell, FullScreenEsc},
    {VK_SPACE, 0, 0, K::Action, static_cast<int>(PanelAction::PlayPause)},
    {'R', 0, 0, K::Action, static_cast<int>(PanelAction::CycleRepeatMode)},
    {'H', 0, 0, K::Shell, Voice},
    {'A', 0, 0, K::Action, static_cast<int>(PanelAction::TogglePlayList)},
    {VK_MENU, Fkey(5), 0, K::Action, static_cast<int>(PanelAction::ToggleLineIn)},
    {VK_MENU, Fkey(6), 0, K::Action, static_cast<int>(PanelAction::ToggleMicIn)},
    {Fkey(1), 0, 0, K::Action, static_cast<int>(PanelAction::ToggleHelpView)},
    {VK_RETURN, 0, 0, K::Action, static_cast<int>(PanelAction::CaptureScreen)},
    {VK_INSERT, 0, 0, K::Action, static_cast<int>(PanelAction::TogglePlayListPart)},
    {'M', 0, 0, K::Main, 9},
    {'B', 0, 0, K::Main, 3},
    {'Z', 0, 0, K::Main, 4},
    {'C', 0, 0, K::Main, 2},
    {'V', 0, 0, K::Main, 1},
    {'X', 0, 0, K::Main, 0},
    {VK_UP, 0, 0, K::Main, 7},
    {VK_DOWN, 0, 0, K::Main, 8},
    {VK_PRIOR, 0, 0, K::Main, 5},
    {VK_NEXT, 0, 0, K::Main, 6},
    {VK_LEFT, 0, 0, K::Shell, Previous},
    {VK_RIGHT, 0, 0, K::Shell, Next},
    {Fkey(5), 0, 0, K::Prefer, 1},
    {Fkey(6), 0, 0, K::Prefer, 2},
    {Fkey(7), 0, 0, K::Prefer, 3},
    {Fkey(8), 0, 0, K::Prefer, 4},
    {Fkey(9), 0, 0, K::Control, 29},
    {Fkey(10), 0, 0, K::Control, 30},
    {Fkey(11), 0, 0, K::Control, 28},
    {Fkey(2), 0, 0, K::Control, 25},
    {Fkey(3), 0, 0, K::Control, 26},
    {Fkey(4), 0, 0, K::Control, 27},
}};

class Keys {
public:
    explicit Keys(CShortcutShell& shell) : shell_(shell) {}
    bool Down(UINT vk) const { return vk == 0 || (shell_.KeyState(static_cast<int>(vk)) & 0x8000) != 0; }
    bool Struck(UINT vk) const { return shell_.KeyState(static_cast<int>(vk)) != 0; }

private:
    CShortcutShell& shell_;
};

void Send(CPanelHost& panels, Panel panel, int command) {
    if (panel == Panel::Control) {
        panels.ControlKey(command);
    } else {
        panels.PreferKey(command);
    }
}

// A chord block matches while its modifier is down and its letter struck; the arrows may act only on
// WM_KEYDOWN for some blocks, but the block consumes the message either way.
bool RunBlock(const ArrowBlock& b, const Keys& keys, bool keyDown, CPanelHost& panels) {
    if (!keys.Down(b.modifier) || !keys.Struck(b.letter)) {
        return false;
    }
    if (!b.arrowsKeyDownOnly || keyDown) {
        for (std::size_t i = 0; i < b.arrows.size(); ++i) {
            if (b.arrows[i] != 0 && keys.Down(b.arrows[i])) {
                Send(panels, b.panel, b.commands[i]);
            }
        }
    }
    return true;
}

void TypeDigit(TypedDigits& t, int v, CShortcutShell& shell) {
    shell.SetOsd(0);
    switch (t.state) {
    case 0:
        t.d1 = v;
        t.number = v;
        t.state = 1;
        break;
    case 1:
        t.d2 = v;
        t.number = 10 * t.d1 + v;
        t.state = 2;
        break;
    case 2:
        t.d3 = v;
        t.number = 100 * t.d1 + 10 * t.d2 + v;
        t.state = 3;
        break;
    default:
        t.Reset();
        break;
    }
}

void BackDigit(TypedDigits& t) {
    switch (t.state) {
    case 1:
        t.Reset();
        break;
    case 2:
        t.state = 1;
        t.number = t.d1;
        break;
    case 3:
        t.state = 2;
        t.number = 10 * t.d1 + t.d2;
        break;
    default:
        break;
    }
}

void ApplyTypedNumber(TypedDigits& t, CShortcutShell& shell, CPanelHost& panels) {
    const int n = t.number;
    t.Reset();
    if (n >= 1 && n <= panels.PresetListCount()) {
        panels.SelectAndApplyPreset(n - 1);
    } else {
        shell.ShowBadPresetNumber();
    }
}

bool RunStep(const KeyStep& s, CShortcutShell& shell, CPanelHost& panels) {
    switch (s.kind) {
    case K::Control:
        panels.ControlKey(s.value);
        return true;
    case K::Prefer:
        panels.PreferKey(s.value);
        return true;
    case K::Main:
        panels.MainKey(s.value);
        return true;
    case K::Action:
        if (static_cast<PanelAction>(s.value) == PanelAction::TogglePlayListPart && panels.MiniScale() != 0) {
            return true;
        }
        panels.Act(static_cast<PanelAction>(s.value));
        return true;
    case K::Shell:
        break;
    }
    switch (s.value) {
    case QuickCapture:
        shell.QuickCapture();
        break;
    case Close:
        shell.PostClose();
        break;
    case FullScreen:
        shell.ToggleFullScreen();
        break;
    case FullScreenEsc:
        if (shell.OutputMode() == 8) {
            shell.ToggleFullScreen();
        }
        break;
    case Voice:
        shell.ToggleVoiceAnalysis();
        break;
    case Next:
        shell.NextPreset();
        break;
    case Previous:
        shell.PreviousPreset();
        break;
    default:
        break;
    }
    return true;
}

} // namespace

int DispatchShortcut(bool started, UINT message, WPARAM wParam, CShortcutShell& shell, CPanelHost& panels,
                     TypedDigits& typed) {
    if (!started || (message != WM_KEYDOWN && message != WM_SYSKEYDOWN)) {
        return 1;
    }
    const bool keyDown = message == WM_KEYDOWN;
    const Keys keys(shell);
    const UINT code = static_cast<UINT>(wParam);
    // Steps 1 to 6.
    if (keyDown && code >= 0x30 && code <= 0x39) {
        TypeDigit(typed, static_cast<int>(code - 0x30), shell);
    } else if (keyDown && code >= 0x60 && code <= 0x69) {
        TypeDigit(typed, static_cast<int>(code - 0x60), shell);
    }
    if (keys.Down(VK_TAB)) {
        shell.AudioDebugInfo();
        return 0;
    }
    if (keyDown && keys.Down(VK_BACK)) {
        BackDigit(typed);
    }
    if (keyDown && keys.Down(VK_RETURN)) {
        ApplyTypedNumber(typed, shell, panels);
    }
    if (keyDown && keys.Down(VK_SHIFT) && keys.Struck(Fkey(3))) {
        panels.Act(PanelAction::ToggleByTime);
        return 0;
    }
    if (keyDown && keys.Down(VK_SHIFT) && keys.Struck(Fkey(4))) {
        panels.Act(PanelAction::ToggleByVolume);
        return 0;
    }
    // Steps 7 to 11.
    for (const ArrowBlock& b : kFirstBlocks) {
        if (RunBlock(b, keys, keyDown, panels)) {
            return 0;
        }
    }
    // Step 12: the Ctrl digit block.
    if (keys.Down(VK_CONTROL)) {
        for (const CtrlDigitLine& line : kCtrlDigits) {
            if (keys.Down(line.arrow) && keys.Down(line.key)) {
                panels.AddonKey(line.command);
                return 0;
            }
        }
    }
    // Steps 13 to 16.
    for (const ArrowBlock& b : kSecondBlocks) {
        if (RunBlock(b, keys, keyDown, panels)) {
            return 0;
        }
    }
    for (const KeyStep& s : kSteps) {
        if (keys.Down(s.first) && keys.Down(s.second) && keys.Down(s.third)) {
            RunStep(s, shell, panels);
            return 0;
        }
    }
    return 0;
}
