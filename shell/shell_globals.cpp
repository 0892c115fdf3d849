/*
 * Defines the shell's shared state with its values before start-up, and reads and writes the live
 * preset's on-screen text code.
 */
#include "shell/shell_globals.h"

#include "presets/record/preset_record.h"

std::string RootFolder;
std::string DataFolder;
std::string MusicFolder;
std::string SettingsFolder;

InfoSettingsRecord InfoSettings;

CIniFile ConfigStore;
CIniFile LayoutStore;
CIniFile ControlImageStore;
CIniFile PresetImageLayoutStore;
CIniFile PresetOptionsStore;

YImage ControlSkin;
YImage AddonSkin;
YImage PlayerSkin;
YImage StdSkin;
YImage PresetSkin;
YImage SoundControlSkin;

int NtFamilyFlag = 0;
std::atomic<int> StartupDone{0};
std::atomic<int> CurrentIsMidi{0};
int AspiPresent = -1;
int StartPageState = 0;
int RenderViewShown = 0;
CKLV* MainWindow = nullptr;

void SetOsdCode(int code) {
    // OsdCode is a plain int, so atomic_ref makes the access atomic; relaxed order says nothing
    // about other preset fields.
    std::atomic_ref<int>(CurrentPreset.OsdCode).store(code, std::memory_order_relaxed);
}

int GetOsdCode() {
    return std::atomic_ref<int>(CurrentPreset.OsdCode).load(std::memory_order_relaxed);
}
