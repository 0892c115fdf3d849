// The hover tips of the display control, add-on and preference panels on the main window's shared
// tip, and the scroll buttons' texts that follow their panels' slides.
#include "shell/main_window.h"
#include "tests/panels/visual/panels_fixture.h"

namespace {

using vtest::PanelsTest;

// UTF-8 bytes of the up arrow (U+2191) and the down arrow (U+2193). A macro is needed because the
// rows below set it between string literals: adjacent literals join into one text, while a const
// char* variable could not stand there.
#define UP_DOWN "\xe2\x86\x91\xe2\x86\x93"
// The right arrow (U+2192) comes first, then the left one (U+2190). The order counts, as the tips
// are compared byte for byte.
#define RIGHT_LEFT "\xe2\x86\x92\xe2\x86\x90"

// The panels built while the main window, with its shared tip, exists.
class PanelTipsTest : public PanelsTest {
protected:
    // Looks the text up by the control's window handle in the main window's own tip. The
    // std::string result makes EXPECT_EQ compare characters; two const char* would be compared as
    // addresses.
    std::string Tip(const YUIWnd& control) { return klv.ToolTip.GetText(control.m_hWnd); }

    // As a fixture member it is constructed before SetUp and the test body run, and destroyed
    // after TearDown but before the PanelsTest part of the fixture.
    CKLV klv;
};

TEST_F(PanelTipsTest, EveryControlCarriesTheTextOfItsShortcut) {
    UIControlFrame& c = Control();
    UIAddonFrame& a = Addon();
    UIPreferFrame& p = Prefer();
    using C = UIControlFrame;
    using A = UIAddonFrame;
    // Each row refers to the live control, so nothing is copied and the handle is read when the
    // row is checked. Several controls share one text where one shortcut serves them all: kSound,
    // kRandom and kGrid all say Ctrl + 6, and the three auto preset modes all say Ctrl + F2.
    const struct {
        const YUIWnd& control;
        const char* text;
    } cases[] = {
        {c.ScrollButton, "Open the Display Control panel"},
        {c.Sliders[C::kShapeSize].slider, "Shortcut (+ -)"},
        {c.Sliders[C::kShapeNumber].slider, "Shortcut (< >)"},
        {c.Sliders[C::kWidth].slider, "Shortcut\n(Alt + " RIGHT_LEFT ")"},
        {c.Sliders[C::kHMove].slider, "Shortcut\n(Ctrl + " RIGHT_LEFT ")"},
        {c.Sliders[C::kFOStartRate].slider, "Shortcut\n(Alt + F + " RIGHT_LEFT ")"},
        {c.Sliders[C::kFITime].slider, "Shortcut\n(Alt + D + " UP_DOWN ")"},
        {c.Sliders[C::kFadeSize].slider, "Shortcut\n(Alt + D + " RIGHT_LEFT ")"},
        {c.Sliders[C::kAniShapeSpeed].slider, "Shortcut\n(Alt + A + " RIGHT_LEFT ")"},
        {c.Sliders[C::kAniResponseSens].slider, "Shortcut\n(Alt + A + " UP_DOWN ")"},
        {c.Sliders[C::kSizeContrast].slider, "Shortcut ([ ])"},
        {c.Sliders[C::kHeight].slider, "Shortcut\n(Alt + " UP_DOWN ")"},
        {c.Sliders[C::kVMove].slider, "Shortcut\n(Ctrl + " UP_DOWN ")"},
        {c.Sliders[C::kFOTime].slider, "Shortcut\n(Alt + F + " UP_DOWN ")"},
        {c.Sliders[C::kZoomFlowSpeed].slider, "Shortcut\n(Alt + Z + " RIGHT_LEFT UP_DOWN ")"},
        {c.Buttons[C::kMixColor], "Mix Color(F2)"},
        {c.Buttons[C::kInvertColor], "Invert Color(F3)"},
        {c.Buttons[C::kOpacColor], "Opac Color(F4)"},
        {c.Buttons[C::kRotateScreen], "Rotate Screen(F11)"},
        {c.Buttons[C::kFullScreen], "Full Screen\n(Alt + Enter)"},
        {c.Buttons[C::kZoomIn], "Zoom In(F9)"},
        {c.Buttons[C::kZoomOut], "Zoom Out(F10)"},
        {c.Buttons[C::kFlowLeftBtn], "Flow Left\n(Ctrl+F+\xe2\x86\x90)"},
        {c.Buttons[C::kFlowRightBtn], "Flow Right\n(Ctrl+F+\xe2\x86\x92)"},
        {c.Buttons[C::kFlowTopBtn], "Flow Up\n(Ctrl+F+\xe2\x86\x91)"},
        {c.Buttons[C::kFlowBottomBtn], "Flow Down\n(Ctrl+F+\xe2\x86\x93)"},

        {a.Buttons[A::kMainTone], "Shortcut\n(Ctrl + 1)"},
        {a.Groups[A::kMainAxis].slider, "Shortcut\n(Ctrl + 2 + " UP_DOWN ")"},
        {a.Groups[A::kTotalShape].slider, "Shortcut\n(Ctrl + 3 + " UP_DOWN ")"},
        {a.Groups[A::kAxisInternal].slider, "Shortcut\n(Ctrl + 4 + " UP_DOWN ")"},
        {a.Buttons[A::kSameFrq], "Shortcut\n(Ctrl + 5)"},
        {a.Buttons[A::kSound], "Shortcut\n(Ctrl + 6)"},
        {a.Buttons[A::kRandom], "Shortcut\n(Ctrl + 6)"},
        {a.Buttons[A::kGrid], "Shortcut\n(Ctrl + 6)"},
        {a.HueSlider, "Shortcut\n(Ctrl + 7 + " UP_DOWN ")"},
        {a.ColourPercentSlider, "Shortcut\n(Ctrl + 7 + " RIGHT_LEFT ")"},
        {a.Buttons[A::kSizeFreeze], "Shortcut\n(Ctrl + 8)"},
        {a.Buttons[A::kWave17], "Shortcut\n(Ctrl + 9)"},
        {a.Buttons[A::kWaveXP], "Shortcut\n(Ctrl + 9)"},
        {a.Buttons[A::kFill], "Shortcut\n(Ctrl + 0)"},
        {a.Buttons[A::kSmooth], "Shortcut\n(Ctrl + -)"},

        {p.ScrollButton, "Open the Preference panel"},
        {p.PreviewButton, "Preview Mode\n(Alt + I)"},
        {p.VOutButton, "Video Out Mode\n(Alt + O)"},
        {p.BothButton, "Both Mode\n(Alt + B)"},
        {p.SequenceButton, "Sequence Auto Preset Mode\n(Ctrl + F2)"},
        {p.RandomButton, "Random Auto Preset Mode\n(Ctrl + F2)"},
        {p.BySongButton, "By Song Preset Mode\n(Ctrl + F2)"},
        {p.FftSlider, "FFT Resolutions\nShortcut (F5,F6,F7,F8)"},
        {p.ByTimeButton, "Preset Change by Time\n(SHIFT + F3)"},
        {p.ByMuteButton, "Preset Change by Volume\n(SHIFT + F4)"},
        {p.ByTimeSlider, "Set Time value\n(CTRL + B + " RIGHT_LEFT ")"},
        {p.ByMuteSlider, "Set Volume value\n(CTRL + B + " UP_DOWN ")"},
        {p.TransitionSlider, "Set Transition Delay\n(Ctrl + D + " UP_DOWN RIGHT_LEFT ")"},
    };
    // Inside this loop c is a table row and hides the display control frame of the same name.
    for (const auto& c : cases) {
        EXPECT_EQ(Tip(c.control), c.text) << c.text;
    }
}

TEST_F(PanelTipsTest, ScrollButtonsOfferTheOtherWayAfterEachSlide) {
    // Start with every flag cleared, whatever ran before.
    PanelOpenFlags.store(0);
    // The two frames are different types, so each slide is wrapped in a std::function to let one
    // loop drive both. The button is held by reference, so its frame is read as it stands after
    // each slide.
    const struct {
        std::function<int()> slide;
        const YUIBtnWnd& button;
        const char* open;
        const char* close;
    } panels[] = {
        {[this] { return Control().SlidePanel(); }, Control().ScrollButton, "Open the Display Control panel",
         "Close the Display Control panel"},
        {[this] { return Prefer().SlidePanel(); }, Prefer().ScrollButton, "Open the Preference panel",
         "Close the Preference panel"},
    };
    for (const auto& panel : panels) {
        bool sawOpen = false;
        // The loop does not assume which way the first slide goes. It reads the button's look
        // after each one and derives the expected tip from that.
        for (int press = 0; press < 3; ++press) {
            panel.slide();
            // The open look: frame 1 of the scroll button.
            const bool open = panel.button.frame == 1;
            sawOpen = sawOpen || open;
            // The tip names the next action, not the present state: with frame 1 it must offer to
            // close, with another frame to open.
            EXPECT_EQ(Tip(panel.button), open ? panel.close : panel.open) << press;
        }
        // Without this, a button that stayed off frame 1 would pass with the opening text alone,
        // and the closing text would go unchecked.
        EXPECT_TRUE(sawOpen);
    }
}

} // namespace
