/*
 * Turns key-down messages into player commands by walking a fixed chain of steps. RunShortcutChain
 * first handles typed preset numbers, then the chords with arrows, the Ctrl digit block and last
 * the table of plain steps; the first step that matches ends the walk, except for digits,
 * Backspace and Enter, which act and go on. Apart from digits, steps look at which keys are held
 * and not at the key in the message, so longer chords must be tested before the shorter ones they
 * contain. The digits typed so far live in the caller's TypedDigits between messages.
 */
#include "shell/shortcuts.h"

#include <array>

#include "engine/osd/osd_codes.h"
#include "platform/win/input.h"
#include "shell/key_commands.h"
#include "shell/panel_host.h"

namespace {

// Relies on the function key codes being consecutive: Fkey(3) is VK_F1 + 2, which is VK_F3.
constexpr UINT Fkey(int n) {
    return VK_F1 + static_cast<UINT>(n - 1);
}

enum class Panel { Control, Prefer };

// A chord block: while the chord is held, each arrow that is down sends its number, in this order.
struct ArrowBlock {
    UINT modifier;
    UINT letter;
    Panel panel;
    // Entry i belongs to commands[i]. A 0 marks an unused slot, which RunBlock has to skip itself
    // because Keys::Down takes 0 as held.
    std::array<UINT, 4> arrows;
    std::array<int, 4> commands;
    // When true, a WM_SYSKEYDOWN still matches the block and is used up, but sends no command.
    bool arrowsKeyDownOnly;
};

// The order decides both which command belongs to which arrow and which goes first when several
// arrows are held.
constexpr std::array<UINT, 4> kLRUD = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN};
constexpr std::array<UINT, 4> kUDLR = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT};

// Chain steps 7 to 11.
constexpr std::array<ArrowBlock, 5> kFirstBlocks = {{
    {VK_CONTROL,
     'B',
     Panel::Prefer,
     kLRUD,
     {kPrefByTimeDown, kPrefByTimeUp, kPrefByVolumeUp, kPrefByVolumeDown},
     false},
    {VK_CONTROL,
     'D',
     Panel::Prefer,
     kUDLR,
     {kPrefTransitionUp, kPrefTransitionDown, kPrefTransitionDown, kPrefTransitionUp},
     true},
    {VK_CONTROL,
     'F',
     Panel::Control,
     kLRUD,
     {kCtlFlowLeft, kCtlFlowRight, kCtlFlowTop, kCtlFlowBottom},
     false},
    {VK_MENU,
     'F',
     Panel::Control,
     kLRUD,
     {kCtlFadeStartDown, kCtlFadeStartUp, kCtlFadeOutTimeUp, kCtlFadeOutTimeDown},
     false},
    {VK_MENU,
     'D',
     Panel::Control,
     kUDLR,
     {kCtlFadeInTimeUp, kCtlFadeInTimeDown, kCtlFadeSizeDown, kCtlFadeSizeUp},
     false},
}};
// Chain steps 13 to 16 (R uses only its first two arrows).
constexpr std::array<ArrowBlock, 4> kSecondBlocks = {{
    {VK_MENU,
     'A',
     Panel::Control,
     kLRUD,
     {kCtlAniShapeSpeedDown, kCtlAniShapeSpeedUp, kCtlAniResponseSensUp, kCtlAniResponseSensDown},
     false},
    {VK_MENU,
     'Z',
     Panel::Control,
     kLRUD,
     {kCtlZoomFlowSpeedDown, kCtlZoomFlowSpeedUp, kCtlZoomFlowSpeedUp, kCtlZoomFlowSpeedDown},
     false},
    {VK_MENU,
     'R',
     Panel::Control,
     {VK_UP, VK_DOWN, 0, 0},
     {kCtlResponseMaxUp, kCtlResponseMaxDown, 0, 0},
     false},
    {VK_CONTROL,
     'R',
     Panel::Control,
     {VK_UP, VK_DOWN, 0, 0},
     {kCtlResponseMinUp, kCtlResponseMinDown, 0, 0},
     true},
}};

