// The engine's globals that the panels, the shell and the tests write: the render pause and its
// events, the play state, the effect instances (and which of each pair comes next), their maker, the
// effects on screen and their cross-fade, the outputs and what they found of the displays (adapters,
// target format, video memory), the analysis settings, the overlay flags and the response handles'
// boxes, and what is installed in the engine's seams (the engine, effect and sequence hosts, the
// display outputs, the compositor and the analyser). An EngineState keeps them as it found them and
// puts them back when it goes, whatever the test did in between (a main window's close, for one,
// takes the render pause and never ends it: the process ends after it). Header only: for programs
// that link the engine.
#pragma once

#include <algorithm>
#include <atomic>

#include "engine/compositor/screen_compositor.h"
#include "engine/effects/effect_globals.h"
#include "engine/effects/effect_host.h"
#include "engine/engine_globals.h"
#include "engine/engine_host.h"
#include "engine/osd/osd_globals.h"
#include "engine/outputs/display_outputs.h"
#include "engine/outputs/effect_maker.h"
#include "engine/outputs/output_globals.h"
#include "engine/render_pause.h"
#include "engine/sequence/preset_sequence.h"
#include "engine/sequence/sequence_host.h"
#include "engine/sound_analyzer.h"

namespace testsupport {

// Each screen alternates between the two instances of an effect type, and a fresh process starts
// at the first. The counters are the engine's own; they are turned back through the lookup itself,
// with two marks in the table's place that are never drawn.
inline void ResetEffectAlternation() {
    int marks[2] = {0, 0};
    CVisualEffect* const second = reinterpret_cast<CVisualEffect*>(&marks[1]);
    for (int screen = 0; screen < 2; ++screen) {
        CVisualEffect** cells = EffectInstances[0][screen];
        CVisualEffect* const kept[2] = {cells[0], cells[1]};
        cells[0] = reinterpret_cast<CVisualEffect*>(&marks[0]);
        cells[1] = second;
        while (GetEffectInstance(EffectTypeNames[0], screen) != second) {
        }
        cells[0] = kept[0];
        cells[1] = kept[1];
    }
}

// A handle's box as four numbers, to be put back as they were.
struct HandleBoxValues {
    explicit HandleBoxValues(const HandleBox& box)
        : left(box.left.load()), top(box.top.load()), right(box.right.load()), bottom(box.bottom.load()) {}
    void RestoreTo(HandleBox& box) const { box.Set(left, top, right, bottom); }
    int left, top, right, bottom;
};

class EngineState {
public:
    EngineState() : hadPauseEvents_(HoldEvent != nullptr) {
        std::copy_n(&EffectInstances[0][0][0], kInstanceCells, &instances_[0][0][0]);
        ResetEffectAlternation();
    }
    ~EngineState() {
        if (!hadPauseEvents_) {
            DeletePauseEvents();
        }
        RenderPauseBusy.store(pauseBusy_);
        PlayState.store(playState_);
        CrossFadeActive.store(crossFade_);
        CrossFadeStartTime = crossFadeStart_;
        OutputCount = outputCount_;
        OutputMode.store(outputMode_);
        SecondScreenActive.store(secondScreen_);
        DeviceLostFlag.store(deviceLost_);
        std::copy_n(&instances_[0][0][0], kInstanceCells, &EffectInstances[0][0][0]);
        ResetEffectAlternation();
        for (int s = 0; s < 2; ++s) {
            CurrentEffect[s] = currentEffect_[s];
            PreviousEffect[s] = previousEffect_[s];
        }
        FftSize = fftSize_;
        CurrentAthTable = athTable_;
        CurrentContrastTable.store(contrastTable_);
        TargetFrameRate.store(frameRate_);
        VolumeJumpThreshold.store(volumeJump_);
        VoiceAnalysisMode.store(voiceMode_);
        BackgroundLayout.store(backgroundLayout_);
        HelpMode.store(helpMode_);
        TypedPresetNumber.store(typedPreset_);
        FrequencyHandlesFlag.store(frequencyHandles_);
        PanelOpenFlags.store(panelFlags_);
        AutoPresetByTimeSeconds.store(byTime_);
        maxHandle_.RestoreTo(MaxHandleRect);
        minHandle_.RestoreTo(MinHandleRect);
        MakeEffect = makeEffect_;
        TargetFormat = targetFormat_;
        AdapterCount = adapterCount_;
        VideoMemoryTotal.store(videoMemoryTotal_);
        VideoMemoryFree.store(videoMemoryFree_);
        VideoMemoryNeeded.store(videoMemoryNeeded_);
        DisplayOutputs = displayOutputs_;
        Compositor = compositor_;
        Analyzer = analyzer_;
        SetEngineHost(engineHost_);
        SetEffectHost(effectHost_);
        SetSequenceHost(sequenceHost_);
    }
    EngineState(const EngineState&) = delete;
    EngineState& operator=(const EngineState&) = delete;

private:
    static constexpr int kInstanceCells = kEffectTypeCount * 2 * 2;

    bool hadPauseEvents_;
    CVisualEffect* instances_[kEffectTypeCount][2][2];
    int pauseBusy_ = RenderPauseBusy.load();
    int playState_ = PlayState.load();
    int crossFade_ = CrossFadeActive.load();
    float crossFadeStart_ = CrossFadeStartTime;
    unsigned outputCount_ = OutputCount;
    int outputMode_ = OutputMode.load();
    int secondScreen_ = SecondScreenActive.load();
    int deviceLost_ = DeviceLostFlag.load();
    CVisualEffect* currentEffect_[2] = {CurrentEffect[0], CurrentEffect[1]};
    CVisualEffect* previousEffect_[2] = {PreviousEffect[0], PreviousEffect[1]};
    int fftSize_ = FftSize;
    const double* athTable_ = CurrentAthTable;
    const float* contrastTable_ = CurrentContrastTable.load();
    int frameRate_ = TargetFrameRate.load();
    float volumeJump_ = VolumeJumpThreshold.load();
    int voiceMode_ = VoiceAnalysisMode.load();
    int backgroundLayout_ = BackgroundLayout.load();
    int helpMode_ = HelpMode.load();
    int typedPreset_ = TypedPresetNumber.load();
    int frequencyHandles_ = FrequencyHandlesFlag.load();
    int panelFlags_ = PanelOpenFlags.load();
    int byTime_ = AutoPresetByTimeSeconds.load();
    HandleBoxValues maxHandle_{MaxHandleRect};
    HandleBoxValues minHandle_{MinHandleRect};
    EffectMaker makeEffect_ = MakeEffect;
    D3DFORMAT targetFormat_ = TargetFormat;
    int adapterCount_ = AdapterCount;
    DWORD videoMemoryTotal_ = VideoMemoryTotal.load();
    DWORD videoMemoryFree_ = VideoMemoryFree.load();
    int videoMemoryNeeded_ = VideoMemoryNeeded.load();
    CDisplayOutputs* displayOutputs_ = DisplayOutputs;
    CScreenCompositor* compositor_ = Compositor;
    CSoundAnalyzer* analyzer_ = Analyzer;
    // A host taken back is the one the seam answered with, the base one when none was installed.
    CEngineHost* engineHost_ = &EngineHost();
    CEffectHost* effectHost_ = &EffectHost();
    CSequenceHost* sequenceHost_ = &SequenceHost();
};

} // namespace testsupport
