#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"

PresetData CurrentPreset;
PresetData PreviousPreset;
PresetOptions CurrentPresetOptions;
PresetOptions PreviousPresetOptions;
PresetOptionsMapType PresetOptionsMap;