// The Ctrl digit block: the first line whose keys are all down sends Add n.
struct CtrlDigitLine {
    UINT arrow; // 0: none
    UINT key;
    int command;
};
// A digit with arrow lines does nothing here without an arrow: Ctrl+2 alone matches neither of its
// lines and goes on to the later steps. With several arrows held only the first matching line is
// sent, unlike in the arrow blocks.
constexpr std::array<CtrlDigitLine, 17> kCtrlDigits = {{
    {0, '1', kAddonMainTone},
    {VK_UP, '2', kAddonMainAxisUp},
    {VK_DOWN, '2', kAddonMainAxisDown},
    {VK_UP, '3', kAddonTotalShapeUp},
    {VK_DOWN, '3', kAddonTotalShapeDown},
    {VK_UP, '4', kAddonAxisInternalUp},
    {VK_DOWN, '4', kAddonAxisInternalDown},
    {0, '5', kAddonSameFrequency},
    {0, '6', kAddonNextPosition},
    {VK_UP, '7', kAddonHueUp},
    {VK_DOWN, '7', kAddonHueDown},
    {VK_LEFT, '7', kAddonColorPercentDown},
    {VK_RIGHT, '7', kAddonColorPercentUp},
    {0, '8', kAddonSizeFreeze},
    {0, '9', kAddonNextWaveMode},
    {0, '0', kAddonFillInside},
    {0, VK_OEM_MINUS, kAddonSmoothOutline},
}};

// A plain step: all keys down (a second key 0: none) sends a command or acts.
struct KeyStep {
    // Unused keys are 0, which Keys::Down counts as held, so one test of three keys serves steps
    // of one, two or three.
    UINT first;
    UINT second;
    UINT third;
    // Tells RunStep how to read value: a command number for one of three panel receivers, a
    // PanelAction, or a ShellOp.
    enum class Kind { Control, Prefer, Main, Action, Shell } kind;
    int value;
};

// Unscoped so that its names convert to the int in KeyStep::value without a cast.
enum ShellOp { QuickCapture, Close, FullScreen, FullScreenEsc, Voice, Next, Previous };

using K = KeyStep::Kind;
// Chain steps 17 to 83, in order (steps 51-52 and 61 have conditions handled in Dispatch).
constexpr std::array<KeyStep, 67> kSteps = {{
    {VK_ADD, 0, 0, K::Control, kCtlShapeSizeUp},
    {VK_SUBTRACT, 0, 0, K::Control, kCtlShapeSizeDown},
    {VK_OEM_4, 0, 0, K::Control, kCtlSizeContrastPrevious},
    {VK_OEM_6, 0, 0, K::Control, kCtlSizeContrastNext},
    {VK_OEM_COMMA, 0, 0, K::Control, kCtlShapeNumberDown},
    {VK_OEM_PERIOD, 0, 0, K::Control, kCtlShapeNumberUp},
    {VK_OEM_PLUS, 0, 0, K::Control, kCtlShapeSizeUp},
    {VK_OEM_MINUS, 0, 0, K::Control, kCtlShapeSizeDown},
    {VK_CONTROL, VK_UP, 0, K::Control, kCtlMoveVUp},
    {VK_CONTROL, VK_DOWN, 0, K::Control, kCtlMoveVDown},
    {VK_CONTROL, VK_LEFT, 0, K::Control, kCtlMoveHDown},
    {VK_CONTROL, VK_RIGHT, 0, K::Control, kCtlMoveHUp},
    {VK_MENU, VK_UP, 0, K::Control, kCtlHeightUp},
    {VK_MENU, VK_DOWN, 0, K::Control, kCtlHeightDown},
    {VK_MENU, VK_LEFT, 0, K::Control, kCtlWidthDown},
    {VK_MENU, VK_RIGHT, 0, K::Control, kCtlWidthUp},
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
    {VK_CONTROL, Fkey(2), 0, K::Prefer, kPrefNextMode},
    {VK_CONTROL, Fkey(3), 0, K::Main, kMainNextInput},
    {VK_MENU, 'B', 0, K::Prefer, kPrefBothMode},
    {VK_MENU, 'I', 0, K::Prefer, kPrefPreviewMode},
    {VK_MENU, 'O', 0, K::Prefer, kPrefVideoOutMode},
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
    {'M', 0, 0, K::Main, kMainMute},
    {'B', 0, 0, K::Main, kMainNext},
    {'Z', 0, 0, K::Main, kMainPrevious},
    {'C', 0, 0, K::Main, kMainPlayPause},
    {'V', 0, 0, K::Main, kMainStop},
    {'X', 0, 0, K::Main, kMainPlay},
    {VK_UP, 0, 0, K::Main, kMainVolumeUp},
    {VK_DOWN, 0, 0, K::Main, kMainVolumeDown},
    {VK_PRIOR, 0, 0, K::Main, kMainSeekBack},
    {VK_NEXT, 0, 0, K::Main, kMainSeekForward},
    {VK_LEFT, 0, 0, K::Shell, Previous},
    {VK_RIGHT, 0, 0, K::Shell, Next},
    {Fkey(5), 0, 0, K::Prefer, kPrefFft512},
    {Fkey(6), 0, 0, K::Prefer, kPrefFft1024},
    {Fkey(7), 0, 0, K::Prefer, kPrefFft2048},
    {Fkey(8), 0, 0, K::Prefer, kPrefFft4096},
    {Fkey(9), 0, 0, K::Control, kCtlZoomIn},
    {Fkey(10), 0, 0, K::Control, kCtlZoomOut},
    {Fkey(11), 0, 0, K::Control, kCtlRotateScreen},
    {Fkey(2), 0, 0, K::Control, kCtlMixColor},
    {Fkey(3), 0, 0, K::Control, kCtlInvertColor},
    {Fkey(4), 0, 0, K::Control, kCtlOpacColor},
}};

