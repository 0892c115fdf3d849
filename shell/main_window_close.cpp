// The close: hold and stop the engine, save the settings, release what the start-up made.
#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>

#include "engine/engine_globals.h"
#include "engine/frame_timer.h"
#include "engine/render_pause.h"
#include "engine/sound_analyzer.h"
#include "platform/base/debug.h"
#include "platform/base/paths.h"
#include "platform/win/windows.h"
#include "presets/store/preset_store.h"
#include "shell/display_host.h"
#include "shell/folder_files.h"
#include "shell/info_settings.h"
#include "shell/main_window.h"
#include "shell/not_saved.h"
#include "shell/render_windows.h"
#include "shell/shell_globals.h"
#include "shell/start_page_view.h"
#include "sound/audio_plugins.h"
#include "widgets/intro_wnd.h"

void CKLV::StopEngine() {
    // Inside the close's pause (which lasts until the events are gone): the engine is between
    // frames and skips its work until it meets the stop.
    if (FrameDoneEvent) {
        FrameDoneEvent->Set();
    }
    if (StopEvent) {
        StopEvent->Set();
    }
    // The engine sets FrameDoneEvent as it leaves its frame.
    if (FrameDoneEvent) {
        FrameDoneEvent->Wait();
    }
}

void CKLV::OnClose() {
    const CRenderPause pause("close");
    StopEngine();
    SaveSettings();
    Teardown();
    PostQuitMessage(0);
    DestroyWindow(hwnd_);
}

void CKLV::SaveSettings() {
    if (StartupDone.load() != 1) {
        return;
    }
    CPanelHost& panels = Panels();
    InfoSaveValues v;
    v.screenResolution = InfoSettings.ScreenResolution;
    v.transitionDelay = InfoSettings.TransitionDelay;
    v.status = panels.AutoPresetFlags();
    v.byTimeSeconds = panels.ByTimeSeconds();
    v.byVolume = panels.ByVolume();
    v.fft = InfoSettings.FFT;
    v.frame = TargetFrameRate.load(std::memory_order_relaxed);
    v.repeat = panels.Repeat();
    v.shuffle = panels.Shuffle();
    v.lastSongNumber = panels.LastSongNumber();
    WriteInfoSettings(ConfigStore, v);
    // Each file that cannot be written is named on standard error: what the session changed in it
    // is lost.
    const auto store = [](const std::string& path, const std::function<bool()>& write) {
        errno = 0;
        if (!write()) {
            const int error = errno;
            SayNotSaved(path, MayWriteOver(path) ? WriteFailureText(error)
                                                 : "the file there cannot be read and is kept as it was");
        }
    };
    const std::string directoryDat = SettingsPath("directory.dat");
    store(directoryDat, [&] {
        return SaveDirectoryDat(directoryDat,
                                {LastPresetFolder, LastShapeFolder, LastBackgroundFolder, LastMediaFolder});
    });
    const std::string musicFolders = SettingsPath("musicdirectory.ini");
    store(musicFolders, [&] { return SaveMusicFolders(musicFolders, MusicFolders); });
    SaveOptions();
    // A user preset list the start could not read (a file the user may not read) is kept as it is.
    if (panels.UserPresetListLoaded()) {
        const std::string presetList = SettingsPath("userpresetlist.dat");
        std::string keptAs;
        bool saved = false;
        store(presetList, [&] {
            saved = MayWriteOver(presetList) && panels.SaveUserPresetList(presetList, keptAs);
            return saved;
        });
        if (!keptAs.empty()) {
            SayKeptAside(presetList, keptAs, saved);
        }
    }
    RECT window{};
    GetWindowRect(hwnd_, &window);
    const POINT pos = StoredWindowPosition(window, InfoSettings);
    ConfigStore.SetInt("Info", "PositionX", pos.x);
    ConfigStore.SetInt("Info", "PositionY", pos.y);
    const std::string config = SettingsPath("config.ini");
    // Like the other files, one that cannot be read (a FIFO, or whatever took its name) is not replaced.
    store(config, [&] { return MayWriteOver(config) && ConfigStore.Save(config.c_str()) != 0; });
}

void CKLV::Teardown() {
    for (unsigned i = 0; i < OutputCount; ++i) {
        Display().DeleteEffectInstances(static_cast<int>(i));
        CurrentEffect[i] = nullptr;
        PreviousEffect[i] = nullptr;
    }
    ShutDownAudioStreams();
    DeleteCompositor();
    DeleteAnalyzer();
    // The engine thread has ended: its frame counters can be read.
    plat::DebugOut("shell: the engine ran at %.1f frames per second\n", FrameTimer.MeasuredFrameRate);
    ReleaseStores();
    Display().ReleaseGraphics();
    DeletePauseEvents();
    DestroyFrameObjects();
}

int CKLV::ReleaseStores() {
    ShapeArchive.Close();
    ConfigStore.Clear();
    LayoutStore.Clear();
    ControlImageStore.Clear();
    PresetImageLayoutStore.Clear();
    PresetStore.FreeAll();
    PresetStore.Clear();
    AddonSkin.Release();
    ControlSkin.Release();
    PresetSkin.Release();
    SoundControlSkin.Release();
    return 1;
}

void CKLV::DestroyFrameObjects() {
    delete RenderSurfaceWindow;
    RenderSurfaceWindow = nullptr;
    delete RenderSurfaceSecondWindow;
    RenderSurfaceSecondWindow = nullptr;
    RenderFullScreenWindow = nullptr;
    FullScreenWindow.reset();
    HelpWindow.reset();
    StartPageView.reset();
    startPageOpening_.reset();
    for (auto& strip : BackgroundStrips) {
        strip.reset();
    }
}
