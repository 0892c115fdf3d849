// The shortcut chain: key states in, panel commands and main-window actions out.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/win/input.h"
#include "shell/key_commands.h"
#include "shell/panel_host.h"
#include "shell/shortcuts.h"

namespace {

// What the recorder writes for a key command to each panel.
std::string Ctl(int command) {
    return "Ctl" + std::to_string(command);
}
// Panels get different prefixes, so the right number sent to the wrong panel still fails the
// comparison: command 7 reads "Add7" here and "Ctl7" from the function above.
std::string Add(int command) {
    return "Add" + std::to_string(command);
}
std::string Pref(int command) {
    return "Pref" + std::to_string(command);
}
std::string Main(int command) {
    return "Main" + std::to_string(command);
}

// Stands in for both sides of the chain, so the tests pass the same object twice. The two
// interfaces write to one log, which lets a test check the order of calls across them as well as
// the calls themselves.
struct Recorder : CShortcutShell, CPanelHost {
    std::set<int> down;
    // Keys reported by the low bit alone, as pressed but no longer held. Reading does not clear an
    // entry, so it stays for the whole dispatch.
    std::set<int> struck;
    std::vector<std::string> log;
    // The typed-number test depends on this size: 42 lies within the list and 99 beyond it.
    int presets = 50;
    // With 5, Escape leaves no entry in the log; with 8 it logs "fullscreen".
    int mode = 5;
    int mini = 0;

    short KeyState(int vk) override {
        if (down.count(vk)) {
            // 0x8000 does not fit a positive short, so the cast makes it -32768: both a test of
            // the top bit and a test for a negative value see the key as held. A key in both sets
            // is reported as held, without the low bit.
            return static_cast<short>(0x8000);
        }
        return struck.count(vk) ? 1 : 0;
    }
    void QuickCapture() override { log.push_back("capture"); }
    void PostClose() override { log.push_back("close"); }
    void ToggleFullScreen() override { log.push_back("fullscreen"); }
    int OutputMode() override { return mode; }
    void NextPreset() override { log.push_back("next"); }
    void PreviousPreset() override { log.push_back("previous"); }
    void ToggleVoiceAnalysis() override { log.push_back("voice"); }
    void ShowBadPresetNumber() override { log.push_back("osd54"); }
    // Leaves no entry, so the expected logs cannot show whether the chain called it.
    void SetOsd(int) override {}
    void AudioDebugInfo() override { log.push_back("debug"); }

