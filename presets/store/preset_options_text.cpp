#include "presets/store/preset_options_text.h"

#include "presets/store/preset_keys.h"

#include <string>

namespace {

int IntKey(CIniFile& text, const char* section, const char* key) {
    int value = 0;
    text.GetInt(section, key, value);
    return value;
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
    const std::vector<std::string> names = ListedPresetSections(text);
    for (const std::string& name : names) {
        PutPresetOptions(name, ReadPresetOptionsSection(text, name.c_str()));
    }
    return static_cast<int>(names.size());
}
