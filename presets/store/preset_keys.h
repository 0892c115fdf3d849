// The key form of a preset inside a settings text: the 51 keys of a preset section, written and read
// in one fixed order. The preset store keeps its presets in this form, and the built-in presets ship
// in it ("preset_config.ini").
#pragma once

#include "core/settings/ini_file.h"
#include "presets/record/preset_record.h"

#include <string>
#include <vector>

// Writes every key into the section, replacing keys already there. Lists are written up to their
// counts; enumerations as their words (an empty text for a value outside 1 to 4). Always 1.
int WritePresetKeys(CIniFile& text, const char* section, const PresetSettings& preset);
// Reads every key of the section into the record. A missing key leaves its field as it was; an
// enumeration without a known word reads 0; counts are held within the list slots. Always 1.
int ReadPresetKeys(CIniFile& text, const char* section, PresetSettings& preset);

// The section names the "Base" directory lists ("nValidCnt" keys "strValid[%d]" from 0), in order;
// a number without its key names nothing, and numbers at or above the count name nothing.
std::vector<std::string> ListedPresetSections(CIniFile& text);

// The words of eDelayMode and eFoFlow for the values 1 to 4; null for any other value.
const char* DelayModeWord(int value);
const char* FlowWord(int value);
