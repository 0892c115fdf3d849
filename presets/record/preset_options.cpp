/*
 * Keeps options blocks by preset name and, for a name without one, makes a default from the live
 * preset's image-shape flag.
 */
#include "presets/record/preset_options.h"

#include "presets/record/preset_record.h"

PresetOptions DefaultPresetOptions(int bImageShape) {
    PresetOptions o;
    o.nMainAxis = 5;
    o.nTotalShape = 100;
    o.nAxisInternal = 1;
    o.waveType = bImageShape != 0 ? -1 : 0;
    o.bSmoothOutline = 1;
    o.fFadeInTime = 0.1f;
    return o;
}

int PutPresetOptions(const std::string& name, PresetOptions options) {
    PresetOptionsMap.insert_or_assign(name, options);
    return 1;
}

PresetOptions GetPresetOptions(const std::string& name) {
    // Looked up with find, since operator[] would add an empty block for an unknown name.
    const auto it = PresetOptionsMap.find(name);
    if (it != PresetOptionsMap.end()) {
        return it->second;
    }
    return DefaultPresetOptions(CurrentPreset.bImageShape);
}
