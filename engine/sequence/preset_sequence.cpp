/*
 * Steps through a play order of presets and makes the chosen one live in the engine. Start, Next,
 * Previous and Random pick a position, and ApplyPreset does the change: it finds the record, moves
 * the live preset to the outgoing one, loads textures and has CreateEffects switch each screen to
 * its other effect instance. While it works, busy_ refuses nested changes and the render pause
 * keeps the engine from reading half-changed globals. If an effect's resources cannot be made, the
 * whole output mode is rebuilt instead.
 */
#include "engine/sequence/preset_sequence.h"

#include <algorithm>
#include <atomic>

#include "engine/compositor/screen_compositor.h"
#include "engine/effects/built_in_effects.h"
#include "engine/effects/effect_globals.h"
#include "engine/effects/effect_traits.h"
#include "engine/effects/visual_effect.h"
#include "engine/engine_globals.h"
#include "engine/osd/osd_codes.h"
#include "engine/osd/osd_globals.h"
#include "engine/outputs/effect_maker.h"
#include "engine/outputs/output_globals.h"
#include "engine/render_pause.h"
#include "engine/sequence/sequence_host.h"
#include "platform/base/crt_rand.h"
#include "platform/d3d/d3dx9.h"
#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"
#include "presets/store/preset_store.h"

CPresetSequence PresetSequence;

namespace {

constexpr const char* kFallbackName = "Preset1";

// Alternation per screen: screen 0 has its own, every other screen shares the second.
int InstanceCounter[2] = {0, 0};

int Clamped(int count) {
    return std::clamp(count, 0, kPresetListSlots);
}

} // namespace

// Calls for one screen take cells 0, 1, 0, 1 in turn, whatever the effect type. A screen outside 0
// and 1 gets null but still flips the second counter.
CVisualEffect* GetEffectInstance(const std::string& effectName, int screen) {
    const int slot = screen == 0 ? 0 : 1;
    const int type = EffectTypeOfName(effectName.c_str());
    CVisualEffect* instance = type >= 0 && screen >= 0 && screen < 2
                                  ? EffectInstances[type][screen][InstanceCounter[slot]]
                                  : nullptr;
    InstanceCounter[slot] = (InstanceCounter[slot] + 1) % 2;
    return instance;
}

// Leaves currentIndex_ and the live preset alone. With position_ at -1, Next and Previous refuse
// until a preset is started or picked at random.
int CPresetSequence::Clear() {
    presets_.clear();
    playOrder_.clear();
    position_ = -1;
    return 1;
}

// Adding an index twice replaces its name but gives it two places in the play order, so it plays
// twice per round.
int CPresetSequence::Add(int index, const std::string& name) {
    presets_[index] = name;
    playOrder_.push_back(index);
    return 1;
}

// An index missing from the play order starts the first entry instead, and an empty order starts
// the fallback preset. For an index listed twice, the first place counts.
int CPresetSequence::Start(int index) {
    SequenceHost().EnableAutoPreset(presets_.size() > 1 ? 1 : 0);
    const auto found = std::find(playOrder_.begin(), playOrder_.end(), index);
    if (found != playOrder_.end()) {
        position_ = static_cast<int>(found - playOrder_.begin());
        ApplyPreset(index, 1, nullptr, nullptr);
    } else if (playOrder_.empty()) {
        position_ = -1;
        ApplyPreset(kFallbackIndex, 1, nullptr, nullptr);
    } else {
        ApplyPreset(playOrder_.front(), 1, nullptr, nullptr);
        position_ = 0;
        currentIndex_ = playOrder_.front();
    }
    return 1;
}

// The steps check this before they move position_, because ApplyPreset returns without applying
// while busy_ is set and the position would then no longer match the live preset.
bool CPresetSequence::Refused() const {
    return SequenceHost().ModeSwitching() == 1 || busy_ != 0 || RenderPauseBusy.load() != 0;
}

void CPresetSequence::ApplyAt(int position) {
    position_ = position;
    ApplyPreset(playOrder_[static_cast<size_t>(position)], 1, nullptr, nullptr);
}

int CPresetSequence::Next() {
    // An empty play order, or one not started since it was cleared, has no entry to step from.
    if (Refused() || playOrder_.empty() || position_ < 0) {
        return 0;
    }
    ApplyAt((position_ + 1) % static_cast<int>(playOrder_.size()));
    return 1;
}

int CPresetSequence::Previous() {
    if (Refused() || playOrder_.empty() || position_ < 0) {
        return 0;
    }
    const int n = static_cast<int>(playOrder_.size());
    // Adding n keeps the dividend from going negative: with 3 entries at position 0, (0 + 3 - 1) %
    // 3 gives 2, the last entry.
    ApplyAt((position_ + n - 1) % n);
    return 1;
}

