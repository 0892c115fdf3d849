// Reading and writing section "Info" of "config.ini".
#pragma once

#include "core/settings/ini_file.h"
#include "shell/shell_globals.h"

// The three readings of a stored value: an integer (bool 0/1, float truncated, 0 beyond the int range,
// anything else 0), a float (int converted, bool 0.0/1.0, anything else 0.0) and a flag (bool as is,
// int 1 -> 1, else 0).
int InfoAsInt(CIniFile& store, const char* key);
// The integer reading of any section's key.
int StoreAsInt(CIniFile& store, const char* section, const char* key);
float InfoAsFloat(CIniFile& store, const char* key);
int InfoAsFlag(CIniFile& store, const char* key);

InfoSettingsRecord ReadInfoSettings(CIniFile& store);

// What the close writes into "Info" besides the position.
struct InfoSaveValues {
    int screenResolution = 0;
    float transitionDelay = 0.0f;
    int status = 0;
    float byTimeSeconds = 0.0f;
    float byVolume = 0.0f;
    int fft = 0;
    int frame = 0;
    int repeat = 0;
    int shuffle = 0;
    int lastSongNumber = -1;
};
void WriteInfoSettings(CIniFile& store, const InfoSaveValues& v);

// The stored window position: a window far off the screen (left below -207 or top below 0, as a
// minimised one is) keeps the position loaded at start or stored by the minimise button.
POINT StoredWindowPosition(const RECT& window, const InfoSettingsRecord& info);
