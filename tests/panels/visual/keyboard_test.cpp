// The whole player started headless with the visual panels in its panel host: keyboard shortcuts
// reach the panels, change the live preset and the engine, and the on-screen text tells the change.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/osd/osd_codes.h"
#include "engine/osd/osd_text.h"
#include "engine/sound_analyzer.h"
#include "engine/volume_jump.h"
#include "panels/player/player_panels.h"
#include "panels/player/set_frame.h"
#include "platform/base/paths.h"
#include "platform/sys/user_folders.h"
#include "platform/win/test_hooks.h"
#include "platform/win/windows.h"
#include "shell/key_commands.h"
#include "shell/main_window.h"
#include "tests/panels/visual/panels_fixture.h"
#include "tests/support/message_loop.h"
#include "tests/support/program_state.h"

namespace {

namespace fs = std::filesystem;

// A program folder holding links to the built program's plug-ins and packages.
class ProgramFolder {
public:
    ProgramFolder() {
        path_ = (fs::current_path() / ("visual-app-" + std::to_string(getpid()))).string();
        fs::remove_all(path_);
        fs::create_directories(path_ + "/Kalevo/dat");
        const char* env = std::getenv("KALEVO_APP_DIR");
        const fs::path app = env ? env : "";
        for (const auto& entry : fs::directory_iterator(app)) {
            if (entry.path().extension() == ".so") {
                fs::create_symlink(entry.path(), path_ + "/" + entry.path().filename().string());
            }
        }
        // The packages; the settings files start from the shipped defaults, not from whatever a
        // player run wrote into the built data folder.
        for (const auto& entry : fs::directory_iterator(app / "Kalevo/dat")) {
            const std::string name = entry.path().filename().string();
            if (std::find(std::begin(plat::kSettingsFileNames), std::end(plat::kSettingsFileNames), name) ==
                std::end(plat::kSettingsFileNames)) {
                fs::create_symlink(entry.path(), fs::path(path_) / "Kalevo/dat" / name);
            }
        }
        const char* root = std::getenv("KALEVO_SOURCE_DIR");
        const fs::path shipped = fs::path(root ? root : "") / "data/config";
        for (const char* name : plat::kSettingsFileNames) {
            if (fs::exists(shipped / name)) {
                fs::copy_file(shipped / name, fs::path(path_) / "Kalevo/dat" / name);
            }
        }
    }
    ~ProgramFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

void Pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message != WM_QUIT) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
}

// Presses the keys in order and lets them go in reverse.
void Chord(std::initializer_list<UINT> keys) {
    for (UINT k : keys) {
        plat::win::InjectKey(k, true);
        Pump();
    }
    for (auto it = std::rbegin(keys); it != std::rend(keys); ++it) {
        plat::win::InjectKey(*it, false);
        Pump();
    }
}

std::string Text(int code) {
    OsdValues values;
    values.fftSize = FftSize;
    return OsdText(code, CurrentPreset, CurrentPresetOptions, values);
}

