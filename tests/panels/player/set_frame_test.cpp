// The preset panel's buttons: which are shown and usable after the build, what Open, Delete, Add
// Preset and the wheel do to the shown list, and when Delete may be pressed.
#include <gtest/gtest.h>

#include <string>

#include "panels/player/active_list.h"
#include "panels/player/player_panels.h"
#include "panels/player/set_frame.h"
#include "platform/win/windows.h"
#include "tests/panels/player/player_fixture.h"
#include "tests/support/program_state.h"
#include "tests/widgets/widget_fixture.h"

namespace {

// Reads the window's own enabled flag, which is separate from the button's `state` field, so the
// tests check both.
bool Enabled(const YUIWnd& w) {
    return IsWindowEnabled(w.GetSafeHwnd()) != FALSE;
}
std::string Name(const YUIWnd& w) {
    char text[64] = {};
    GetWindowText(w.GetSafeHwnd(), text, sizeof(text));
    return text;
}
// Tests the window's own WS_VISIBLE bit. IsWindowVisible would also need every ancestor to be
// visible, so its answer would depend on the parent window.
bool Shown(const YUIWnd& w) {
    return (GetWindowLong(w.GetSafeHwnd(), GWL_STYLE) & WS_VISIBLE) != 0;
}

// Builds a real panel under a test parent for each test. The shell goes in before the first window
// is made, and CreateChildren follows Create because the children need the panel's window. Tests
// then drive the panel through its handlers, through sent messages or by calling its methods
// directly.
class SetFrameButtons : public ::testing::Test {
protected:
    // The preset list hands what it applies to the preset sequence; the panel marks itself open.
    testsupport::ProgramState programState;
    void SetUp() override {
        InstallWidgetShell(&shell);
        ASSERT_TRUE(parent.Make());
        ASSERT_EQ(set.Create(parent.GetSafeHwnd()), 1);
        ASSERT_EQ(set.CreateChildren(), 1);
    }
    void TearDown() override {
        // The panels are destroyed while the fake shell is still installed. `set` refers into
        // them, so nothing may use it after this line.
        panels.reset();
        InstallWidgetShell(nullptr);
    }
    // User presets "u20" ... after the twenty built-in ones.
    void AddPresets(int count) {
        // Names match positions only on a fresh list of twenty: the first item added gets index 20
        // and the name "u20". A second call would repeat the names.
        for (int i = 0; i < count; ++i) {
            set.PresetList.AddItem(nullptr, "u" + std::to_string(20 + i), "", FALSE, FALSE);
        }
    }
    // Calls the panel's handler directly with the button as sender. No mouse message is involved,
    // so even a disabled button's press reaches the handler.
    void Press(YUIWnd& button, YUIEventTag tag = YUIN_BTN_DOWN) {
        YUIEventRecord press;
        press.sender = &button;
        EXPECT_EQ(UISetFrame::OnPanelButton(&press, tag), 1);
    }
    void Wheel(short delta) {
        // The cast to WORD keeps the bits of a negative delta: -120 travels as 0xFF88 in the high
        // word and reads back as -120 when taken as a short.
        SendMessage(set.GetSafeHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), 0);
    }

    wtest::FakeShell shell;
    std::unique_ptr<CPlayerPanels> panels = std::make_unique<CPlayerPanels>();
    ptest::Parent parent;
    // Bound to the object inside `panels`, so it must be declared after that member.
    UISetFrame& set = panels->Set();
};

TEST_F(SetFrameButtons, OnlyOpenAndDeleteOfTheListButtonsAreShownAndAddPresetIsOff) {
    for (YUIBtnWnd* b : {&set.ListButtons[0], &set.ListButtons[1], &set.ListButtons[2], &set.ListButtons[3],
                         &set.AddPresetButton}) {
        EXPECT_FALSE(Shown(*b)) << Name(*b);
    }
    EXPECT_TRUE(Shown(set.OpenButton));
    EXPECT_TRUE(Shown(set.DeleteButton));
    for (YUIBtnWnd* b :
         {&set.AddPresetButton, &set.ListButtons[0], &set.ListButtons[1], &set.ListButtons[2]}) {
        EXPECT_FALSE(Enabled(*b)) << Name(*b);
        EXPECT_EQ(b->state, 2) << Name(*b);
    }
    // The fourth list button is hidden like the other three but stays enabled, so being shown and
    // being usable are separate properties.
    EXPECT_TRUE(Enabled(set.ListButtons[3]));
    EXPECT_EQ(ActiveList, &set.PresetList);
    // Neither the button nor Ctrl+Shift+S saves while Add Preset is off.
    EXPECT_EQ(set.OnAddPreset(), 0);
    panels->Act(PanelAction::AddPreset);
    Press(set.AddPresetButton);
    // One count covers all three attempts above: the direct call, the panel action and the button
    // press. A save by any of them would raise it.
    EXPECT_EQ(set.PresetList.GetCount(), UIPresetListWnd::kBuiltInCount);
    // The panel's Mode button has no size, so it cannot be pressed.
    RECT r{};
    GetClientRect(set.Buttons[UISetFrame::ModeButton].GetSafeHwnd(), &r);
    EXPECT_EQ(r.right - r.left, 0);
}

