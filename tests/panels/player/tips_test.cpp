// The hover tips of the player bar and the preset panel on the main window's shared tip: every
// control's text, the texts that follow a mode, and a tip shown under the pointer.
#include "panels/player/player_panels.h"
#include "shell/main_window.h"
#include "tests/panels/player/player_fixture.h"

namespace ptest {
namespace {

// The player bar with the main window's shared tip made before it.
class PlayerTipsTest : public PlayerTest {
protected:
    // googletest runs SetUp only after the constructors, so whatever PlayerTest::SetUp does
    // already finds the shared tip created.
    PlayerTipsTest() { main.CreateToolTip(); }
    std::string Tip(HWND control) { return main.ToolTip.GetText(control); }
    HWND Button(UIMainFrame::Button b) { return bar.Buttons[b].GetSafeHwnd(); }

    // As a member of the derived fixture, this is constructed after the PlayerTest part and
    // destroyed before it.
    CKLV main;
};

TEST_F(PlayerTipsTest, EveryControlCarriesItsTextAndModeTextsFollowTheMode) {
    const struct {
        HWND control;
        // Owns its text, so the computed product page address can stand beside the literals.
        std::string text;
    } cases[] = {
        {Button(UIMainFrame::HelpButton), "Help(F1)"},
        {Button(UIMainFrame::MinButton), "Minimize"},
        {Button(UIMainFrame::ExitButton), "Exit(Alt+F4)"},
        {Button(UIMainFrame::MaxButton), "Mini Scale"},
        {bar.VolumeSlider.GetSafeHwnd(), "Shortcut\n(\xe2\x86\x91\xe2\x86\x93)(Mute:M)"},
        {Button(UIMainFrame::LineButton), "Line(Alt+F5)"},
        {Button(UIMainFrame::RepeatButton), "Shuffle(R)"},
        {Button(UIMainFrame::MicButton), "Mic(Alt+F6)"},
        {Button(UIMainFrame::OpenButton), "File open(Ctrl+Shift +O)"},
        {Button(UIMainFrame::PrevButton), "Prev Song(Z)"},
        {Button(UIMainFrame::PlayPauseButton), "Play/Pause(Space)"},
        {Button(UIMainFrame::NextButton), "Next Song(B)"},
        {Button(UIMainFrame::ModeButton), "List Open(Insert)"},
        {Button(UIMainFrame::CaptureButton), "Capture(Enter)"},
        {Button(UIMainFrame::BarButton), "Simple Scale"},
        // The title names the build's product page (none: no tip); the separator never has a tip.
        {Button(UIMainFrame::TitleButton), UIMainFrame::ProductPageAddress()},
        {Button(UIMainFrame::SeparatorButton), ""},
    };
    // The whole table is checked before any mode changes, because the texts of RepeatButton,
    // MaxButton and BarButton in it hold only for the starting modes.
    for (const auto& c : cases) {
        EXPECT_EQ(Tip(c.control), c.text);
    }

    // The starting text reads "Shuffle(R)", yet the first step gives "Repeat : Off" and the second
    // "Repeat : On (1)".
    bar.CycleRepeatMode();
    EXPECT_EQ(Tip(Button(UIMainFrame::RepeatButton)), "Repeat : Off");
    bar.CycleRepeatMode();
    EXPECT_EQ(Tip(Button(UIMainFrame::RepeatButton)), "Repeat : On (1)");
    bar.ToggleMiniScale();
    EXPECT_EQ(Tip(Button(UIMainFrame::MaxButton)), "Standard Scale");
    // Simple scale is switched on while mini scale is still on, and off again before mini scale
    // ends. BarButton then reads "Mini Scale", the scale it leads back to.
    bar.ToggleSimpleScale();
    EXPECT_EQ(Tip(Button(UIMainFrame::BarButton)), "Mini Scale");
    bar.ToggleSimpleScale();
    EXPECT_EQ(Tip(Button(UIMainFrame::BarButton)), "Simple Scale");
    bar.ToggleMiniScale();
    EXPECT_EQ(Tip(Button(UIMainFrame::MaxButton)), "Mini Scale");
}

TEST_F(PlayerTipsTest, RestingOnAButtonShowsItsTipUnderThePointer) {
    // Ten milliseconds of rest are enough for the tip, far below the guard's three seconds.
    main.ToolTip.SetDelayTime(TTDT_INITIAL, 10);
    const HWND play = Button(UIMainFrame::PlayPauseButton);
    // Gives the button a known 40 by 20 area and shows it, so the point 10 right and 5 down from
    // its corner lies inside.
    SetWindowPos(play, nullptr, 50, 60, 40, 20, SWP_NOZORDER | SWP_SHOWWINDOW);
    RECT r{};
    GetWindowRect(play, &r);
    plat::win::InjectMouseMove(r.left + 10, r.top + 5);
    // The player's loop: every message passes the main window's pre-translation first; a guard
    // timer ends the wait.
    constexpr UINT_PTR kGuard = 77;
    // With no callback the timer arrives as a WM_TIMER message, so it also wakes WaitMessage when
    // nothing else comes.
    SetTimer(parent.GetSafeHwnd(), kGuard, 3000, nullptr);
    bool guardFired = false;
    while (main.ToolTip.ShownTool() != play && !guardFired) {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            // Once set, the flag stays set while the rest of the queue is drained.
            guardFired = guardFired || (m.message == WM_TIMER && m.wParam == kGuard);
            // A message that the pre-translation claims is not dispatched again.
            if (!main.PreTranslateMessage(&m)) {
                DispatchMessage(&m);
            }
        }
        // Checked again because the drain may just have shown the tip or met the guard; waiting
        // then would sleep until some unrelated message came.
        if (main.ToolTip.ShownTool() != play && !guardFired) {
            WaitMessage();
        }
    }
    // Must come before the ASSERT, which leaves the test at once on failure and would keep the
    // timer running.
    KillTimer(parent.GetSafeHwnd(), kGuard);
    // Tells the two ways out of the loop apart: after a guard timeout the play button is not the
    // shown tool.
    ASSERT_EQ(main.ToolTip.ShownTool(), play);
    EXPECT_TRUE(IsWindowVisible(main.ToolTip.Window()));
    RECT box{};
    GetWindowRect(main.ToolTip.Window(), &box);
    // The tip's left edge lines up exactly with the pointer, while its top only has to be lower.
    EXPECT_EQ(box.left, r.left + 10);
    EXPECT_GT(box.top, r.top + 5) << "below the pointer";
    plat::win::InjectPointerLeft();
}

TEST(PresetPanelTips, EveryButtonCarriesItsText) {
    const testsupport::ProgramState state;
    wtest::FakeShell shell;
    InstallWidgetShell(&shell);
    {
        CKLV main;
        CPlayerPanels panels;
        Parent parent;
        ASSERT_TRUE(BuildSetFrame(panels, parent));
        UISetFrame& set = panels.Set();
        const struct {
            // A reference, so each row reads the panel's own button and no widget is copied.
            YUIBtnWnd& button;
            const char* text;
        } cases[] = {
            {set.Buttons[UISetFrame::PrevPageButton], "View Previous 20"},
            {set.Buttons[UISetFrame::TopPageButton], "View Top 20"},
            {set.Buttons[UISetFrame::NextPageButton], "View Next 20"},
            {set.Buttons[UISetFrame::PlayListModeButton], "Toggle Play List"},
            {set.Buttons[UISetFrame::PresetModeButton], "Toggle Preset List"},
            {set.Buttons[UISetFrame::PlayListSaveButton], "PlayList Save"},
            {set.Buttons[UISetFrame::PlayListOpenButton], "PlayList Open"},
            {set.Buttons[UISetFrame::PlayListDeleteButton], "Delete(Del)"},
            {set.ScrollButton, "Open the Preset & BG Control panel"},
            {set.AddPresetButton, "Save Preset As (Ctrl + SHIFT + S)"},
            {set.OpenButton, "Open (Ctrl+O)"},
            {set.DeleteButton, "Delete (Del)"},
            {set.Buttons[UISetFrame::ModeButton], ""},
            {set.ListButtons[0], "Choose Shape"},
            {set.ListButtons[1], "Choose Image Background"},
            {set.ListButtons[2], "Choose Color Background"},
            {set.ListButtons[3], "Choose Preset"},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(main.ToolTip.GetText(c.button.GetSafeHwnd()), c.text);
        }
    }
    // The inner block has already destroyed the panel and its windows, so the shell is withdrawn
    // after their last use and before the local object it points to goes away.
    InstallWidgetShell(nullptr);
}

} // namespace
} // namespace ptest