class Keys {
public:
    explicit Keys(CShortcutShell& shell) : shell_(shell) {}
    // The high bit means the key is held now.
    bool Down(UINT vk) const { return vk == 0 || (shell_.KeyState(static_cast<int>(vk)) & 0x8000) != 0; }
    // Any nonzero state will do, so the low bit alone is enough, where Down insists on the high
    // bit. A code of 0 has no special meaning here.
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
            // No break after a hit: Ctrl+B with Left and Up held sends kPrefByTimeDown and then
            // kPrefByVolumeUp.
            if (b.arrows[i] != 0 && keys.Down(b.arrows[i])) {
                Send(panels, b.panel, b.commands[i]);
            }
        }
    }
    // Used even with no arrow held. This keeps Ctrl+B, while the user has yet to press an arrow,
    // from reaching the plain B step and skipping to the next song.
    return true;
}

// state counts the digits held, and number is their value so far: typing 1, 2, 5 gives 1, 12 and
// 125. Each digit also clears the on-screen text.
void TypeDigit(TypedDigits& t, int v, CShortcutShell& shell) {
    shell.SetOsd(kOsdNone);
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
        // A fourth digit drops the whole number and is not kept as the start of a new one.
        t.Reset();
        break;
    }
}

// Takes back the last digit by rebuilding number from the ones before it: 125 becomes 12, then 1,
// then a reset. With nothing typed it does nothing.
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
    // Copied before the reset, so the typed digits are gone afterwards whether or not the number
    // is accepted.
    const int n = t.number;
    t.Reset();
    // Users count from 1 and the list from 0, so 5 applies row 4. Zero and numbers above the count
    // are refused, and with an empty list every number is.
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
        // At a nonzero mini scale the key is used up without acting.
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
        // Escape only leaves output mode 8 and never enters it; in other modes it is used up with
        // no effect.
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