TEST_F(SetFrameButtons, DeleteIsOffWhileABuiltInItemIsSelected) {
    AddPresets(6);
    struct Case {
        int type;
        std::set<int> selected;
        bool deletable;
    };
    // With six added presets the user's items are 20 to 25. One built-in item is enough to turn
    // Delete off, as {19, 25} shows, while an empty selection leaves it on.
    for (const Case& c :
         {Case{UISetFrame::kPresetListType, {3}, false}, Case{UISetFrame::kPresetListType, {25}, true},
          Case{UISetFrame::kPresetListType, {19, 25}, false}, Case{UISetFrame::kPresetListType, {}, true},
          Case{UISetFrame::kShapeListType, {2}, false}, Case{UISetFrame::kImageListType, {}, true},
          Case{UISetFrame::kColourListType, {}, true}}) {
        // Another list is shown first, because ShowList returns 0 and does nothing for the list
        // already shown.
        set.ShowList(c.type == UISetFrame::kPresetListType ? UISetFrame::kImageListType
                                                           : UISetFrame::kPresetListType);
        // The selections are written straight into the fields, so they must be in place before
        // ShowList, which sets Delete's state from them.
        set.PresetList.selection = c.type == UISetFrame::kPresetListType ? c.selected : std::set<int>{};
        set.ShapeList.selection = c.type == UISetFrame::kShapeListType ? c.selected : std::set<int>{};
        EXPECT_EQ(set.ShowList(c.type), 1);
        EXPECT_EQ(Enabled(set.DeleteButton), c.deletable) << c.type << " " << c.selected.size();
        EXPECT_EQ(ActiveList, &set.ShownListWnd()) << c.type;
    }
    // The shown list again changes nothing.
    set.PresetList.selection = {3};
    // Null serves as a marker: the loop ended on the colour list, so a repeated ShowList that
    // still did its work would overwrite it.
    ActiveList = nullptr;
    EXPECT_EQ(set.ShowList(UISetFrame::kColourListType), 0);
    EXPECT_EQ(ActiveList, nullptr);
    ActiveList = &set.PresetList;
}

TEST_F(SetFrameButtons, DeleteTakesTheSelectionOutOfTheShownList) {
    AddPresets(2);
    set.PresetList.selection = {20};
    Press(set.DeleteButton);
    // Of 22 presets 21 remain, and "u21" moves up from index 21 to 20.
    EXPECT_EQ(set.PresetList.GetCount(), 21);
    EXPECT_EQ(set.PresetList.GetItemName(20), "u21");

    set.ShowList(UISetFrame::kColourListType);
    set.ColorList.AddFile("255");
    set.ColorList.AddFile("65280");
    set.ColorList.selection = {0};
    Press(set.DeleteButton);
    ASSERT_EQ(set.ColorList.GetCount(), 1);
    EXPECT_EQ(set.ColorList.GetItemName(0), "65280");
    EXPECT_EQ(set.PresetList.GetCount(), 21);

    // Open on the colour list asks for a colour and shows the page it went to.
    for (int i = 0; i < 20; ++i) {
        // One colour was left, so these make 21. The picked colour is the 22nd and falls on page
        // 1, counting pages from 0.
        set.ColorList.AddFile(std::to_string(i));
    }
    // Stands in for the colour dialog; returning true reports that a colour was chosen.
    set.ColorList.pickColour = [](COLORREF* chosen) {
        *chosen = RGB(1, 2, 3);
        return true;
    };
    set.ColorList.SetPage(0, TRUE);
    Press(set.OpenButton);
    EXPECT_EQ(set.ColorList.GetCount(), 22);
    EXPECT_EQ(set.ColorList.page, 1);
}

