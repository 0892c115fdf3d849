/*
 * Ties a list of shape pictures to the current preset, which holds a pool of files (aStrShapeBox)
 * and the active shapes chosen from it (aStrShape). ApplyShapes carries the selection into the
 * preset and rebuilds the running effects, while FillFromPreset goes the other way and rebuilds
 * cells and selection from the preset. Adding files and stepping through the history change the
 * pool. A position in the list and an index in the pool are different numbers, and IndexAt turns
 * the first into the second. Entries below kBuiltInCount are built in and stay in front.
 */
#include "panels/player/shape_list_wnd.h"

#include <algorithm>
#include <atomic>

#include "engine/effects/effect_traits.h"
#include "engine/osd/osd_globals.h"
#include "engine/render_pause.h"
#include "engine/sequence/sequence_host.h"
#include "panels/player/live_preset_reload.h"
#include "presets/library/preset_image_library.h"
#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"
#include "resources/player/player_ids.h"

namespace {

// Single values the engine reads every frame, written while it runs.
void Store(int& value, int v) {
    // Covers one value only. Changes to the arrays of names need a CRenderPause instead.
    std::atomic_ref<int>(value).store(v);
}

} // namespace

void UIShapeListWnd::ApplyShapes(int) {
    // Remembered before the flag is set below, because the rebuild further down needs to know
    // whether image shapes were off until now.
    const bool switchedOn = CurrentPreset.bImageShape != 1;
    if (switchedOn) {
        std::atomic_ref<std::int32_t>(CurrentPresetOptions.waveType).store(-1);
        Store(CurrentPreset.bImageShape, 1);
        if (hooks.waveButtonsNormal) {
            hooks.waveButtonsNormal();
        }
    }
    std::vector<int> chosen;
    bool userShape = false;
    for (int position : selection) {
        const int index = IndexAt(position);
        // The index is used on aStrShapeBox below, so positions without a valid pool entry are
        // left out here.
        if (index < 0 || index >= kPresetListSlots) {
            continue;
        }
        chosen.push_back(index);
        userShape = userShape || position >= kBuiltInCount || index >= kBuiltInCount;
    }
    if (hooks.deleteEnabled) {
        hooks.deleteEnabled(userShape ? 1 : 0);
    }
    // With nothing usable selected, the preset keeps the shapes it has; the Delete state has
    // already been reported.
    if (chosen.empty()) {
        return;
    }
    const std::size_t count = std::min<std::size_t>(chosen.size(), kPresetListSlots);
    {
        // Holds rendering for the whole block, so no frame sees new names with an old count.
        // KeepOutgoingPreset comes first, while the old names are still there.
        const CRenderPause pause("shape list");
        KeepOutgoingPreset();
        for (std::size_t i = 0; i < count; ++i) {
            CurrentPreset.aStrShape[i] = CurrentPreset.aStrShapeBox[static_cast<std::size_t>(chosen[i])];
        }
        CurrentPreset.nShapeCnt = static_cast<int>(count);
        // An index left from a longer choice, such as 4, would lie outside a new choice of 2.
        CurrentPreset.nShapeIndex = 0;
        // The first image shapes of a preset replace its outlines at once; a change of images fades.
        RecreateLiveEffects(LiveTextures::Shapes, !switchedOn);
    }

    // Three chosen shapes give 1 and animate; a single one gives 0 and also hides the frequency
    // tip.
    const int animate = count > 1 ? 1 : 0;
    Store(CurrentPreset.bAnimateShape, animate);
    if (hooks.animationGroups) {
        hooks.animationGroups(animate);
    }
    FrequencyHandlesFlag.store(animate);
    if (!animate) {
        SequenceHost().HideFrequencyTip();
    }
    if (hooks.effectGroup) {
        hooks.effectGroup(EffectTraitsOf(CurrentPreset.strEqualizer).scaleOut);
    }
}

// Goes back to the first shape and applies it, so the preset is not left pointing at a shape that
// has just been deleted.
int UIShapeListWnd::ResetSelection() {
    ClearSelection();
    SelectItem(0, TRUE, 0);
    ApplyShapes(0);
    if (hooks.deleteEnabled) {
        hooks.deleteEnabled(0);
    }
    return 1;
}

