// The preset lists opened in this run, by the path they were opened under: each with its header and
// the names its presets got in the preset list. Playing a song that carries a list applies it here:
// the list's presets are selected in the preset list (which starts them playing) and its saved
// transition and automatic-change settings come back. User-interface thread only; not saved.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "presets/files/preset_list_header.h"

struct PresetListEntry {
    std::string name;
    PresetListHeader header{};
    std::vector<std::string> members;
};

class PresetListRegistry {
public:
    PresetListRegistry() = default;
    virtual ~PresetListRegistry() = default;

    // Always 1.
    int PutPresetList(const std::string& name, const PresetListEntry& entry);
    // A copy; for an unknown name an entry named "NODATA" without members.
    PresetListEntry GetPresetList(const std::string& name) const;
    // Compared without regard to ASCII case.
    int HasList(const std::string& name) const;
    int IsListMember(const std::string& presetName) const;
    // The first list, in name order, with the preset among its members.
    int FindListOfPreset(const std::string& presetName, PresetListEntry& out) const;
    int RemoveList(const std::string& name);
    int Clear();
    int IsActiveMember(const std::string& presetName) const;
    int ClearActiveMarks();
    bool ApplyPresetList(const std::string& name);

    const std::map<std::string, PresetListEntry>& Lists() const { return lists_; }

private:
    std::map<std::string, PresetListEntry> lists_;
    std::set<std::string> active_;
};

// The presets at positions 0 to 19 of the preset list are the built-in ones: "Preset1" to
// "Preset20". Lists never select them.
constexpr int kBuiltInPresetItems = 20;
// Rows of the preset list shown on one page.
constexpr int kPresetsPerPage = 20;

extern PresetListRegistry OpenedPresetLists;
