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
#include "tests/support/kept.h"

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

template <>
class Kept<HandleBox> {
public:
    explicit Kept(HandleBox& box)
        : box_(box), left_(box.left), top_(box.top), right_(box.right), bottom_(box.bottom) {}
    ~Kept() { box_.Set(left_, top_, right_, bottom_); }
    Kept(const Kept&) = delete;
    Kept& operator=(const Kept&) = delete;

private:
    HandleBox& box_;
    int left_, top_, right_, bottom_;
};

// The object installed in one of the engine's seams. A host taken back is the one the seam answered
// with, the base one when none was installed.
template <class Host, Host& (*Installed)(), void (*Install)(Host*)>
class KeptHost {
public:
    KeptHost() = default;
    ~KeptHost() { Install(host_); }
    KeptHost(const KeptHost&) = delete;
    KeptHost& operator=(const KeptHost&) = delete;

private:
    Host* host_ = &Installed();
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
        std::copy_n(&instances_[0][0][0], kInstanceCells, &EffectInstances[0][0][0]);
        ResetEffectAlternation();
    }
    EngineState(const EngineState&) = delete;
    EngineState& operator=(const EngineState&) = delete;

private:
    static constexpr int kInstanceCells = kEffectTypeCount * 2 * 2;

    bool hadPauseEvents_;
    CVisualEffect* instances_[kEffectTypeCount][2][2];
    Kept<std::atomic<int>> pauseBusy_{RenderPauseBusy};
    Kept<std::atomic<int>> playState_{PlayState};
    Kept<std::atomic<int>> crossFade_{CrossFadeActive};
    Kept<float> crossFadeStart_{CrossFadeStartTime};
    Kept<unsigned> outputCount_{OutputCount};
    Kept<std::atomic<int>> outputMode_{OutputMode};
    Kept<std::atomic<int>> secondScreen_{SecondScreenActive};
    Kept<std::atomic<int>> deviceLost_{DeviceLostFlag};
    Kept<CVisualEffect*> currentEffects_[2] = {Kept<CVisualEffect*>(CurrentEffect[0]),
                                               Kept<CVisualEffect*>(CurrentEffect[1])};
    Kept<CVisualEffect*> previousEffects_[2] = {Kept<CVisualEffect*>(PreviousEffect[0]),
                                                Kept<CVisualEffect*>(PreviousEffect[1])};
    Kept<int> fftSize_{FftSize};
    Kept<const double*> athTable_{CurrentAthTable};
    Kept<std::atomic<const float*>> contrastTable_{CurrentContrastTable};
    Kept<std::atomic<int>> frameRate_{TargetFrameRate};
    Kept<std::atomic<float>> volumeJump_{VolumeJumpThreshold};
    Kept<std::atomic<int>> voiceMode_{VoiceAnalysisMode};
    Kept<std::atomic<int>> backgroundLayout_{BackgroundLayout};
    Kept<std::atomic<int>> helpMode_{HelpMode};
    Kept<std::atomic<int>> typedPreset_{TypedPresetNumber};
    Kept<std::atomic<int>> frequencyHandles_{FrequencyHandlesFlag};
    Kept<std::atomic<int>> panelFlags_{PanelOpenFlags};
    Kept<std::atomic<int>> byTime_{AutoPresetByTimeSeconds};
    Kept<HandleBox> maxHandle_{MaxHandleRect};
    Kept<HandleBox> minHandle_{MinHandleRect};
    Kept<EffectMaker> makeEffect_{MakeEffect};
    Kept<D3DFORMAT> targetFormat_{TargetFormat};
    Kept<int> adapterCount_{AdapterCount};
    Kept<std::atomic<DWORD>> videoMemoryTotal_{VideoMemoryTotal};
    Kept<std::atomic<DWORD>> videoMemoryFree_{VideoMemoryFree};
    Kept<std::atomic<int>> videoMemoryNeeded_{VideoMemoryNeeded};
    Kept<CDisplayOutputs*> displayOutputs_{DisplayOutputs};
    Kept<CScreenCompositor*> compositor_{Compositor};
    Kept<CSoundAnalyzer*> analyzer_{Analyzer};
    KeptHost<CEngineHost, EngineHost, SetEngineHost> engineHost_;
    KeptHost<CEffectHost, EffectHost, SetEffectHost> effectHost_;
    KeptHost<CSequenceHost, SequenceHost, SetSequenceHost> sequenceHost_;
};

} // namespace testsupport
