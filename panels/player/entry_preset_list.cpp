// A play-list entry that came with a preset list brings its presets back when it is opened: the list
// is applied (its presets selected and playing, red frames on them), and the preset list draws the
// frames afresh. Any other entry takes the frames of the last applied list away.
#include "panels/player/player_bar.h"
#include "panels/player/set_frame.h"
#include "panels/player/set_play_list.h"
#include "presets/files/preset_list_registry.h"

void UIMainFrame::ApplyEntryPresetList() {
    const char* listPath = PlayList ? PlayList->activated.secondValue.AsString() : nullptr;
    if (!listPath || *listPath == '\0') {
        OpenedPresetLists.ClearActiveMarks();
        return;
    }
    OpenedPresetLists.ApplyPresetList(listPath);
    if (SetFrame) {
        SetFrame->PresetList.ReleaseCellCache();
        SetFrame->PresetList.Redraw();
    }
}
