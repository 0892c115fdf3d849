#include "presets/store/preset_options_text.h"

#include "presets/store/preset_keys.h"

#include <string>

namespace {

int IntKey(CIniFile& text, const char* section, const char* key) {
    int value = 0;
    text.GetInt(section, key, value);
    return value;
}

// The name a directory entry gives its block: its text, or the empty name where the value reads as
// anything else (a number, a truth value, a point), as the start-up has always taken it.
std::string BlockName(const std::string& entry) {
    PropValue value;
    CIniFile::ParseTypedValue(entry, value);
    return value.GetType() == PROP_STRING ? value.AsString() : std::string();
}

} // namespace

PresetOptions ReadPresetOptionsSection(CIniFile& text, const char* section) {
    PresetOptions o;
    o.bMainTone = IntKey(text, section, "bMainTone");
    o.nMainAxis = IntKey(text, section, "nMainAxis");
    o.nTotalShape = IntKey(text, section, "nTotalShape");
    o.nAxisInternal = IntKey(text, section, "nAxisInternal");
    o.bSameFreq = IntKey(text, section, "bSameFreq");
    o.freqMode = IntKey(text, section, "freqMode");
    o.color = IntKey(text, section, "color");
    o.colorPercent = IntKey(text, section, "colorPercent");
    o.bSizeFreeze = IntKey(text, section, "bSizeFreeze");
    o.waveType = IntKey(text, section, "waveType");
    o.bFillInside = IntKey(text, section, "bFillInside");
    o.bSmoothOutline = IntKey(text, section, "bSmoothOutline");
    text.GetFloat(section, "fFadeInTime", o.fFadeInTime);
    o.cFadeSize = static_cast<std::int8_t>(IntKey(text, section, "cFadeSize") & 0xFF);
    o.nSoundSource = IntKey(text, section, "nSoundSource");
    return o;
}

int PutPresetOptionsFromText(CIniFile& text) {
    int count = 0;
    text.GetInt("Base", "nValidCnt", count);
    const std::vector<std::string> entries = ListedPresetSections(text);
    // A number below the count without its key names no section: its block is the empty name's. Every
    // such number reads the same section, so one put stands for them all.
    if (static_cast<int>(entries.size()) < count) {
        PutPresetOptions("", ReadPresetOptionsSection(text, ""));
    }
    for (const std::string& entry : entries) {
        const std::string name = BlockName(entry);
        PutPresetOptions(name, ReadPresetOptionsSection(text, name.c_str()));
    }
    return static_cast<int>(entries.size());
}
