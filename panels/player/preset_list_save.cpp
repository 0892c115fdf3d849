// Saving from the preset list: "Save" writes the live preset back where it came from, its own preset
// file or the preset list it belongs to; "Save As (Add Preset)" writes it to a new file that joins
// the list.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/render_pause.h"
#include "engine/sequence/preset_sequence.h"
#include "panels/player/preset_list_wnd.h"
#include "platform/base/paths.h"
#include "presets/files/preset_entry.h"
#include "presets/files/preset_file.h"
#include "presets/files/preset_files_host.h"
#include "presets/files/preset_list_registry.h"
#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"
#include "presets/store/preset_store.h"
#include "shell/command_line.h"

int UIPresetListWnd::SavePreset() {
    const int index = PresetSequence.CurrentIndex();
    // The preset the sequence applied, wherever it stands now: the item at its old place may be
    // another one since.
    const std::string name = AppliedName(index);
    if (index < 0 || name.empty()) {
        return 0;
    }
    const CRenderPause pause("preset save");
    PresetStore.PutPreset(name, CurrentPreset);
    PutPresetOptions(name, CurrentPresetOptions);

    PresetListEntry list;
    if (OpenedPresetLists.FindListOfPreset(name, list)) {
        std::vector<int> positions;
        for (int p = 0; p < GetCount(); ++p) {
            const std::string member = GetItemName(p);
            if (std::find(list.members.begin(), list.members.end(), member) != list.members.end()) {
                positions.push_back(p);
            }
        }
        // The list stays the one for its own song, whatever the play list plays now.
        const std::string song = RecordText(list.header.musicFile);
        const int written = presetFile_->ExportPresetList(
            list.name.c_str(), positions, list.header.shapeInclude, list.header.bgInclude, song.c_str());
        CPresetFilesHost& host = PresetFilesHost();
        list.header.transitionDelay = host.TransitionDelay();
        list.header.autoPresetFlags = host.AutoPresetFlags();
        list.header.byTime = host.ByTimeValue();
        list.header.byMute = host.ByMuteValue();
        OpenedPresetLists.PutPresetList(list.name, list);
        return written;
    }
    const std::string extension = UpperExtension(name);
    if (extension != "PS" && extension != "KLV") {
        // A built-in preset or a pasted copy: the store holds the change until the program ends.
        return 1;
    }
    for (int p = 0; p < GetCount(); ++p) {
        if (GetItemName(p) == name) {
            return presetFile_->ResavePresetFile(name, p);
        }
    }
    return 0;
}

int UIPresetListWnd::SavePresetAs() {
    std::string path;
    if (presetFile_->SavePresetDialog(-1, path) == 1 && !path.empty()) {
        AddFile(path);
    }
    history.CommitPending(0);
    LastPage();
    return 1;
}
