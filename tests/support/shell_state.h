// The shell's globals: the program folder the test chose, the folders the start-up derives from it
// (the settings folder among them), the "Info" settings and the settings stores a start-up loads, the
// start-up and preview flags and the main window pointer. A ShellState keeps them as it found them and puts
// them back when it goes; a test that starts the player, or points the settings folder somewhere, holds one.
// Header only: for programs that link the shell.
#pragma once

#include <atomic>
#include <string>

#include "platform/base/paths.h"
#include "shell/shell_globals.h"

namespace testsupport {

class ShellState {
public:
    ShellState() = default;
    ~ShellState() {
        // No test runs with another program folder than the build's own when it starts.
        plat::OverrideProgramFolder("");
        RootFolder = rootFolder_;
        DataFolder = dataFolder_;
        MusicFolder = musicFolder_;
        SettingsFolder = settingsFolder_;
        InfoSettings = info_;
        ConfigStore = config_;
        LayoutStore = layout_;
        ControlImageStore = controlImages_;
        PresetImageLayoutStore = presetImageLayout_;
        PresetOptionsStore = presetOptions_;
        StartupDone.store(startupDone_);
        StartPageState = startPage_;
        RenderViewShown = renderViewShown_;
        CurrentIsMidi.store(currentIsMidi_);
        MainWindow = mainWindow_;
    }
    ShellState(const ShellState&) = delete;
    ShellState& operator=(const ShellState&) = delete;

private:
    std::string rootFolder_ = RootFolder;
    std::string dataFolder_ = DataFolder;
    std::string musicFolder_ = MusicFolder;
    std::string settingsFolder_ = SettingsFolder;
    InfoSettingsRecord info_ = InfoSettings;
    CIniFile config_ = ConfigStore;
    CIniFile layout_ = LayoutStore;
    CIniFile controlImages_ = ControlImageStore;
    CIniFile presetImageLayout_ = PresetImageLayoutStore;
    CIniFile presetOptions_ = PresetOptionsStore;
    int startupDone_ = StartupDone.load();
    int startPage_ = StartPageState;
    int renderViewShown_ = RenderViewShown;
    int currentIsMidi_ = CurrentIsMidi.load();
    CKLV* mainWindow_ = MainWindow;
};

} // namespace testsupport