// Passed means that the chain did not look at the message: the player has not started, or it is no
// key-down. Unused means that it looked and found nothing, as for F12 alone. Used means that some
// step took the key.
ShortcutUse RunShortcutChain(bool started, UINT message, WPARAM wParam, CShortcutShell& shell,
                             CPanelHost& panels, TypedDigits& typed) {
    // WM_SYSKEYDOWN has to be let in because Windows sends it in place of WM_KEYDOWN while Alt is
    // held.
    if (!started || (message != WM_KEYDOWN && message != WM_SYSKEYDOWN)) {
        return ShortcutUse::Passed;
    }
    const bool keyDown = message == WM_KEYDOWN;
    const Keys keys(shell);
    const UINT code = static_cast<UINT>(wParam);
    // Steps 1 to 6. The steps that go on after acting (a typed digit, Backspace, Enter) make the key
    // one of the player's even when no later step matches.
    bool used = false;
    // Digits come from the message's own code, so each message adds one digit even if other digit
    // keys are still held. This range is the top row; the next one is the number pad, where 0x67
    // gives 7.
    if (keyDown && code >= 0x30 && code <= 0x39) {
        TypeDigit(typed, static_cast<int>(code - 0x30), shell);
        used = true;
    } else if (keyDown && code >= 0x60 && code <= 0x69) {
        TypeDigit(typed, static_cast<int>(code - 0x60), shell);
        used = true;
    }
    // Not limited to WM_KEYDOWN, and it returns at once: while Tab is held no later step runs.
    if (keys.Down(VK_TAB)) {
        shell.AudioDebugInfo();
        return ShortcutUse::Used;
    }
    if (keyDown && keys.Down(VK_BACK)) {
        BackDigit(typed);
        used = true;
    }
    // Alt+Enter arrives as WM_SYSKEYDOWN, so it skips this and only switches full screen further
    // down. A plain Enter goes on to the CaptureScreen step after applying the number.
    if (keyDown && keys.Down(VK_RETURN)) {
        ApplyTypedNumber(typed, shell, panels);
        used = true;
    }
    // Has to come before the table, where F3 alone would match and invert the colours; the same
    // holds for Shift+F4 and its plain F4 step.
    if (keyDown && keys.Down(VK_SHIFT) && keys.Struck(Fkey(3))) {
        panels.Act(PanelAction::ToggleByTime);
        return ShortcutUse::Used;
    }
    if (keyDown && keys.Down(VK_SHIFT) && keys.Struck(Fkey(4))) {
        panels.Act(PanelAction::ToggleByVolume);
        return ShortcutUse::Used;
    }
    // Steps 7 to 11.
    for (const ArrowBlock& b : kFirstBlocks) {
        if (RunBlock(b, keys, keyDown, panels)) {
            return ShortcutUse::Used;
        }
    }
    // Step 12: the Ctrl digit block.
    if (keys.Down(VK_CONTROL)) {
        for (const CtrlDigitLine& line : kCtrlDigits) {
            if (keys.Down(line.arrow) && keys.Down(line.key)) {
                panels.AddonKey(line.command);
                return ShortcutUse::Used;
            }
        }
    }
    // Steps 13 to 16.
    for (const ArrowBlock& b : kSecondBlocks) {
        if (RunBlock(b, keys, keyDown, panels)) {
            return ShortcutUse::Used;
        }
    }
    for (const KeyStep& s : kSteps) {
        // Extra held keys don't prevent a match, so the table's order matters: Ctrl+Shift+S stands
        // before Ctrl+S, and Ctrl+Up before Up. Swapped, the shorter step would take the longer
        // chord.
        if (keys.Down(s.first) && keys.Down(s.second) && keys.Down(s.third)) {
            RunStep(s, shell, panels);
            return ShortcutUse::Used;
        }
    }
    // Reached when no step ended the chain; after a digit such as 5 with nothing else held, the
    // flag still reports the key as used.
    return used ? ShortcutUse::Used : ShortcutUse::Unused;
}

int DispatchShortcut(bool started, UINT message, WPARAM wParam, CShortcutShell& shell, CPanelHost& panels,
                     TypedDigits& typed) {
    // Used and Unused both give 0, so once the player has started every key-down is reported as
    // handled, even one without a shortcut; 1 is left for messages the chain did not look at.
    return RunShortcutChain(started, message, wParam, shell, panels, typed) == ShortcutUse::Passed ? 1 : 0;
}
