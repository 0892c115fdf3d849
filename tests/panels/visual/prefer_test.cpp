// The preference panel: FFT size, output modes, resolution and frame-rate rows, transition delay and
// the automatic preset change's state table, interval timer and triggers.
#include "engine/osd/osd_codes.h"
#include "engine/volume_jump.h"
#include "shell/display_host.h"
#include "shell/key_commands.h"
#include "shell/main_window.h"
#include "tests/panels/visual/panels_fixture.h"

namespace {

using vtest::FakeServices;
using vtest::PanelsTest;

TEST_F(PanelsTest, FftCommandsRestartTheEngineWithTheirSize) {
    const int sizes[] = {512, 1024, 2048, 4096};
    for (int command = kPrefFft512; command <= kPrefFft4096; ++command) {
        services.osd.clear();
        EXPECT_EQ(Prefer().DoKeyCommand(command), 1);
        EXPECT_EQ(FftSize, sizes[command - kPrefFft512]);
        EXPECT_EQ(services.osd, std::vector<int>{kOsdFftResolution});
    }
    Prefer().DoKeyCommand(kPrefFft512);
    Prefer().DoKeyCommand(kPrefFft512); // the same size restarts all the same
    EXPECT_EQ(services.restarts, (std::vector<int>{512, 1024, 2048, 4096, 512, 512}));
    EXPECT_EQ(FftSizeOfPosition(33), 1024);
    EXPECT_EQ(FftSizeOfPosition(50), 0);
    EXPECT_EQ(FftPositionOfSize(4096), 100);
    // A position that names no size leaves the engine alone.
    EXPECT_EQ(Prefer().SetFftResolution(50), 0);
    Prefer().FftRegion.EnableWnd(FALSE);
    EXPECT_EQ(Prefer().DoKeyCommand(kPrefFft1024), 0);
    EXPECT_EQ(services.restarts.size(), 6u);
}

TEST_F(PanelsTest, OutputModesNeedTwoAdaptersAndEnabledButtons) {
    // The output buttons are built disabled: every switch is refused.
    for (int command : {kPrefPreviewMode, kPrefVideoOutMode, kPrefBothMode}) {
        EXPECT_EQ(Prefer().DoKeyCommand(command), 0);
    }
    services.adapters = 2;
    EXPECT_EQ(Prefer().DoKeyCommand(kPrefVideoOutMode), 0);
    panels->SetOutputButtons(2); // the display outputs enable VOut and Both
    services.adapters = 1;
    EXPECT_EQ(Prefer().DoKeyCommand(kPrefVideoOutMode), 0);
    EXPECT_EQ(services.vouts, 0);
    services.adapters = 2;
    EXPECT_EQ(Prefer().DoKeyCommand(kPrefVideoOutMode), 1);
    EXPECT_EQ(Prefer().OutputChoice, 1);
    EXPECT_EQ(Prefer().DoKeyCommand(kPrefVideoOutMode), 1); // already there
    EXPECT_EQ(services.vouts, 1);
    services.bothResult = 0;
    EXPECT_EQ(Prefer().DoKeyCommand(kPrefBothMode), 1);
    EXPECT_EQ(services.fallbacks, 1);
    EXPECT_EQ(Prefer().OutputChoice, 1); // the fall-back resets it through the host
    panels->ResetOutputSelection();
    EXPECT_EQ(Prefer().OutputChoice, 0);
    EXPECT_EQ(Prefer().DoKeyCommand(kPrefPreviewMode), 0); // the preview button stays disabled
}

TEST_F(PanelsTest, PreviewLeavesTheOtherOutputsThroughTheDisplayHost) {
    services.adapters = 2;
    panels->SetOutputButtons(2);
    ASSERT_EQ(Prefer().DoKeyCommand(kPrefVideoOutMode), 1);
    Prefer().PreviewButton.EnableWnd(TRUE);
    EXPECT_EQ(Prefer().DoKeyCommand(kPrefPreviewMode), 1);
    EXPECT_EQ(services.previews, 1);
    EXPECT_EQ(Prefer().OutputChoice, 0);
    EXPECT_EQ(Prefer().DoKeyCommand(kPrefPreviewMode), 1); // already in the preview
    EXPECT_EQ(services.previews, 1);

    // The running player's services hand the return to the main window's display host.
    struct Host : CDisplayHost {
        int previews = 0;
        void PreviewButton() override { ++previews; }
    } host;
    CKLV klv;
    SetDisplayHost(&host);
    CVisualServices().ReturnToPreview();
    SetDisplayHost(nullptr);
    EXPECT_EQ(host.previews, 1);
}

class ResolutionTest : public PanelsTest {
protected:
    void Configure(FakeServices& s) override {
        s.modes = {{800, 600}, {640, 480}, {1024, 768}};
        InfoSettings.ScreenResolution = 7;
        InfoSettings.Frame = 45;
    }
};

TEST_F(ResolutionTest, RowsComeFromTheAdapterModesAndTheStoredChoicesAreMended) {
    std::vector<POINT> rows = panels->ResolutionEntries();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].x, 640);
    EXPECT_EQ(Prefer().ResolutionBox.popup.GetItem(2)->text, "1024x768");
    EXPECT_EQ(Prefer().ResolutionBox.chosenIndex, 0); // 7 is beyond the rows
    EXPECT_EQ(services.selectedMode.width, 800);
    EXPECT_EQ(TargetFrameRate.load(), 60); // 45 rounds up
    panels->SetResolutionChoice(2);
    EXPECT_EQ(InfoSettings.ScreenResolution, 2);
    int w = 0, h = 0;
    panels->ChosenResolution(&w, &h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
}

