// The file layout is asserted at compile time; included here so the library checks it.
#include "presets/record/preset_file_record.h"
#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"

PresetData CurrentPreset;
PresetData PreviousPreset;
PresetOptions CurrentPresetOptions;
PresetOptions PreviousPresetOptions;
PresetOptionsMapType PresetOptionsMap;