int CPresetSequence::Random() {
    if (Refused()) {
        return 0;
    }
    const int r = plat::CrtRand();
    const int n = static_cast<int>(playOrder_.size());
    if (n == 0) {
        return 0;
    }
    const int k = r % n;
    // Drawing the entry that already plays moves on to the next one, so with two or more entries
    // the position changes. With 3 entries at position 1, a draw of 4 gives k = 1 and Next goes to
    // 2.
    if (k == position_) {
        Next();
        return 1;
    }
    ApplyAt(k);
    return 1;
}

int CPresetSequence::StepNow() {
    SequenceHost().FireAutoPresetStep();
    return 1;
}

// Loads the pictures of the outgoing preset as well as the current one, because both are drawn
// during a cross-fade. Each screen gets its own set, made on its own device.
void CPresetSequence::LoadPresetTextures() const {
    CSequenceHost& host = SequenceHost();
    const DWORD shapeFilter = D3DX_FILTER_POINT | D3DX_FILTER_DITHER;
    for (unsigned i = 0; i < OutputCount && i < 2; ++i) {
        IDirect3DDevice9* device = ScreenDevices[i].GetDevice();
        const int screen = static_cast<int>(i);
        for (const auto& [preset, previous] :
             {std::pair{&CurrentPreset, false}, std::pair{&PreviousPreset, true}}) {
            // The count comes from the preset record, so it is clamped to the slots the array has.
            for (int j = 0; j < Clamped(preset->nShapeCnt); ++j) {
                host.LoadImageTexture(
                    {preset->aStrShape[j], screen, device, shapeFilter, D3DX_DEFAULT, previous});
            }
            for (int j = 0; j < Clamped(preset->nBgCnt); ++j) {
                host.LoadImageTexture({preset->aStrBg[j], screen, device, D3DX_FILTER_NONE, 1, previous});
            }
        }
    }
}

void CPresetSequence::SelectInput() const {
    // "File", "Line In", "Mic In", "Midi In"; 0 and anything else leave the input as it is.
    static const int kStates[] = {Stopped, Playing, LineIn, MicIn, MidiIn};
    const int source = CurrentPresetOptions.nSoundSource;
    if (source < 1 || source > 4) {
        return;
    }
    // The state is set only when it differs, so a preset with the same source does not set the
    // input again.
    if (PlayState.load() != kStates[source]) {
        SequenceHost().SetPlayState(kStates[source]);
    }
}

