// The program's preset state as a fresh process has it: the preset sequence (nothing to play, no
// current index), the live and the outgoing preset with their options, the preset store and the
// options of the stored presets. A test that reads or changes any of it holds a PresetState, which
// gives it that state and leaves it so behind it (the preset lists opened in the run have a holder of
// their own, opened_lists_state.h). Header only: for programs that link the engine.
#pragma once

#include <memory>

#include "engine/sequence/preset_sequence.h"
#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"
#include "presets/store/preset_store.h"

namespace testsupport {

// The sequence's Clear keeps the index applied last (the player clears and refills it on every list
// change and goes on from there), so a fresh sequence is a new object in the global's place.
inline void ResetPresetSequence() {
    std::destroy_at(&PresetSequence);
    std::construct_at(&PresetSequence);
}

inline void ResetPresetState() {
    ResetPresetSequence();
    CurrentPreset = PresetData();
    PreviousPreset = PresetData();
    CurrentPresetOptions = PresetOptions();
    PreviousPresetOptions = PresetOptions();
    PresetStore.FreeAll();
    PresetOptionsMap.clear();
}

class PresetState {
public:
    PresetState() { ResetPresetState(); }
    ~PresetState() { ResetPresetState(); }
    PresetState(const PresetState&) = delete;
    PresetState& operator=(const PresetState&) = delete;
};

} // namespace testsupport
