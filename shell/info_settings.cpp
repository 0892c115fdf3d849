/*
 * Reads and writes program settings in an ini store, most of them in one fixed section. The float
 * and flag readers choose the conversion by the type the stored value has, so an entry of another
 * type still yields a number by fixed rules. ReadInfoSettings gathers a record and
 * WriteInfoSettings stores a separate set of values; their key lists overlap but aren't the same.
 */
#include "shell/info_settings.h"

namespace {
constexpr const char* kInfo = "Info";
} // namespace

int InfoAsInt(CIniFile& store, const char* key) {
    return StoreAsInt(store, kInfo, key);
}

int StoreAsInt(CIniFile& store, const char* section, const char* key) {
    // The value's own int reading: a hand-edited float beyond the int range has none and reads 0,
    // where a plain cast would be undefined.
    return store.GetEntry(section, key).AsInt();
}

float InfoAsFloat(CIniFile& store, const char* key) {
    const PropValue v = store.GetEntry(kInfo, key);
    // An entry held as the int 2 gives 2.0; a type outside these three gives 0.
    switch (v.GetType()) {
    case PROP_BOOL:
        return v.AsBool() ? 1.0f : 0.0f;
    case PROP_INT:
        return static_cast<float>(v.AsInt());
    case PROP_FLOAT:
        return v.AsFloat();
    default:
        return 0.0f;
    }
}

int InfoAsFlag(CIniFile& store, const char* key) {
    const PropValue v = store.GetEntry(kInfo, key);
    switch (v.GetType()) {
    case PROP_BOOL:
        return v.AsBool() ? 1 : 0;
    case PROP_INT:
        // Only 1 counts as set: an int 2 gives 0, and so does a float 1.0.
        return v.AsInt() == 1 ? 1 : 0;
    default:
        return 0;
    }
}

InfoSettingsRecord ReadInfoSettings(CIniFile& store) {
    InfoSettingsRecord r;
    r.ScreenResolution = InfoAsInt(store, "ScreenResolution");
    r.TransitionDelay = InfoAsFloat(store, "TransitionDelay");
    r.Status = InfoAsInt(store, "Status");
    r.Time = InfoAsInt(store, "Time");
    r.Mute = InfoAsInt(store, "Mute");
    r.FFT = InfoAsInt(store, "FFT");
    r.Frame = InfoAsInt(store, "Frame");
    r.Repeat = InfoAsInt(store, "Repeat");
    r.SFL = InfoAsFlag(store, "SFL");
    r.PositionX = InfoAsInt(store, "PositionX");
    r.PositionY = InfoAsInt(store, "PositionY");
    return r;
}

// FirstStart and LastSongNumber are written here but not loaded by ReadInfoSettings, which in turn
// loads PositionX and PositionY that aren't written here.
void WriteInfoSettings(CIniFile& store, const InfoSaveValues& v) {
    store.SetInt(kInfo, "FirstStart", 0);
    store.SetInt(kInfo, "ScreenResolution", v.screenResolution);
    store.SetFloat(kInfo, "TransitionDelay", v.transitionDelay);
    store.SetInt(kInfo, "Status", v.status);
    store.SetInt(kInfo, "Time", static_cast<int>(v.byTimeSeconds));
    store.SetInt(kInfo, "Mute", static_cast<int>(v.byVolume));
    store.SetInt(kInfo, "FFT", v.fft);
    store.SetInt(kInfo, "Frame", v.frame);
    store.SetInt(kInfo, "Repeat", v.repeat);
    store.SetInt(kInfo, "SFL", v.shuffle);
    store.SetInt(kInfo, "LastSongNumber", v.lastSongNumber);
}

POINT StoredWindowPosition(const RECT& window, const InfoSettingsRecord& info) {
    // One edge out of range replaces both coordinates: left -208 with top 50 gives the stored
    // position, while left -207 with top 0 is kept.
    if (window.left < -207 || window.top < 0) {
        return {info.PositionX, info.PositionY};
    }
    return {window.left, window.top};
}
