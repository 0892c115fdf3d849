/*
 * Keeps the preset lists opened so far and puts one of them to use on request. An import stores
 * each list with its header and the item names of its members, and the lookups search those names.
 * ApplyPresetList matches the names against the rows of the preset list, selects them, passes the
 * saved settings to the host and starts at the first match. The matched names are kept apart in
 * `active_`, which marks the members of the list applied last until they are cleared or another
 * list is applied.
 */
#include "presets/files/preset_list_registry.h"

#include <algorithm>

#include "presets/files/preset_file.h"
#include "presets/files/preset_files_host.h"
#include "presets/record/preset_record.h"

PresetListRegistry OpenedPresetLists;

namespace {

bool HasMember(const PresetListEntry& entry, const std::string& name) {
    return std::find(entry.members.begin(), entry.members.end(), name) != entry.members.end();
}

} // namespace

// A list already stored under the same name is replaced.
int PresetListRegistry::PutPresetList(const std::string& name, const PresetListEntry& entry) {
    lists_[name] = entry;
    return 1;
}

// Returns a copy. An unknown name gives an entry named "NODATA", which callers must test for.
PresetListEntry PresetListRegistry::GetPresetList(const std::string& name) const {
    const auto it = lists_.find(name);
    if (it == lists_.end()) {
        PresetListEntry none;
        none.name = "NODATA";
        return none;
    }
    return it->second;
}

// Ignores ASCII case, so "mix.psl" finds "MIX.PSL", whereas GetPresetList and RemoveList need the
// exact name.
int PresetListRegistry::HasList(const std::string& name) const {
    const std::string wanted = UpperAscii(name);
    for (const auto& [key, entry] : lists_) {
        if (UpperAscii(entry.name) == wanted) {
            return 1;
        }
    }
    return 0;
}

int PresetListRegistry::IsListMember(const std::string& presetName) const {
    for (const auto& [key, entry] : lists_) {
        if (HasMember(entry, presetName)) {
            return 1;
        }
    }
    return 0;
}

// Gives the first list that has the member; `out` is unchanged when the result is 0.
int PresetListRegistry::FindListOfPreset(const std::string& presetName, PresetListEntry& out) const {
    for (const auto& [key, entry] : lists_) {
        if (HasMember(entry, presetName)) {
            out = entry;
            return 1;
        }
    }
    return 0;
}

int PresetListRegistry::RemoveList(const std::string& name) {
    lists_.erase(name);
    return 1;
}

int PresetListRegistry::Clear() {
    lists_.clear();
    return 1;
}

int PresetListRegistry::IsActiveMember(const std::string& presetName) const {
    return active_.count(presetName) ? 1 : 0;
}

int PresetListRegistry::ClearActiveMarks() {
    // Without marks no cell changes, which saves remaking the pictures.
    if (active_.empty()) {
        return 1;
    }
    active_.clear();
    CPresetFilesHost& host = PresetFilesHost();
    host.ReleasePresetCellCache();
    host.RedrawPresetList();
    return 1;
}

bool PresetListRegistry::ApplyPresetList(const std::string& name) {
    // Cleared before the lookup, so an unknown list also ends the marks of the previous one.
    active_.clear();
    const PresetListEntry entry = GetPresetList(name);
    if (entry.name == "NODATA") {
        return false;
    }
    CPresetFilesHost& host = PresetFilesHost();
    std::set<std::string> found;
    int matches = 0;
    int first = -1;
    const int rows = host.PresetItemCount();
    for (const std::string& member : entry.members) {
        for (int row = 0; row < rows; ++row) {
            // Built-in presets never match, even under the same name.
            if (host.PresetIndexAt(row) < kBuiltInPresetItems || host.PresetItemName(row) != member) {
                continue;
            }
            // The old selection goes only once a member is found; a list without matches leaves it
            // alone.
            if (first == -1) {
                host.ClearPresetSelection();
            }
            host.SelectPresetRow(row);
            found.insert(member);
            ++matches;
            if (first == -1) {
                // This is the row of the first member found in list order, not the topmost row:
                // with members at rows 30 and 12, in that order, it is 30.
                first = row;
            }
        }
    }
    if (first != -1) {
        const float delay = entry.header.transitionDelay;
        CurrentPreset.fTransitionTime = delay;
        host.SetTransitionSlider(delay);
        host.SetTransitionDelay(delay);
        // The automatic change needs at least two presets to move between.
        if (matches > 1) {
            host.SetByTimeSlider(entry.header.byTime);
            host.SetByMuteSlider(entry.header.byMute);
            host.SetSavedAutoPresetFlags(entry.header.autoPresetFlags);
            host.EnableAutoPreset(1);
        }
        host.ReleasePresetCellCache();
        host.ShowPresetPage(first / kPresetsPerPage);
        host.ApplyPresetSelection(first);
    }
    // Set last, so IsActiveMember answers 0 during the host calls above. The result is true even
    // when no member was found.
    active_ = std::move(found);
    return true;
}