TEST(VisualPanelsInThePlayer, ShortcutsChangeTheLivePresetAndShowTheirText) {
    const testsupport::ProgramState state;
    ProgramFolder folder;
    CPlayerPanels panels;
    {
        CKLV main;
        main.SetPanelHost(&panels);
        plat::OverrideProgramFolder(folder.Path());
        main.Switches.updater = false;
        ASSERT_TRUE(main.Create());
        ASSERT_NE(Analyzer, nullptr);
        SetFocus(main.Window());
        Pump();
        // The applied preset was handed to the panels, so the slider steps from the preset's value.
        const int shapes = CurrentPreset.nShapeNumber;

        Chord({VK_OEM_PERIOD});
        EXPECT_EQ(CurrentPreset.nShapeNumber, shapes + 1);
        EXPECT_EQ(GetOsdCode(), kOsdShapeNumber);
        EXPECT_EQ(Text(kOsdShapeNumber), "ShapeNumber : " + std::to_string(shapes + 1) + " ea");

        const int mainTone = CurrentPresetOptions.bMainTone;
        Chord({VK_CONTROL, '1'});
        EXPECT_EQ(CurrentPresetOptions.bMainTone, mainTone == 0 ? 1 : 0);
        EXPECT_EQ(GetOsdCode(), kOsdMainTone);

        Chord({VK_F1 + 7});
        EXPECT_EQ(FftSize, 4096);
        EXPECT_TRUE(Analyzer->IsRunning());
        EXPECT_EQ(GetOsdCode(), kOsdFftResolution);
        EXPECT_EQ(Text(kOsdFftResolution), "FFT Resoltion - 4096");

        // From the off mode Ctrl+F2 enters the sequence.
        panels.PreferKey(kPrefAutoPresetOff);
        Chord({VK_CONTROL, VK_F1 + 1});
        EXPECT_EQ(panels.AutoPresetFlags() & 0x0F, 2);
        EXPECT_EQ(GetOsdCode(), kOsdAutoPresetSequence);

        testsupport::CloseMainWindow(main.Window());
    }
    // The engine's volume notices no longer have a window to go to.
    EXPECT_EQ(VolumeJumpWindow.load(), nullptr);
    // The close stored what the panels hold.
    std::ifstream in(folder.Path() + "/Kalevo/dat/config.ini");
    const std::string config((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(config.find("FFT = 4096"), std::string::npos);
    EXPECT_NE(config.find("Status = 2"), std::string::npos);
}

} // namespace

namespace {

// One second of a 441 Hz tone, 16-bit stereo at 44100 Hz.
void WriteWav(const std::string& path) {
    const std::uint32_t frames = 44100, bytes = frames * 4;
    std::ofstream out(path, std::ios::binary);
    const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(44100);
    u32(176400);
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const auto s = static_cast<std::int16_t>(6000.0 * std::sin(2 * M_PI * 441.0 * i / 44100.0));
        u16(static_cast<std::uint16_t>(s));
        u16(static_cast<std::uint16_t>(s));
    }
}

TEST(VisualPanelsInThePlayer, BySongEverySongStartedFromThePlayListChangesThePreset) {
    const testsupport::ProgramState state;
    ProgramFolder folder;
    CPlayerPanels panels;
    CKLV main;
    main.SetPanelHost(&panels);
    plat::OverrideProgramFolder(folder.Path());
    main.Switches.updater = false;
    ASSERT_TRUE(main.Create());
    Pump();
    const std::string song = folder.Path() + "/song.wav";
    WriteWav(song);
    ASSERT_GE(panels.AddFileToPlayList(song), 0);
    panels.StartAddedEntry(1, 0);
    ASSERT_EQ(PlayState.load(), Playing);

    UISetFrame& set = panels.Set();
    YUIEventRecord doubleClick;
    doubleClick.sender = &set.PlayList;
    // Sequence mode without by volume: a started song leaves the preset.
    panels.EnableAutoPreset(1);
    panels.PreferKey(kPrefSequenceMode);
    ASSERT_EQ(panels.AutoPresetFlags() & 0x0F, 2);
    const int index = CurrentPreset.presetIndex;
    UISetFrame::OnPanelButton(&doubleClick, YUIN_PLAYLIST_DBLCLK);
    Pump();
    EXPECT_EQ(CurrentPreset.presetIndex, index);
    // By song: the next preset with the song.
    panels.PreferKey(kPrefBySongMode);
    ASSERT_EQ(panels.AutoPresetFlags() & 0x0F, 8);
    UISetFrame::OnPanelButton(&doubleClick, YUIN_PLAYLIST_DBLCLK);
    Pump();
    EXPECT_EQ(PlayState.load(), Playing);
    EXPECT_NE(CurrentPreset.presetIndex, index);
    testsupport::CloseMainWindow(main.Window());
}

} // namespace
