// Parses arbitrary bytes as a preset settings text and puts every preset read back into the store,
// so counts, list entries and value forms from outside text meet the record's fixed slots.
#include "presets/store/preset_keys.h"
#include "presets/store/preset_options_text.h"
#include "presets/store/preset_store.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CPresetStore store;
    const char* text = reinterpret_cast<const char*>(data);
    if (store.Parse(text, static_cast<unsigned>(size)) == 0) {
        return 0;
    }
    int put = 0;
    for (const std::string& name : ListedPresetSections(store)) {
        const PresetData* preset = store.FindPreset(name.c_str());
        if (preset == nullptr || preset->nShapeCnt < 0 || preset->nShapeCnt > kPresetListSlots) {
            std::abort();
        }
        // A put rewrites every key of the preset; two show its rules, more only slow the run.
        if (put++ < 2 && store.PutPreset(name, *preset) != 2) {
            std::abort();
        }
    }
    // The same text as an options text, read as the player's start-up reads its options blocks; the
    // map is emptied so that no run sees another's blocks.
    PutPresetOptionsFromText(store);
    PresetOptionsMap.clear();
    return 0;
}