int UIShapeListWnd::FillFromPreset() {
    RemoveAllItems();
    ReleaseCellCache();
    // Keeps a count from the preset within the array: -1 becomes 0, and one that is too large
    // becomes kPresetListSlots.
    const int pool = std::clamp(CurrentPreset.nShapeBoxCnt, 0, kPresetListSlots);
    for (int i = 0; i < pool; ++i) {
        const std::string& file = CurrentPreset.aStrShapeBox[static_cast<std::size_t>(i)];
        AppendCell(std::make_unique<LibraryPreviewProvider>(file), file, FALSE, FALSE);
    }
    int first = -1;
    if (CurrentPreset.bImageShape == 1) {
        const int active = std::clamp(CurrentPreset.nShapeCnt, 0, kPresetListSlots);
        int next = 0;
        // Walks the pool once and moves on in the active names only at a match. With a pool of A,
        // B, C, D and active B, D it selects 1 and 3, and `first` is 1. The active names have to
        // be in pool order for this.
        for (int i = 0; i < pool && next < active; ++i) {
            if (CurrentPreset.aStrShapeBox[static_cast<std::size_t>(i)] ==
                CurrentPreset.aStrShape[static_cast<std::size_t>(next)]) {
                SelectItem(i, FALSE, 1);
                first = first < 0 ? i : first;
                ++next;
            }
        }
    }
    ShowPageOf(first);
    return 1;
}

int UIShapeListWnd::DeleteSelected() {
    if (selection.empty()) {
        return 0;
    }
    UIListWnd::DeleteSelected();
    return ResetSelection();
}

void UIShapeListWnd::RecordSelection() {
    YUIListPairs pairs;
    for (int position : selection) {
        const int index = IndexAt(position);
        // Built-in shapes are left out of the history, and so is a position whose index is
        // negative.
        if (index >= kBuiltInCount) {
            pairs.emplace_back(position, index);
        }
    }
    history.SetPending(1, pairs);
}

void UIShapeListWnd::MoveSelectedItems() {
    // Nothing goes in front of the built-in shapes.
    pressPosition = std::max(pressPosition, static_cast<int>(kBuiltInCount));
    YUIListWnd::MoveSelectedItems();
}

int UIShapeListWnd::InsertItem(const std::string& name) {
    return AppendToPool(name, CurrentPreset.aStrShapeBox, CurrentPreset.nShapeBoxCnt);
}

int UIShapeListWnd::AddFile(const std::string& path) {
    // A full pool refuses the file with 0 before the base class does any work.
    return CurrentPreset.nShapeBoxCnt >= kPresetListSlots ? 0 : UIListWnd::AddFile(path);
}

int UIShapeListWnd::OpenFiles() {
    return OpenFilesUnlessFull(CurrentPreset.nShapeBoxCnt, kLimitMessage);
}

int UIShapeListWnd::OnImageAdded(const std::string& path) {
    // Rendering waits while the new picture joins the live shape textures.
    const CRenderPause pause("shape image added");
    LoadLiveTexture(path, LiveTextures::Shapes);
    return 0;
}

std::map<UINT, bool> UIShapeListWnd::MenuStates() const {
    std::map<UINT, bool> states = UIListWnd::MenuStates();
    // One user shape in the selection is enough to offer Cut and Delete; an empty selection turns
    // both off.
    const bool userShape = std::any_of(selection.begin(), selection.end(),
                                       [this](int p) { return IndexAt(p) >= kBuiltInCount; });
    states[res::kCmdCut] = userShape;
    states[res::kCmdDelete] = userShape;
    return states;
}

void UIShapeListWnd::OnStepApplied(bool undone, int kind, const YUIListPairs& pairs) {
    // Replays an undo or redo step on the pool's names and count, so the preset follows the list.
    FollowPool(undone, kind, pairs, CurrentPreset.aStrShapeBox, CurrentPreset.nShapeBoxCnt);
}
