/*
 * Registers hover texts for the controls of the player bar and of the preset panel. Both functions
 * turn each control into its window handle and hand that to the shared tip with a fixed text, so
 * the controls must already be created when they run. Three bar buttons are attached to tip
 * objects that the bar itself holds. The panel's texts come from small tables walked in loops.
 */
#include "panels/player/player_tips.h"

#include <string>
#include <utility>

#include "panels/player/player_bar.h"
#include "panels/player/set_frame.h"
#include "shell/main_window.h"
#include "shell/shared_tip.h"
#include "shell/shell_globals.h"

namespace {

struct ButtonTip {
    int button;
    const char* text;
};

} // namespace

void AddPlayerBarTips(UIMainFrame& bar) {
    auto button = [&bar](UIMainFrame::Button b) {
        return bar.Buttons[static_cast<std::size_t>(b)].GetSafeHwnd();
    };
    // The Title button names the product page it opens; a build without one gives it no tip.
    if (const std::string page = UIMainFrame::ProductPageAddress(); !page.empty()) {
        // The page string is declared in the if statement, so it stays alive for the whole call
        // that reads its characters.
        AddSharedTip(button(UIMainFrame::TitleButton), page.c_str());
    }
    AddSharedTip(button(UIMainFrame::HelpButton), "Help(F1)");
    AddSharedTip(button(UIMainFrame::MinButton), "Minimize");
    AddSharedTip(button(UIMainFrame::ExitButton), "Exit(Alt+F4)");
    // Unlike its neighbours, this button goes to a tip object of the bar, and no text is given
    // here; the Repeat and Bar buttons do the same.
    bar.MaxTip.Attach(button(UIMainFrame::MaxButton));
    // The escapes are the UTF-8 bytes of the up and down arrows. A hex escape runs on over
    // following hex digits, so the character after each one must not be such a digit.
    AddSharedTip(bar.VolumeSlider.GetSafeHwnd(), "Shortcut\n(\xe2\x86\x91\xe2\x86\x93)(Mute:M)");
    AddSharedTip(button(UIMainFrame::LineButton), "Line(Alt+F5)");
    bar.RepeatTip.Attach(button(UIMainFrame::RepeatButton));
    AddSharedTip(button(UIMainFrame::MicButton), "Mic(Alt+F6)");
    AddSharedTip(button(UIMainFrame::OpenButton), "File open(Ctrl+Shift +O)");
    AddSharedTip(button(UIMainFrame::PrevButton), "Prev Song(Z)");
    AddSharedTip(button(UIMainFrame::PlayPauseButton), "Play/Pause(Space)");
    AddSharedTip(button(UIMainFrame::NextButton), "Next Song(B)");
    AddSharedTip(button(UIMainFrame::ModeButton), "List Open(Insert)");
    AddSharedTip(button(UIMainFrame::CaptureButton), "Capture(Enter)");
    bar.BarTip.Attach(button(UIMainFrame::BarButton));
}

void AddSetFrameTips(UISetFrame& panel) {
    static constexpr ButtonTip kTips[] = {
        {UISetFrame::PrevPageButton, "View Previous 20"},
        {UISetFrame::TopPageButton, "View Top 20"},
        {UISetFrame::NextPageButton, "View Next 20"},
        {UISetFrame::PlayListModeButton, "Toggle Play List"},
        {UISetFrame::PresetModeButton, "Toggle Preset List"},
        {UISetFrame::PlayListSaveButton, "PlayList Save"},
        {UISetFrame::PlayListOpenButton, "PlayList Open"},
        {UISetFrame::PlayListDeleteButton, "Delete(Del)"},
    };
    for (const ButtonTip& tip : kTips) {
        AddSharedTip(panel.Buttons[static_cast<std::size_t>(tip.button)].GetSafeHwnd(), tip.text);
    }
    // These controls are separate members, not entries of Buttons, so the table holds their
    // addresses and is built anew for the panel passed in.
    const std::pair<YUIBtnWnd*, const char*> others[] = {
        {&panel.ScrollButton, "Open the Preset & BG Control panel"},
        {&panel.AddPresetButton, "Save Preset As (Ctrl + SHIFT + S)"},
        {&panel.OpenButton, "Open (Ctrl+O)"},
        {&panel.DeleteButton, "Delete (Del)"},
    };
    for (const auto& [button, text] : others) {
        AddSharedTip(button->GetSafeHwnd(), text);
    }
    // Shape, Image BG, Color BG and Preset.
    static constexpr const char* kListTips[] = {"Choose Shape", "Choose Image Background",
                                                "Choose Color Background", "Choose Preset"};
    // Texts are matched to buttons by place alone: kListTips needs an entry for each element of
    // ListButtons, in the same order.
    for (std::size_t i = 0; i < panel.ListButtons.size(); ++i) {
        AddSharedTip(panel.ListButtons[i].GetSafeHwnd(), kListTips[i]);
    }
}
