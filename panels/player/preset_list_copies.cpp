// Pasted copies of presets: each copy is a new item behind the built-in places with its own name,
// its own images in the image library, and its own stored preset and options. Copies are not files:
// they last until the program ends unless the user saves them under a file name.
#include <algorithm>
#include <string>

#include "panels/player/preset_list_wnd.h"
#include "presets/files/preset_files_host.h"
#include "presets/library/preset_image_library.h"
#include "presets/record/preset_options.h"
#include "presets/store/preset_store.h"

int UIPresetListWnd::PasteCopies(int position) {
    const int insertion = std::min(std::max(position, kBuiltInCount - 1), GetCount() - 1);
    if (selection.count(position) != 0) {
        previousSelection = selection;
        ClearSelection();
    }
    const int hovered = hover;
    ClearHover();
    CPresetImageLibrary* library = PresetFilesHost().ImageLibrary();
    YUIListPairs added;
    int at = insertion + 1;
    for (const auto& [copiedPosition, copiedIndex] : history.pending) {
        const YUIListItem copied = GetItem(copiedIndex);
        if (copied.name.empty()) {
            continue;
        }
        const std::string name = library ? library->DuplicateGroup(copied.name) : copied.name;
        if (copiedIndex < kBuiltInCount) {
            // The copy stands behind the built-in places, where cells show their normal look: a
            // built-in preset's copy shows its highlighted picture there.
            if (auto* sheet = dynamic_cast<SheetPieceProvider*>(copied.provider)) {
                sheet->pieces[0] = sheet->pieces[1];
            }
        }
        AddItem(copied.provider, name, copied.secondText, FALSE, FALSE);
        const int index = static_cast<int>(items.size()) - 1;
        for (int q = GetCount() - 1; q > at; --q) {
            cellMap[q] = cellMap[q - 1];
        }
        cellMap[at] = index;
        if (const PresetData* stored = PresetStore.FindPreset(copied.name.c_str())) {
            const PresetData preset = *stored;
            PresetStore.PutPreset(name, preset);
        }
        PutPresetOptions(name, GetPresetOptions(copied.name));
        added.emplace_back(at++, index);
    }
    if (!added.empty()) {
        history.PushAction(kListRemovePositions, added);
    }
    if (hovered >= 0) {
        SetHoverItem(hovered);
    }
    return added.empty() ? 0 : 1;
}