TEST_F(PanelsTest, TransitionKeysStepTheDelayForThisAndLaterPresets) {
    Prefer().TransitionSlider.SetValue(9.9f, 0, 1);
    Prefer().DoKeyCommand(kPrefTransitionUp);
    EXPECT_FLOAT_EQ(CurrentPreset.fTransitionTime, 9.9f);
    EXPECT_EQ(services.LastOsd(), kOsdTransitionDelay);
    Prefer().DoKeyCommand(kPrefTransitionDown);
    EXPECT_FLOAT_EQ(CurrentPreset.fTransitionTime, 9.8f);
    EXPECT_FLOAT_EQ(InfoSettings.TransitionDelay, 9.8f);
    CurrentPreset.fTransitionTime = 4.0f;
    Apply("Spread");
    EXPECT_FLOAT_EQ(Prefer().TransitionSlider.value, 4.0f);
}

// The modes by their buttons' looks and the flags.
int Mode(UIPreferFrame& p) {
    return p.AutoPresetFlags & 0x0F;
}

TEST_F(PanelsTest, AutoPresetStateTable) {
    struct Step {
        int command;
        int result;
        int mode;
        int code;
    } steps[] = {
        {kPrefSequenceMode, 1, 2, kOsdAutoPresetSequence}, {kPrefSequenceMode, 1, 1, kOsdAutoPresetBase},
        {kPrefRandomMode, 1, 4, kOsdAutoPresetRandom},     {kPrefSequenceMode, 1, 2, kOsdAutoPresetSequence},
        {kPrefBySongMode, 1, 8, kOsdAutoPresetBySong},     {kPrefBySongMode, 1, 1, kOsdAutoPresetBase},
        {kPrefNextMode, 1, 2, kOsdAutoPresetSequence},     {kPrefNextMode, 1, 4, kOsdAutoPresetRandom},
        {kPrefNextMode, 1, 8, kOsdAutoPresetBySong},       {kPrefNextMode, 1, 1, kOsdAutoPresetBase},
        {kPrefRandomMode, 1, 4, kOsdAutoPresetRandom},     {kPrefAutoPresetOff, 1, 1, kOsdAutoPresetBase},
    };
    for (const Step& s : steps) {
        services.osd.clear();
        EXPECT_EQ(Prefer().DoKeyCommand(s.command), s.result) << s.command;
        EXPECT_EQ(Mode(Prefer()), s.mode) << s.command;
        EXPECT_EQ(services.osd, std::vector<int>{s.code}) << s.command;
        EXPECT_EQ(Prefer().SavedAutoPresetFlags, Prefer().AutoPresetFlags);
        EXPECT_EQ(Prefer().SequenceButton.frame, s.mode == 2 ? 1 : 0);
        EXPECT_EQ(Prefer().RandomButton.frame, s.mode == 4 ? 1 : 0);
        EXPECT_EQ(Prefer().BySongButton.frame, s.mode == 8 ? 1 : 0);
        const bool groups = s.mode == 2 || s.mode == 4;
        EXPECT_EQ(IsWindowEnabled(Prefer().ByTimeSlider.m_hWnd) != 0, groups) << s.command;
        EXPECT_EQ(IsWindowEnabled(Prefer().ByMuteButton.m_hWnd) != 0, groups) << s.command;
    }
    // A mode entered without force while it is on is refused (the buttons' own path).
    EXPECT_EQ(Prefer().SetRandomMode(0), 1);
    EXPECT_EQ(Prefer().SetRandomMode(0), 0);
    EXPECT_EQ(Prefer().SetRandomMode(1), 1);
}

