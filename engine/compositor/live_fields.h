// Copies of the live preset's single values, read as the panels write them (each a relaxed atomic).
#pragma once

#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"

// The preset values the on-screen texts show; every other field keeps its default.
PresetData TextFields(const PresetData& live);
// The option values the on-screen texts show.
PresetOptions OptionFields(const PresetOptions& live);