TEST_F(SetFrameButtons, TheWheelPagesByWholeNotchesAndAPressClosesThePopups) {
    AddPresets(25); // 45 items: three pages
    set.PresetList.SetPage(1, TRUE);
    struct Step {
        short delta;
        int page;
    };
    // Starting on page 1, 60 is less than a notch of 120 and turns nothing. 240 is two notches up
    // but stops at page 0, and -360 is three notches down from page 1 but stops at page 2, the
    // last.
    for (const Step s :
         {Step{60, 1}, Step{240, 0}, Step{120, 0}, Step{-119, 0}, Step{-120, 1}, Step{-360, 2}}) {
        Wheel(s.delta);
        EXPECT_EQ(set.PresetList.page, s.page) << s.delta;
    }
    int closed = 0;
    set.ClosePopups = [&closed] { ++closed; };
    Press(set.OpenButton, YUIN_LBUTTONDOWN);
    SendMessage(set.GetSafeHwnd(), WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
    // One close comes from the button's handler and one from the press on the panel itself.
    EXPECT_EQ(closed, 2);
}

// Where a child stands in the panel and how large it is.
RECT Placed(const YUIWnd& child) {
    RECT r{};
    GetWindowRect(child.GetSafeHwnd(), &r);
    POINT at{r.left, r.top};
    ScreenToClient(GetParent(child.GetSafeHwnd()), &at);
    // The right and bottom fields hold width and height here, not edges.
    return RECT{at.x, at.y, r.right - r.left, r.bottom - r.top};
}

TEST_F(SetFrameButtons, TheMiniScaleShrinksTheListsAndMovesTheButtons) {
    // The skin's box of the preset list.
    set.PresetListBox = RECT{7, 0, 400, 235};
    SetWindowPos(set.PresetList.GetSafeHwnd(), nullptr, 7, 0, 400, 235, SWP_NOZORDER);
    set.SetThumbnailScale(1); // already standard: nothing moves
    const RECT presets = Placed(set.PresetList);
    const RECT rows = Placed(set.PlayList);
    const RECT next = Placed(set.Buttons[UISetFrame::NextPageButton]);
    const RECT save = Placed(set.Buttons[UISetFrame::PlayListSaveButton]);
    const RECT mode = Placed(set.Buttons[UISetFrame::PlayListModeButton]);
    const bool presetMode = Shown(set.Buttons[UISetFrame::PlayListModeButton]);

    // The second call must change nothing: offsets applied again would move the buttons another 90
    // left and 98 up.
    for (int twice = 0; twice < 2; ++twice) {
        set.SetThumbnailScale(0);
    }
    RECT r = Placed(set.PresetList);
    // The list goes from 400 by 235 to 220 by 138.
    EXPECT_EQ(r.right, presets.right - 180);
    EXPECT_EQ(r.bottom, presets.bottom - 97);
    EXPECT_EQ(set.PresetList.cellWidth, 44);
    EXPECT_EQ(set.PresetList.cellHeight, 33);
    r = Placed(set.PlayList);
    EXPECT_EQ(r.right, 226);
    EXPECT_EQ(r.bottom, 138);
    EXPECT_EQ(set.PlayList.visibleRows, 10);
    EXPECT_EQ(Placed(set.Buttons[UISetFrame::NextPageButton]).left, next.left - 90);
    EXPECT_EQ(Placed(set.Buttons[UISetFrame::NextPageButton]).top, next.top - 98);
    EXPECT_EQ(Placed(set.Buttons[UISetFrame::PlayListSaveButton]).left, save.left - 90);
    // This button only moves up; its left edge stays, unlike the save button's.
    EXPECT_EQ(Placed(set.Buttons[UISetFrame::PlayListModeButton]).left, mode.left);
    EXPECT_EQ(Placed(set.Buttons[UISetFrame::PlayListModeButton]).top, mode.top - 98);
    EXPECT_EQ(set.displayBuffer.Width(), UISetFrame::kMiniPanelWidth);
    EXPECT_EQ(set.displayBuffer.Height(), UISetFrame::kMiniPanelHeight);
    // The mode buttons keep showing the mode the panel is in.
    EXPECT_EQ(Shown(set.Buttons[UISetFrame::PlayListModeButton]), presetMode);

    // Going back must restore the original places exactly, with no drift left from the mini scale.
    set.SetThumbnailScale(1);
    EXPECT_EQ(Placed(set.PresetList).right, presets.right);
    EXPECT_EQ(Placed(set.PlayList).right, 400);
    EXPECT_EQ(Placed(set.PlayList).bottom, rows.bottom);
    EXPECT_EQ(Placed(set.Buttons[UISetFrame::NextPageButton]).left, next.left);
    EXPECT_EQ(Placed(set.Buttons[UISetFrame::NextPageButton]).top, next.top);
    EXPECT_EQ(set.PresetList.cellWidth, 79);
    EXPECT_EQ(set.displayBuffer.Width(), UISetFrame::kPanelWidth);
}

} // namespace