TEST_F(PanelsTest, TriggerTogglesWorkOnlyInSequenceAndRandom) {
    // The build leaves the groups enabled, so the toggle works once before any mode is chosen...
    EXPECT_EQ(Prefer().ToggleByVolume(), 1);
    EXPECT_EQ(Prefer().ToggleByVolume(), 1);
    Prefer().DoKeyCommand(kPrefAutoPresetOff); // ...but not in the off mode
    EXPECT_EQ(Prefer().ToggleByVolume(), 0);
    EXPECT_FLOAT_EQ(VolumeJumpThreshold.load(), -1.0f);
    Prefer().DoKeyCommand(kPrefSequenceMode);
    services.osd.clear();
    EXPECT_EQ(Prefer().ToggleByVolume(), 1);
    EXPECT_FLOAT_EQ(VolumeJumpThreshold.load(), 200.0f);
    EXPECT_EQ(services.LastOsd(), kOsdByVolumeOn);
    Prefer().DoKeyCommand(kPrefByVolumeUp);
    EXPECT_FLOAT_EQ(VolumeJumpThreshold.load(), 250.0f);
    EXPECT_EQ(services.LastOsd(), kOsdByVolumeThreshold);
    EXPECT_EQ(Prefer().ToggleByTime(), 1);
    EXPECT_EQ(services.timers.at(0), 90000u);
    EXPECT_EQ(services.LastOsd(), kOsdByTimeOn);
    Prefer().DoKeyCommand(kPrefByTimeDown);
    EXPECT_EQ(services.timers.at(0), 89000u);
    EXPECT_EQ(services.LastOsd(), kOsdByTimeInterval);
    EXPECT_EQ(AutoPresetByTimeSeconds.load(), 89);
    // By song keeps the trigger bits but kills the timer and lets every song change the preset.
    Prefer().DoKeyCommand(kPrefBySongMode);
    EXPECT_EQ(Prefer().AutoPresetFlags, 0x38);
    EXPECT_TRUE(services.timers.empty());
    EXPECT_FLOAT_EQ(VolumeJumpThreshold.load(), 1000.0f);
    EXPECT_EQ(Prefer().ToggleByTime(), 0);
    EXPECT_EQ(Prefer().DoKeyCommand(kPrefByTimeUp), 0);
    // Back in sequence the bits bring their triggers back.
    Prefer().DoKeyCommand(kPrefSequenceMode);
    EXPECT_EQ(services.timers.at(0), 89000u);
    EXPECT_FLOAT_EQ(VolumeJumpThreshold.load(), 250.0f);
    Prefer().ToggleByVolume();
    EXPECT_FLOAT_EQ(VolumeJumpThreshold.load(), -1.0f);
    EXPECT_EQ(services.LastOsd(), kOsdByVolumeOff);
    Prefer().ByMuteSlider.SetValue(100, 0, 1);
    Prefer().DoKeyCommand(kPrefByVolumeUp); // by volume is off: the slider moves, nothing else
    EXPECT_FLOAT_EQ(Prefer().ByMuteSlider.value, 150.0f);
    EXPECT_FLOAT_EQ(VolumeJumpThreshold.load(), -1.0f);
}

TEST_F(PanelsTest, DisablingAndEnablingRestoresTheSavedMode) {
    Prefer().DoKeyCommand(kPrefRandomMode);
    Prefer().ToggleByVolume();
    panels->EnableAutoPreset(0);
    EXPECT_EQ(Prefer().AutoPresetFlags, 1);
    EXPECT_EQ(Prefer().SavedAutoPresetFlags, 0x24);
    EXPECT_FLOAT_EQ(VolumeJumpThreshold.load(), -1.0f);
    EXPECT_FALSE(IsWindowEnabled(Prefer().RandomButton.m_hWnd));
    EXPECT_EQ(Prefer().ByMuteButton.frame, 0);
    EXPECT_EQ(Prefer().DoKeyCommand(kPrefNextMode), 0); // disabled: refused
    services.osd.clear();
    panels->EnableAutoPreset(1);
    EXPECT_EQ(Prefer().AutoPresetFlags, 0x24);
    EXPECT_EQ(Prefer().RandomButton.frame, 1);
    EXPECT_EQ(Prefer().ByMuteButton.frame, 1);
    EXPECT_FLOAT_EQ(VolumeJumpThreshold.load(), 200.0f);
    EXPECT_EQ(services.osd, std::vector<int>{kOsdAutoPresetRandom});
    // Start options hand their flags and values over the same way.
    panels->ApplyAutoPreset(0x19, 30, -1);
    EXPECT_EQ(Mode(Prefer()), 8);
    EXPECT_FLOAT_EQ(panels->ByTimeSeconds(), 30.0f);
    panels->ApplyAutoPreset(1, -1, -1);
    EXPECT_EQ(Prefer().AutoPresetFlags, 1);
}

