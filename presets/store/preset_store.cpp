/*
 * Holds each preset as keys in the inherited settings text and as a record in a map. Loading
 * replaces the text first and rebuilds the map only if that worked; putting a preset writes its
 * keys and reads a new record back, which therefore has just what the key form carries.
 */
#include "presets/store/preset_store.h"

#include "presets/store/preset_keys.h"

#include <string>

CPresetStore PresetStore;

int CPresetStore::FreeAll() {
    presets_.clear();
    return 1;
}

void CPresetStore::RebuildFromText() {
    FreeAll();
    for (const std::string& name : ListedPresetSections(*this)) {
        auto record = std::make_unique<PresetData>();
        record->presetName = name;
        ReadPresetKeys(name.c_str(), *record);
        presets_.insert_or_assign(name, std::move(record));
    }
}

int CPresetStore::Parse(const char* text, unsigned size) {
    if (LoadFromMemory(text, size, 0) == 0) {
        return 0;
    }
    RebuildFromText();
    return 1;
}

int CPresetStore::Read(const char* path) {
    if (Load(path, 0) == 0) {
        return 0;
    }
    RebuildFromText();
    return 1;
}

PresetData* CPresetStore::FindPreset(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    const auto it = presets_.find(name);
    return it == presets_.end() ? nullptr : it->second.get();
}

int CPresetStore::PutPreset(const std::string& name, const PresetData& preset) {
    // Written before the old record goes: the preset handed in may be that very record.
    WritePresetKeys(name.c_str(), preset);
    auto fresh = std::make_unique<PresetData>();
    ReadPresetKeys(name.c_str(), *fresh);
    // operator[] adds a null slot for a new name, so a null pointer here tells a new preset from a
    // replaced one.
    auto& slot = presets_[name];
    const int result = slot ? 2 : 1;
    slot = std::move(fresh);
    return result;
}

int CPresetStore::WritePresetKeys(const char* section, const PresetSettings& preset) {
    // Without the leading :: the lookup would stop at this member and not reach the free function.
    return ::WritePresetKeys(*this, section, preset);
}

int CPresetStore::ReadPresetKeys(const char* section, PresetSettings& preset) {
    return ::ReadPresetKeys(*this, section, preset);
}
