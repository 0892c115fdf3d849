// Every preset the program knows, by name: the built-in presets parsed from "preset_config.ini" and
// the user's presets put in as files and lists are opened or saved. The store's settings text holds
// each preset in key form; the records are what that form carries. User-interface thread only.
#pragma once

#include "core/settings/ini_file.h"
#include "presets/record/preset_record.h"

#include <map>
#include <memory>
#include <string>

class CPresetStore : public CIniFile {
public:
    CPresetStore() = default;
    ~CPresetStore() override { FreeAll(); }

    // Deletes every record. Always 1.
    int FreeAll();
    // Loads the text (replacing the earlier one) and rebuilds the records from the presets its
    // "Base" section lists. 0 when the text cannot be split into lines (the records stay as they
    // were); a syntax error keeps what was read before it and still gives 1.
    int Parse(const char* text, unsigned size) override;
    int Read(const char* path) override;

    // The stored record, or null for a name never stored. It stays the store's and is replaced by
    // the next PutPreset of the same name.
    PresetData* FindPreset(const char* name);
    // Stores the preset in key form under the name and keeps the record read back from it (lists
    // cut at their counts, run-time members empty). 1 for a new name, 2 when it replaced one.
    int PutPreset(const std::string& name, const PresetData& preset);

    int WritePresetKeys(const char* section, const PresetSettings& preset);
    int ReadPresetKeys(const char* section, PresetSettings& preset);

    int GetPresetCount() const { return static_cast<int>(presets_.size()); }

private:
    // Rebuilds the records from the loaded text.
    void RebuildFromText();

    std::map<std::string, std::unique_ptr<PresetData>> presets_;
};

// The one store of the program, filled at start-up from the data package.
extern CPresetStore PresetStore;