TEST_F(PanelsTest, IntervalTicksChangeThePresetOnlyWhilePlaying) {
    Prefer().DoKeyCommand(kPrefSequenceMode);
    Prefer().ToggleByTime();
    ASSERT_EQ(services.timers.count(0), 1u);
    // The clock: each tick is the panel's timer 0 firing.
    Prefer().OnTimer(0);
    EXPECT_EQ(services.nexts, 1);
    services.playState = Paused;
    Prefer().OnTimer(0);
    services.playState = Stopped;
    Prefer().OnTimer(0);
    EXPECT_EQ(services.nexts, 1);
    services.playState = LineIn;
    services.paused = true;
    Prefer().OnTimer(0);
    EXPECT_EQ(services.nexts, 1);
    services.paused = false;
    Prefer().OnTimer(3); // not the panel's timer
    Prefer().DoKeyCommand(kPrefRandomMode);
    Prefer().OnTimer(0);
    EXPECT_EQ(services.randoms, 1);
    EXPECT_EQ(services.nexts, 1);
    // Off kills the timer at its next tick.
    Prefer().AutoPresetFlags = 1;
    services.timers[0] = 1000;
    Prefer().OnTimer(0);
    EXPECT_TRUE(services.timers.empty());
}

TEST_F(PanelsTest, SongStartsChangeThePresetWhileTheThresholdIsPositive) {
    panels->SongStarted();
    EXPECT_EQ(services.nexts, 0);
    Prefer().DoKeyCommand(kPrefBySongMode); // by song: threshold 1000
    panels->SongStarted();
    EXPECT_EQ(services.nexts, 1);
    Prefer().DoKeyCommand(kPrefRandomMode);
    panels->SongStarted(); // random without by volume: no change per song
    EXPECT_EQ(services.randoms, 0);
    Prefer().ToggleByVolume();
    panels->SongStarted();
    EXPECT_EQ(services.randoms, 1);
}

TEST_F(PanelsTest, VolumeJumpNoticeChangesThePresetAndRestartsTheInterval) {
    Prefer().DoKeyCommand(kPrefSequenceMode);
    Prefer().ToggleByTime();
    services.timers.clear();
    ASSERT_EQ(VolumeJumpWindow.load(), Prefer().m_hWnd);
    ASSERT_TRUE(PostVolumeJump());
    EXPECT_FALSE(PostVolumeJump()); // one pending at a time
    plat::win::PumpPending();
    EXPECT_EQ(services.nexts, 1);
    EXPECT_EQ(services.timers.at(0), 90000u);
    EXPECT_TRUE(PostVolumeJump()); // acknowledged by the handler
    services.playState = Paused;
    plat::win::PumpPending();
    EXPECT_EQ(services.nexts, 1);
}

} // namespace

namespace {

TEST(StoredFftSize, OnlyTheFourSizesAreKept) {
    const int cases[][2] = {{512, 512}, {1024, 1024}, {2048, 2048}, {4096, 4096},
                            {0, 1024},  {3000, 1024}, {-1, 1024}};
    for (const auto& c : cases) {
        EXPECT_EQ(ClampFftSize(c[0]), c[1]) << c[0];
    }
}

} // namespace

namespace {

using vtest::PanelsTest;

POINT Place(YUIWnd& panel) {
    RECT r{};
    GetWindowRect(panel.m_hWnd, &r);
    POINT p{r.left, r.top};
    ScreenToClient(GetParent(panel.m_hWnd), &p);
    return p;
}

TEST_F(PanelsTest, ScrollButtonsSlideThePanelsBetweenTheirEnds) {
    PanelOpenFlags.store(0);
    // The preference panel starts away from its closed place, so the first press closes it: its
    // bit says closed.
    Prefer().SlidePanel();
    EXPECT_EQ(Place(Prefer()).x, 40); // the width of its background
    EXPECT_EQ(Place(Prefer()).y, 17);
    EXPECT_EQ(PanelOpenFlags.load() & kPreferPanelOpen, 0);
    Prefer().SlidePanel();
    EXPECT_EQ(Place(Prefer()).x, 40 - 183);
    EXPECT_EQ(Prefer().ScrollButton.frame, 1);
    EXPECT_EQ(PanelOpenFlags.load() & kPreferPanelOpen, kPreferPanelOpen);
    // The display control panel's closed place: preference width - its own + the player bar's.
    Control().SlidePanel();
    EXPECT_EQ(Place(Control()).x, 346);
    EXPECT_EQ(PanelOpenFlags.load() & kControlPanelOpen, kControlPanelOpen);
    Control().SlidePanel();
    EXPECT_EQ(Place(Control()).x, 0);
    EXPECT_EQ(PanelOpenFlags.load() & kControlPanelOpen, 0);
}

} // namespace
