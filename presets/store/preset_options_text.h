// The options blocks of the built-in presets as "preset_extraConfig.ini" holds them: a "Base"
// directory of section names and one section of fifteen keys per preset. The player's start-up, the
// frame tool and the tests all read them here, so what is tested is what plays.
#pragma once

#include "core/settings/ini_file.h"
#include "presets/record/preset_options.h"

// The block of one section; a missing key reads 0 (not the default), "cFadeSize" keeps its low byte.
PresetOptions ReadPresetOptionsSection(CIniFile& text, const char* section);
// Puts the block of every section the "Base" directory lists into the options map under the
// section's name (the empty name for an entry that is no text, or a number below the count without
// one); the number of entries listed.
int PutPresetOptionsFromText(CIniFile& text);
