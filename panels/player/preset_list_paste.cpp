// Pasting copies of presets into the preset list: each copy is a stored preset of its own under a
// new name, with its own group of images, placed behind the paste position (never among the
// built-in presets) and undone as one step.
#include <algorithm>

#include "panels/player/preset_list_wnd.h"
#include "presets/library/preset_image_library.h"
#include "presets/record/preset_options.h"
#include "presets/store/preset_store.h"
#include "widgets/cell_providers.h"

int UIPresetListWnd::PasteCopies(int position) {
    const YUIListPairs copied = history.pending;
    // Copies of items no longer in the list are left out.
    YUIListPairs sources;
    for (const auto& [from, index] : copied) {
        if (index >= 0 && index < static_cast<int>(items.size())) {
            sources.emplace_back(from, index);
        }
    }
    if (sources.empty()) {
        return 0;
    }
    const int insertAt = std::min(std::max(position, kBuiltInCount - 1), GetCount() - 1) + 1;
    if (selection.count(position)) {
        previousSelection = selection;
        ClearSelection();
    }
    ClearHoverItem(hover, FALSE);
    hover = -1;
    YUIListPairs added;
    std::vector<int> newIndices;
    for (const auto& [from, index] : sources) {
        const YUIListItem original = items[static_cast<std::size_t>(index)];
        const std::string name =
            PresetImages ? PresetImages->DuplicateGroup(original.name) : original.name + "(2)";
        // A built-in preset's copy stands past the built-in places: it shows the highlighted look.
        if (index < kBuiltInCount) {
            if (auto* pieces = dynamic_cast<SheetPieceProvider*>(original.provider)) {
                pieces->pieces[0] = pieces->pieces[1];
            }
        }
        items.push_back(YUIListItem{original.provider, 0, name, original.secondText});
        newIndices.push_back(static_cast<int>(items.size()) - 1);
        if (const PresetData* stored = PresetStore.FindPreset(original.name.c_str())) {
            const PresetData preset = *stored;
            PresetStore.PutPreset(name, preset);
        }
        PutPresetOptions(name, GetPresetOptions(original.name));
    }
    // The cells from the insertion point move back by the number of copies.
    std::map<int, int> rebuilt;
    const int copies = static_cast<int>(newIndices.size());
    for (const auto& [p, index] : cellMap) {
        rebuilt[p < insertAt ? p : p + copies] = index;
    }
    for (int i = 0; i < copies; ++i) {
        rebuilt[insertAt + i] = newIndices[static_cast<std::size_t>(i)];
        added.emplace_back(insertAt + i, newIndices[static_cast<std::size_t>(i)]);
    }
    cellMap = std::move(rebuilt);
    history.PushAction(kListRemovePositions, added);
    return 1;
}