    void ControlKey(int c) override { log.push_back(Ctl(c)); }
    void AddonKey(int c) override { log.push_back(Add(c)); }
    void PreferKey(int c) override { log.push_back(Pref(c)); }
    void MainKey(int c) override { log.push_back(Main(c)); }
    void Act(PanelAction a) override { log.push_back("act" + std::to_string(static_cast<int>(a))); }
    int MiniScale() override { return mini; }
    int PresetListCount() override { return presets; }
    // The index counts from zero: the typed number 42 arrives as 41 and is logged as "apply41".
    void SelectAndApplyPreset(int p) override { log.push_back("apply" + std::to_string(p)); }
};

// Must build the same text as Recorder::Act. A failed comparison therefore shows the enumerator's
// number, not its name.
std::string Act(PanelAction a) {
    return "act" + std::to_string(static_cast<int>(a));
}

// One key message with the key states around it. The chain reads the live states as well as the
// message, so the pressed key stands in both `down` and `code`. `expected` is the whole log in
// order; an empty list means that nothing was logged.
struct Press {
    std::vector<int> down;
    std::vector<int> struck;
    UINT message;
    WPARAM code;
    std::vector<std::string> expected;
};

// Uses a new recorder for each call, so the returned log holds this one press only. The typed
// digits belong to the caller and can carry over to the next press. `expected` is not looked at
// here; the caller compares it.
std::vector<std::string> Dispatch(const Press& p, TypedDigits& typed, int mode = 5, int mini = 0) {
    Recorder r;
    r.down.insert(p.down.begin(), p.down.end());
    r.struck.insert(p.struck.begin(), p.struck.end());
    r.mode = mode;
    r.mini = mini;
    // 0 means the message was swallowed, which holds even for a key that logs nothing, such as Q.
    // An ASSERT would not compile in a function that returns a value.
    EXPECT_EQ(DispatchShortcut(true, p.message, p.code, r, r, typed), 0);
    return r.log;
}

TEST(ShortcutsTest, KeyStatesToActions) {
    const UINT KD = WM_KEYDOWN;
    const UINT SK = WM_SYSKEYDOWN;
    // The function keys have consecutive codes, so F1 + 3 is F4 and the row with VK_MENU (Alt)
    // that expects "close" is Alt+F4.
    const int F1 = VK_F1;
    // Rows with the same letter differ by modifier, arrow or message. Ctrl+B with Left and Up held
    // gives two commands from one press, time before volume, while Ctrl+B without an arrow gives
    // none.
    const std::vector<Press> table = {
        {{VK_TAB}, {}, KD, VK_TAB, {"debug"}},
        {{VK_SHIFT}, {F1 + 2}, KD, F1 + 2, {Act(PanelAction::ToggleByTime)}},
        {{VK_SHIFT}, {F1 + 3}, KD, F1 + 3, {Act(PanelAction::ToggleByVolume)}},
        {{VK_CONTROL, 'B', VK_LEFT, VK_UP}, {}, KD, 'B', {Pref(kPrefByTimeDown), Pref(kPrefByVolumeUp)}},
        {{VK_CONTROL, VK_RIGHT}, {'B'}, KD, VK_RIGHT, {Pref(kPrefByTimeUp)}},
        {{VK_CONTROL, 'B'}, {}, KD, 'B', {}},
        {{VK_CONTROL, 'D', VK_UP}, {}, SK, 'D', {}},
        {{VK_CONTROL, 'D', VK_LEFT}, {}, KD, 'D', {Pref(kPrefTransitionDown)}},
        {{VK_CONTROL, 'F', VK_DOWN}, {}, KD, 'F', {Ctl(kCtlFlowBottom)}},
        {{VK_MENU, 'F', VK_LEFT}, {}, SK, 'F', {Ctl(kCtlFadeStartDown)}},
        {{VK_MENU, 'D', VK_RIGHT}, {}, SK, 'D', {Ctl(kCtlFadeSizeUp)}},
        {{VK_MENU, 'A', VK_UP}, {}, SK, 'A', {Ctl(kCtlAniResponseSensUp)}},
        {{VK_MENU, 'Z', VK_DOWN}, {}, SK, 'Z', {Ctl(kCtlZoomFlowSpeedDown)}},
        {{VK_MENU, 'R', VK_DOWN}, {}, SK, 'R', {Ctl(kCtlResponseMaxDown)}},
        {{VK_CONTROL, 'R', VK_UP}, {}, KD, 'R', {Ctl(kCtlResponseMinUp)}},
        {{VK_ADD}, {}, KD, VK_ADD, {Ctl(kCtlShapeSizeUp)}},
        {{VK_OEM_4}, {}, KD, VK_OEM_4, {Ctl(kCtlSizeContrastPrevious)}},
        {{VK_OEM_PERIOD}, {}, KD, VK_OEM_PERIOD, {Ctl(kCtlShapeNumberUp)}},
        {{VK_CONTROL, VK_LEFT}, {}, KD, VK_LEFT, {Ctl(kCtlMoveHDown)}},
        {{VK_MENU, VK_RIGHT}, {}, SK, VK_RIGHT, {Ctl(kCtlWidthUp)}},
        {{VK_CONTROL, F1}, {}, KD, F1, {"capture"}},
        {{VK_CONTROL, VK_SHIFT, 'S'}, {}, KD, 'S', {Act(PanelAction::AddPreset)}},
        {{VK_CONTROL, 'S'}, {}, KD, 'S', {Act(PanelAction::SavePreset)}},
        {{VK_CONTROL, VK_SHIFT, 'Z'}, {}, KD, 'Z', {Act(PanelAction::ListRedo)}},
        {{VK_CONTROL, 'Z'}, {}, KD, 'Z', {Act(PanelAction::ListUndo)}},
        {{VK_MENU, F1 + 3}, {}, SK, F1 + 3, {"close"}},
        {{VK_DELETE}, {}, KD, VK_DELETE, {Act(PanelAction::ListDelete)}},
        {{VK_CONTROL, F1 + 2}, {}, KD, F1 + 2, {Main(kMainNextInput)}},
        {{VK_MENU, 'B'}, {}, SK, 'B', {Pref(kPrefBothMode)}},
        {{VK_MENU, VK_RETURN}, {}, SK, VK_RETURN, {"fullscreen"}},
        {{VK_ESCAPE}, {}, KD, VK_ESCAPE, {}},
        {{VK_SPACE}, {}, KD, VK_SPACE, {Act(PanelAction::PlayPause)}},
        {{'H'}, {}, KD, 'H', {"voice"}},
        {{'B'}, {}, KD, 'B', {Main(kMainNext)}},
        {{'X'}, {}, KD, 'X', {Main(kMainPlay)}},
        {{VK_NEXT}, {}, KD, VK_NEXT, {Main(kMainSeekForward)}},
        {{VK_LEFT}, {}, KD, VK_LEFT, {"previous"}},
        {{VK_RIGHT}, {}, KD, VK_RIGHT, {"next"}},
        {{F1 + 4}, {}, KD, F1 + 4, {Pref(kPrefFft512)}},
        {{F1 + 10}, {}, KD, F1 + 10, {Ctl(kCtlRotateScreen)}},
        {{F1 + 3}, {}, KD, F1 + 3, {Ctl(kCtlOpacColor)}},
        {{VK_INSERT}, {}, KD, VK_INSERT, {Act(PanelAction::TogglePlayListPart)}},
        {{VK_MENU, VK_SPACE}, {}, SK, VK_SPACE, {Act(PanelAction::PlayPause)}},
        {{'Q'}, {}, KD, 'Q', {}},
    };
    for (std::size_t i = 0; i < table.size(); ++i) {
        // New for each row, so a digit typed in one cannot reach the next.
        TypedDigits typed;
        EXPECT_EQ(Dispatch(table[i], typed), table[i].expected) << "row " << i;
    }
    TypedDigits typed;
    // The table has the same key at mode 5, where it logs nothing.
    EXPECT_EQ(Dispatch({{VK_ESCAPE}, {}, WM_KEYDOWN, VK_ESCAPE, {}}, typed, 8),
              (std::vector<std::string>{"fullscreen"}));
    // A mini scale of 1 silences Insert, which toggles the playlist part in the table.
    EXPECT_TRUE(Dispatch({{VK_INSERT}, {}, WM_KEYDOWN, VK_INSERT, {}}, typed, 5, 1).empty());
}

TEST(ShortcutsTest, TheCtrlDigitBlock) {
    // For 2, 4 and 7 the rows hold an arrow that picks the direction, while 1, 0 and minus act
    // alone. The row for 4 comes as a system key message and is still taken.
    const std::vector<Press> table = {
        {{VK_CONTROL, '1'}, {}, WM_KEYDOWN, '1', {Add(kAddonMainTone)}},
        {{VK_CONTROL, VK_UP, '2'}, {}, WM_KEYDOWN, '2', {Add(kAddonMainAxisUp)}},
        {{VK_CONTROL, VK_DOWN, '4'}, {}, WM_SYSKEYDOWN, '4', {Add(kAddonAxisInternalDown)}},
        {{VK_CONTROL, VK_RIGHT, '7'}, {}, WM_KEYDOWN, '7', {Add(kAddonColorPercentUp)}},
        {{VK_CONTROL, '0'}, {}, WM_KEYDOWN, '0', {Add(kAddonFillInside)}},
        {{VK_CONTROL, VK_OEM_MINUS}, {}, WM_KEYDOWN, VK_OEM_MINUS, {Add(kAddonSmoothOutline)}},
        // Ctrl and 2 without an arrow: no line of the block, so the chain goes on to its end.
        {{VK_CONTROL, '2'}, {}, WM_KEYDOWN, '2', {}},
    };
    for (std::size_t i = 0; i < table.size(); ++i) {
        TypedDigits typed;
        EXPECT_EQ(Dispatch(table[i], typed), table[i].expected) << "row " << i;
    }
    // Ctrl+1 also types the digit.
    TypedDigits typed;
    // The loop has already compared this row's log; this run is for what it leaves in `typed`.
    Dispatch(table[0], typed);
    EXPECT_EQ(typed.number, 1);
}

TEST(ShortcutsTest, TypedPresetNumbers) {
    Recorder r;
    TypedDigits typed;
    // Holds just the one key during the call, since the chain reads the live state too. Recorder
    // and digits live on between presses, as they would for a user typing.
    const auto key = [&](int vk) {
        r.down = {vk};
        DispatchShortcut(true, WM_KEYDOWN, static_cast<WPARAM>(vk), r, r, typed);
        r.down.clear();
    };
    // Digits from the main row and the number pad build one number: 4, then 4 * 10 + 2 = 42.
    key('4');
    key(VK_NUMPAD0 + 2);
    EXPECT_EQ(typed.number, 42);
    key(VK_RETURN);
    // The 42nd preset is applied, and Enter goes on to the capture.
    EXPECT_EQ(r.log, (std::vector<std::string>{"apply41", Act(PanelAction::CaptureScreen)}));
    // Enter uses the number up; -1 stands for no digits typed.
    EXPECT_EQ(typed.number, -1);

    r.log.clear();
    // Four digits do not make 1234: the number ends up cleared.
    for (int vk : {'1', '2', '3', '4'}) {
        key(vk);
    }
    EXPECT_EQ(typed.number, -1);
    key('1');
    key('2');
    // Backspace drops the last digit, 12 to 1, and dropping the only digit gives -1, not 0.
    key(VK_BACK);
    EXPECT_EQ(typed.number, 1);
    key(VK_BACK);
    EXPECT_EQ(typed.number, -1);

    r.log.clear();
    // 99 is more than the 50 presets, so the bad-number notice replaces the apply, and Enter still
    // goes on to the capture.
    key('9');
    key('9');
    key(VK_RETURN);
    EXPECT_EQ(r.log, (std::vector<std::string>{"osd54", Act(PanelAction::CaptureScreen)}));
}

// Whether a key is one of the player's: a view inside the main window gets only the keys no step
// used (the main window swallows those too).
TEST(ShortcutsTest, TheChainSaysWhetherAKeyIsThePlayers) {
    // Checks the chain's verdict instead of the log, because an Unused key and a Used one can both
    // leave the log empty, as Q and Escape do.
    const struct {
        std::vector<int> down;
        std::vector<int> struck;
        UINT message;
        WPARAM code;
        ShortcutUse use;
    } table[] = {
        {{VK_HOME}, {}, WM_KEYDOWN, VK_HOME, ShortcutUse::Unused},
        {{VK_CONTROL, VK_END}, {}, WM_KEYDOWN, VK_END, ShortcutUse::Unused},
        {{VK_CONTROL}, {}, WM_KEYDOWN, VK_CONTROL, ShortcutUse::Unused},
        {{'Q'}, {}, WM_KEYDOWN, 'Q', ShortcutUse::Unused},
        {{VK_MENU, VK_SPACE}, {}, WM_SYSKEYDOWN, VK_SPACE, ShortcutUse::Used},
        {{VK_SHIFT, VK_SPACE}, {}, WM_KEYDOWN, VK_SPACE, ShortcutUse::Used},
        {{VK_DOWN}, {}, WM_KEYDOWN, VK_DOWN, ShortcutUse::Used},
        {{VK_CONTROL, VK_DOWN}, {}, WM_KEYDOWN, VK_DOWN, ShortcutUse::Used},
        {{VK_NEXT}, {}, WM_KEYDOWN, VK_NEXT, ShortcutUse::Used},
        // The live state decides: Home with Up held is the volume key.
        {{VK_UP, VK_HOME}, {}, WM_KEYDOWN, VK_HOME, ShortcutUse::Used},
        // A chord block takes every key while it is held, and Esc does nothing outside full screen.
        {{VK_CONTROL, VK_HOME}, {'B'}, WM_KEYDOWN, VK_HOME, ShortcutUse::Used},
        {{VK_ESCAPE}, {}, WM_KEYDOWN, VK_ESCAPE, ShortcutUse::Used},
        // The steps that act and go on: a typed digit and Backspace match no later step.
        {{'5'}, {}, WM_KEYDOWN, '5', ShortcutUse::Used},
        {{VK_BACK}, {}, WM_KEYDOWN, VK_BACK, ShortcutUse::Used},
        {{VK_HOME}, {}, WM_KEYUP, VK_HOME, ShortcutUse::Passed},
    };
    for (const auto& row : table) {
        Recorder r;
        r.down.insert(row.down.begin(), row.down.end());
        r.struck.insert(row.struck.begin(), row.struck.end());
        TypedDigits typed;
        EXPECT_EQ(RunShortcutChain(true, row.message, row.code, r, r, typed), row.use) << "key " << row.code;
    }
    Recorder r;
    TypedDigits typed;
    // The table has this same press as Used; only the first argument differs here.
    r.down = {VK_DOWN};
    EXPECT_EQ(RunShortcutChain(false, WM_KEYDOWN, VK_DOWN, r, r, typed), ShortcutUse::Passed);
}

// Here 1 means the message is passed on. Space is held throughout and would otherwise log an
// action, so the empty log at the end covers all three calls.
TEST(ShortcutsTest, EverythingPassesBeforeTheStartUpHasFinishedAndOtherMessagesAlways) {
    Recorder r;
    TypedDigits typed;
    r.down = {VK_SPACE};
    EXPECT_EQ(DispatchShortcut(false, WM_KEYDOWN, VK_SPACE, r, r, typed), 1);
    EXPECT_EQ(DispatchShortcut(true, WM_KEYUP, VK_SPACE, r, r, typed), 1);
    // The space character has the same code as VK_SPACE, so it is the message type alone that lets
    // it pass.
    EXPECT_EQ(DispatchShortcut(true, WM_CHAR, ' ', r, r, typed), 1);
    EXPECT_TRUE(r.log.empty());
}

} // namespace
