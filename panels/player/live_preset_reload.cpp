/*
 * Brings textures and effects in line with an edited live preset, working on the global current
 * and previous presets. KeepOutgoingPreset must run before the edit, or the outgoing copy would
 * already hold the new lists; RecreateLiveEffects follows the edit.
 */
#include "panels/player/live_preset_reload.h"

#include "engine/compositor/screen_compositor.h"
#include "engine/effects/effect_globals.h"
#include "engine/engine_globals.h"
#include "engine/outputs/output_globals.h"
#include "engine/sequence/preset_sequence.h"
#include "engine/sequence/sequence_host.h"
#include "presets/library/preset_image_library.h"
#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"

namespace {

// Keeps a preset's count within its list slots: -3 gives 0, so nothing is loaded.
int Clamped(int count) {
    return count < 0 ? 0 : (count > kPresetListSlots ? kPresetListSlots : count);
}

void LoadTextures(LiveTextures textures) {
    // The outgoing preset's files are loaded too, since a cross-fade still shows them.
    for (const PresetData* preset : {&CurrentPreset, &PreviousPreset}) {
        if (textures == LiveTextures::Shapes) {
            for (int j = 0; j < Clamped(preset->nShapeCnt); ++j) {
                LoadLiveTexture(preset->aStrShape[static_cast<std::size_t>(j)], textures);
            }
        } else {
            for (int j = 0; j < Clamped(preset->nBgCnt); ++j) {
                LoadLiveTexture(preset->aStrBg[static_cast<std::size_t>(j)], textures);
            }
        }
    }
}

} // namespace

void LoadLiveTexture(const std::string& file, LiveTextures kind) {
    CSequenceHost& host = SequenceHost();
    const bool shape = kind == LiveTextures::Shapes;
    // Textures are made per device, for the first two outputs at most.
    for (unsigned i = 0; i < OutputCount && i < 2; ++i) {
        host.LoadImageTexture(
            {file, static_cast<int>(i), ScreenDevices[i].GetDevice(),
             static_cast<unsigned long>(shape ? kShapeTextureFilter : kBackgroundTextureFilter),
             shape ? static_cast<unsigned>(-1) : static_cast<unsigned>(kBackgroundTextureLevels), false});
    }
}

void KeepOutgoingPreset() {
    PreviousPreset = CurrentPreset;
    PreviousPresetOptions = CurrentPresetOptions;
}

int RecreateLiveEffects(LiveTextures textures, bool crossFade) {
    CSequenceHost& host = SequenceHost();
    // The purge stands first in the condition so that it runs even for LiveTextures::None. A
    // result of 0 means it did not remake the textures.
    if (host.PurgeImageTextures() == 0 && textures != LiveTextures::None) {
        LoadTextures(textures);
    }
    // On failure this returns before the fade is touched.
    if (PresetSequence.CreateEffects(CurrentPreset.strEqualizer, &CurrentPreset, &CurrentPresetOptions) ==
        0) {
        host.ReapplyOutputMode();
        return 0;
    }
    // Without an outgoing effect on screen 0 there is nothing to fade from. The start time is set
    // before the flag, so that whoever sees the fade active finds its time in place.
    if (crossFade && PreviousEffect[0]) {
        CrossFadeStartTime = static_cast<float>(TransitionTimer.Elapsed());
        CrossFadeActive.store(1);
    }
    return 1;
}