void CPresetSequence::ApplyPreset(int index, int pause, const PresetData* preset,
                                  const PresetOptions* options) {
    if (busy_ != 0) {
        return;
    }
    // Until this is cleared a nested ApplyPreset returns at once, so each way out below has to
    // clear it.
    busy_ = 1;
    CSequenceHost& host = SequenceHost();
    // A pause that is already held is used as it stands, and none is begun on top of it.
    if (pause == 1 && RenderPauseBusy.load() == 0) {
        RenderPauseBegin();
    }

    // "The current preset again" before any preset was applied means the fallback, since
    // currentIndex_ itself still holds kCurrentIndex then.
    int newIndex = currentIndex_;
    if (index != kCurrentIndex) {
        newIndex = index;
    } else if (newIndex == kCurrentIndex) {
        newIndex = kFallbackIndex;
    }
    const std::string name = newIndex == kFallbackIndex ? std::string(kFallbackName) : presets_[newIndex];

    // The record is found before anything changes: without one (no built-in presets at all) the live
    // preset stays and the engine is let go.
    const PresetSettings* record = preset;
    // The caller's record wins, then the one stored under the name, then the one stored under the
    // fallback name.
    if (!record) {
        record = PresetStore.FindPreset(name.c_str());
    }
    if (!record) {
        record = PresetStore.FindPreset(kFallbackName);
    }
    if (!record) {
        RenderPauseEnd();
        busy_ = 0;
        return;
    }
    currentIndex_ = newIndex;

    // Copies first: the caller may hand in the live records themselves.
    const PresetSettings settings = *record;
    const PresetOptions newOptions = options ? *options : GetPresetOptions(name);
    // The outgoing copy must be taken before CurrentPreset is overwritten, since CreateEffects
    // points the outgoing effects at PreviousPreset.
    PreviousPreset = CurrentPreset;
    PreviousPresetOptions = CurrentPresetOptions;
    AssignKeyedPart(CurrentPreset, settings);
    CurrentPresetOptions = newOptions;

    host.SetCurrentImageGroup(name);
    if (host.PurgeImageTextures() == 0) {
        LoadPresetTextures();
    }

    if (CreateEffects(CurrentPreset.strEqualizer, &CurrentPreset, &CurrentPresetOptions) == 0) {
        // The output is rebuilt from scratch; its re-application ends the render pause.
        busy_ = 0;
        // busy_ has to be clear by now: the rebuild applies the preset again, and ApplyPreset
        // would refuse it.
        host.ReapplyOutputMode();
        SelectInput();
        return;
    }

    // The first preset has no outgoing effect on screen 0, so it appears without a cross-fade.
    if (PreviousEffect[0]) {
        CrossFadeStartTime = static_cast<float>(TransitionTimer.Elapsed());
        CrossFadeActive.store(1);
    }
    std::atomic_ref<int> osdCode(CurrentPreset.OsdCode);
    // The texture-memory text outlives a preset change.
    if (osdCode.load() != kOsdTextureMemory) {
        osdCode.store(0);
        host.KillOsdTimer();
    }
    const EffectTraits& traits = EffectTraitsOf(CurrentPreset.strEqualizer);
    // Response handles need at least two shapes as well as an effect that supports them.
    if (CurrentPreset.nShapeCnt > 1 && traits.responseHandles) {
        FrequencyHandlesFlag.store(1);
    } else {
        FrequencyHandlesFlag.store(0);
        host.HideFrequencyTip();
    }
    // Both fields are filled in before GetCaps and PresetApplied, which receive this preset.
    CurrentPreset.fTransitionTime = host.TransitionDelay();
    CurrentPreset.presetIndex = currentIndex_;
    if (CurrentEffect[0]) {
        CurrentEffect[0]->GetCaps(&EffectControls, &CurrentPreset);
    }
    if (host.ShownListType() == 2 && traits.leavesShapeList) {
        host.ShowPresetList();
    }
    EffectControls.entries[kEnablePresetApplied] = 1;
    host.PresetApplied(&EffectControls, &CurrentPreset);
    if (Compositor) {
        // A handle index from the outgoing preset must not carry over to the new one.
        Compositor->LastDraggedHandle.store(-1);
    }
    // Also when the caller took the pause: the output switches hand its end over to this.
    RenderPauseEnd();
    busy_ = 0;
    // Runs after the pause has ended and busy_ is clear, so the change of input happens outside
    // both.
    SelectInput();
}

// Works screen by screen, so when screen 1 fails, screen 0 already has its new effect. ApplyPreset
// answers a 0 with a full rebuild of the output.
int CPresetSequence::CreateEffects(const std::string& effectName, PresetData* preset,
                                   PresetOptions* options) {
    for (unsigned i = 0; i < OutputCount && i < 2; ++i) {
        const int screen = static_cast<int>(i);
        CVisualEffect* instance = GetEffectInstance(effectName, screen);
        if (instance && instance == CurrentEffect[i]) {
            // The alternation fell out of step (an unknown name flipped it): take the other
            // instance, so the outgoing and the incoming effect stay two objects.
            instance = GetEffectInstance(effectName, screen);
        }
        // A screen without an instance, as for an unknown effect name, keeps the effect it has,
        // and this does not count as a failure.
        if (!instance) {
            continue;
        }
        instance->SetPreset(preset);
        instance->SetOptions(options);
        instance->Screen = screen;
        instance->SetScreenMetrics(ScreenViewWidth[i], ScreenViewHeight[i], ScreenTargetWidth[i],
                                   ScreenTargetHeight[i]);
        // Only one outgoing effect is kept per screen, so an older one gives up its resources
        // first. When it is the very instance about to be used again, it is left for
        // CreateResources below.
        if (PreviousEffect[i] && PreviousEffect[i] != instance) {
            PreviousEffect[i]->ReleaseResources();
            PreviousEffect[i] = nullptr;
        }
        if (!instance->CreateResources(ScreenDevices[i].GetDevice())) {
            return 0;
        }
        // Reached only once the resources exist, so a failure leaves CurrentEffect on the old
        // instance.
        PreviousEffect[i] = CurrentEffect[i];
        CurrentEffect[i] = instance;
        // CurrentPreset already holds the incoming preset, so the outgoing effect is pointed at
        // the saved copy to go on drawing its own settings during the cross-fade.
        if (PreviousEffect[i]) {
            PreviousEffect[i]->SetPreset(&PreviousPreset);
            PreviousEffect[i]->SetOptions(&PreviousPresetOptions);
        }
    }
    return 1;
}
