// The shell's long-lived state: folders, the settings and skin stores, the "Info" record and the
// flags the rest of the player reads. All of it belongs to the user-interface thread unless a line
// says otherwise.
#pragma once

#include <atomic>
#include <string>

#include "core/image/yimage.h"
#include "core/settings/ini_file.h"

class CKLV;

// The program folder + "/Kalevo", its "dat" folder (the shipped packages) and "Music". The files the
// player writes live in SettingsFolder: the same as DataFolder unless that is read-only.
extern std::string RootFolder;
extern std::string DataFolder;
extern std::string MusicFolder;
extern std::string SettingsFolder;

// Section "Info" of "config.ini" as read at start and partly kept current by the panels.
struct InfoSettingsRecord {
    int ScreenResolution = 0;
    float TransitionDelay = 0.0f;
    int Status = 0;
    int Time = 0;
    int Mute = 0;
    int FFT = 0;
    int Frame = 0;
    int Repeat = 0;
    int SFL = 0;
    int PositionX = 0;
    int PositionY = 0;
};
static_assert(sizeof(InfoSettingsRecord) == 44, "eleven four-byte fields");
extern InfoSettingsRecord InfoSettings;

extern CIniFile ConfigStore;
extern CIniFile LayoutStore;
extern CIniFile ControlImageStore;
extern CIniFile PresetImageLayoutStore;
extern CIniFile PresetOptionsStore;

extern YImage ControlSkin;
extern YImage AddonSkin;
extern YImage PlayerSkin;
extern YImage StdSkin;
extern YImage PresetSkin;
extern YImage SoundControlSkin;

// 1 on the NT family, which is what this system answers as.
extern int NtFamilyFlag;
// 0 until the start-up reaches the engine start. Read by the engine's host seam from its thread.
extern std::atomic<int> StartupDone;
// What covers the preview area: 0 nothing yet, 1 start page, 2 help window, 3 cache window, 4 render view.
extern int StartPageState;
// 1 once the render view has replaced the start page or the help window.
extern int RenderViewShown;
// 1 while the opened play-list entry plays through the MIDI-file player (the player bar writes it;
// the engine reads it every frame, so both as relaxed atomics).
extern std::atomic<int> CurrentIsMidi;
// Whether CD tracks can be read here: -1 not asked yet (the first song added asks), 0 the CD reader
// and the CD library it loads with could not be loaded, 1 they were (and stay loaded for the run).
extern int AspiPresent;
// The one main window; set when it is constructed.
extern CKLV* MainWindow;

// The on-screen text code of the live preset, which the engine reads every frame: written through
// this one helper as a relaxed atomic.
void SetOsdCode(int code);
int GetOsdCode();
