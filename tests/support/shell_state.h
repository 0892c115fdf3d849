// The shell's globals: the program folder the test chose, the folders the start-up derives from it
// (the settings folder among them), the "Info" settings and the settings stores a start-up loads, the
// start-up and preview flags, the CD library's probe and the main window pointer. A ShellState keeps them as
// it found them and puts them back when it goes; a test that starts the player, or points the settings folder
// somewhere, holds one. Header only: for programs that link the shell.
#pragma once

#include <atomic>
#include <string>

#include "platform/base/paths.h"
#include "shell/shell_globals.h"
#include "tests/support/kept.h"

namespace testsupport {

class ShellState {
public:
    ShellState() = default;
    // No test runs with another program folder than the build's own when it starts.
    ~ShellState() { plat::OverrideProgramFolder(""); }
    ShellState(const ShellState&) = delete;
    ShellState& operator=(const ShellState&) = delete;

private:
    Kept<std::string> rootFolder_{RootFolder};
    Kept<std::string> dataFolder_{DataFolder};
    Kept<std::string> musicFolder_{MusicFolder};
    Kept<std::string> settingsFolder_{SettingsFolder};
    Kept<InfoSettingsRecord> info_{InfoSettings};
    Kept<CIniFile> config_{ConfigStore};
    Kept<CIniFile> layout_{LayoutStore};
    Kept<CIniFile> controlImages_{ControlImageStore};
    Kept<CIniFile> presetImageLayout_{PresetImageLayoutStore};
    Kept<CIniFile> presetOptions_{PresetOptionsStore};
    Kept<std::atomic<int>> startupDone_{StartupDone};
    Kept<int> startPage_{StartPageState};
    Kept<int> renderViewShown_{RenderViewShown};
    Kept<std::atomic<int>> currentIsMidi_{CurrentIsMidi};
    Kept<int> aspiPresent_{AspiPresent};
    Kept<CKLV*> mainWindow_{MainWindow};
};

} // namespace testsupport
