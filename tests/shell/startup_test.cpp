// The start-up and the close in this process, headless: every failure text for its injected
// failure, a clean start, and the settings files written at close and read back by the next start.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/compositor/screen_compositor.h"
#include "engine/engine_globals.h"
#include "engine/osd/osd_codes.h"
#include "engine/sound_analyzer.h"
#include "platform/base/paths.h"
#include "platform/sys/power_off.h"
#include "platform/win/test_hooks.h"
#include "platform/win/windows.h"
#include "presets/record/preset_options.h"
#include "shell/directx_probe.h"
#include "shell/display_host.h"
#include "shell/hand_off.h"
#include "shell/info_settings.h"
#include "shell/main_window.h"
#include "shell/render_windows.h"
#include "shell/shell_globals.h"
#include "sound/audio_plugins.h"
#include "tests/shell/app_folder.h"
#include "tests/shell/loopback_site.h"
#include "tests/support/fifo.h"
#include "tests/support/message_loop.h"
#include "tests/support/modal_steps.h"
#include "tests/support/program_state.h"
#include "widgets/yui_wnd.h"

namespace {

std::vector<std::string> errors;

void CollectError(const char* text) {
    errors.emplace_back(text);
}

class FailingDisplay : public CDisplayHost {
public:
    int graphicsCode = 1;
    int effects = 1;
    int InitGraphics() override { return graphicsCode; }
    int CreateEffectInstances(int) override { return effects; }
};

class FailingPanels : public CPanelHost {
public:
    bool create = true;
    bool children = true;
    bool presetListLoaded = false;
    int saved = 0;
    bool CreatePanels(HWND) override { return create; }
    bool CreatePanelChildren() override { return children; }
    bool UserPresetListLoaded() override { return presetListLoaded; }
    bool SaveUserPresetList(const std::string& path, std::string& keptAs) override {
        keptAs.clear();
        ++saved;
        WriteText(path, "#UserPresetList#\r\n");
        return true;
    }
};

class FailingMidi : public AudioMidiSteps {
public:
    void OpenInput(int) override {}
    void CloseInput() override {}
    bool BindPlayer() override { return false; }
    void ReleasePlayer() override {}
};

unsigned probeCode = 0x900;
unsigned InjectedProbe() {
    return probeCode;
}

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        errors.clear();
        SetStartupErrorSink(&CollectError);
        SetOpenErrorSink(&CollectError);
        SetDirectXProbe(&InjectedProbe);
        probeCode = 0x900;
        StartupDone.store(0);
    }
    void TearDown() override {
        SetDisplayHost(nullptr);
        SetAudioMidiSteps(nullptr);
        SetDirectXProbe(nullptr);
        SetStartupErrorSink(nullptr);
        SetOpenErrorSink(nullptr);
    }

    // Runs a start-up in `folder`; true when the window was created.
    bool Start(AppFolder& folder, CKLV& main) {
        plat::OverrideProgramFolder(folder.Path());
        main.Switches.updater = false;
        return main.Create();
    }

    void Close(CKLV& main) { testsupport::CloseMainWindow(main.Window()); }

    // The program folder, the globals a start and a close change and the preset state: as found.
    testsupport::ProgramState programState;
};

TEST_F(StartupTest, EachFailingStepShowsItsTextAndStopsTheStartUp) {
    struct Case {
        const char* name;
        unsigned probe;
        AppFolderParts parts;
        int graphics;
        int effects;
        bool panels;
        bool children;
        bool audio;
        std::string text;
        const char* removed = nullptr; // a file taken out of the data folder
    };
    AppFolderParts noImages;
    noImages.imagePackage = false;
    AppFolderParts noConfig;
    noConfig.configIni = false;
    AppFolderParts bigShapes;
    bigShapes.configText = "[Info]\nShapeSize = 128\n";
    AppFolderParts noTables;
    noTables.configText = "[Info]\nShapeSize = 128\n";
    const std::string graphicsText =
        "Your graphic card Spec. is lower than what it is required. KLV could not be open.. (-3) ";
    const std::vector<Case> cases = {
        {"dx0",
         0,
         {},
         1,
         1,
         true,
         true,
         true,
         "DirectX is not installed. Please install DirectX which version is higher than 9.0."},
        {"dx300",
         0x300,
         {},
         1,
         1,
         true,
         true,
         true,
         "DirectX of which version is not known is installed. Check DirectX Version and if lower than 8.1 "
         "then "
         "re-install as higher than 9.0."},
        {"dx801",
         0x801,
         {},
         1,
         1,
         true,
         true,
         true,
         "DirectX 8.1 is installed. Please install DirectX which version is higher than 9.0."},
        {"no image.dat", 0x900, noImages, 1, 1, true, true, true, "Environmental data cannot be loaded."},
        {"no config.ini", 0x900, noConfig, 1, 1, true, true, true, "Environmental data cannot be loaded."},
        {"panels", 0x900, {}, 1, 1, false, true, true, "Program frame Cannot be created."},
        {"audio", 0x900, {}, 1, 1, true, true, false, "Initializing of Audio is failed."},
        {"graphics", 0x900, {}, -3, 1, true, true, true, graphicsText},
        {"graphics 0",
         0x900,
         {},
         0,
         1,
         true,
         true,
         true,
         "Your graphic card Spec. is lower than what it is required. KLV could not be open.. (0) "},
        {"effects", 0x900, {}, 1, 0, true, true, true, "Initializing of Equalizer is failed."},
        {"shapes", 0x900, bigShapes, 1, 1, true, true, true, "Initializing of Resource is failed.",
         "Shape128.dat"},
        {"no ath.dat", 0x900, noTables, 1, 1, true, true, true, "Environmental data cannot be loaded.",
         "ath.dat"},
        {"frames", 0x900, {}, 1, 1, true, false, true, "Initializing of Frame is failed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        probeCode = c.probe;
        AppFolder folder(c.parts);
        if (c.removed) {
            std::filesystem::remove(folder.Data(c.removed));
        }
        FailingDisplay display;
        display.graphicsCode = c.graphics;
        display.effects = c.effects;
        SetDisplayHost(&display);
        FailingMidi midi;
        SetAudioMidiSteps(c.audio ? nullptr : &midi);
        FailingPanels panels;
        panels.create = c.panels;
        panels.children = c.children;
        const std::string config = ReadText(folder.Data("config.ini"));
        {
            CKLV main;
            main.SetPanelHost(&panels);
            EXPECT_FALSE(Start(folder, main));
            EXPECT_EQ(StartupDone.load(), 0);
            // Nothing of a failed start is saved.
            EXPECT_EQ(ReadText(folder.Data("config.ini")), config);
            ReleaseAudioPlugins();
            main.Teardown();
        }
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], c.text);
        SetDisplayHost(nullptr);
    }
}

TEST_F(StartupTest, CleanStartRunsTheEngineAndTheCloseSavesEverySettingsFile) {
    AppFolderParts parts;
    parts.configText = "[Info]\nPositionX = 10\nPositionY = 20\nFFT = 1024\nFrame = 60\nShapeSize = 128\n";
    AppFolder folder(parts);
    WriteText(folder.Data("option.dat"), "FPS\r\n30\r\nVOLUME\r\n250\r\n");
    WriteText(folder.Data("directory.dat"), "a\r\nb\r\nc\r\nd\r\n");
    WriteText(folder.Data("userpresetlist.dat"), "#UserPresetList#\r\nkept.KLV\r\n");
    FailingPanels panels;
    {
        CKLV main;
        main.SetPanelHost(&panels);
        ASSERT_TRUE(Start(folder, main));
        EXPECT_TRUE(errors.empty());
        EXPECT_EQ(StartupDone.load(), 1);
        ASSERT_NE(Analyzer, nullptr);
        EXPECT_TRUE(Analyzer->IsRunning());
        EXPECT_EQ(main.UiShown, 1);
        EXPECT_EQ(TargetFrameRate.load(), 30);
        // An empty layout gives an empty render surface, which the start-up takes as it is.
        ASSERT_NE(RenderSurfaceWindow, nullptr);
        RECT r{};
        GetWindowRect(main.Window(), &r);
        EXPECT_EQ(r.left, 10);
        EXPECT_EQ(r.top, 20);
        EXPECT_EQ(r.right - r.left, 1124);
        main.LastMediaFolder = "/music";
        main.MusicFolders = {"/music", "/more"};
        Close(main);
        EXPECT_EQ(Analyzer, nullptr);
    }
    EXPECT_NE(ReadText(folder.Data("config.ini")).find("FirstStart = 0"), std::string::npos);
    EXPECT_NE(ReadText(folder.Data("config.ini")).find("Frame = 30"), std::string::npos);
    EXPECT_EQ(ReadText(folder.Data("option.dat")), "FPS\r\n30\r\nVOLUME\r\n250\r\n");
    EXPECT_EQ(ReadText(folder.Data("directory.dat")), "a\r\nb\r\nc\r\n/music\r\n");
    EXPECT_EQ(ReadText(folder.Data("musicdirectory.ini")), "/music\r\n/more\r\n");
    // The user preset list was not loaded, so it is not written over.
    EXPECT_EQ(panels.saved, 0);
    EXPECT_EQ(ReadText(folder.Data("userpresetlist.dat")), "#UserPresetList#\r\nkept.KLV\r\n");

    // The next start reads back what the close wrote.
    panels.presetListLoaded = true;
    CKLV second;
    second.SetPanelHost(&panels);
    ASSERT_TRUE(Start(folder, second));
    EXPECT_EQ(second.LastMediaFolder, "/music");
    EXPECT_EQ(second.MusicFolders, (std::vector<std::string>{"/music", "/more"}));
    EXPECT_EQ(second.OptionsMap.at("FPS"), "30");
    EXPECT_EQ(InfoSettings.Frame, 30);
    Close(second);
    EXPECT_EQ(panels.saved, 1);
}

TEST_F(StartupTest, DestroyedWithoutACloseTheEngineStopsBeforeWhatItDrawsWith) {
    AppFolder folder;
    FailingPanels panels;
    {
        CKLV main;
        main.SetPanelHost(&panels);
        ASSERT_TRUE(Start(folder, main)) << (errors.empty() ? "" : errors.front());
        ASSERT_NE(Analyzer, nullptr);
        EXPECT_TRUE(Analyzer->IsRunning());
    }
    EXPECT_EQ(Analyzer, nullptr);
    EXPECT_EQ(Compositor, nullptr);
}

TEST_F(StartupTest, AnUnreadableOptionsFileIsNeverWrittenOver) {
    AppFolder folder;
    std::filesystem::remove(folder.Data("option.dat"));
    std::filesystem::create_directory(folder.Data("option.dat"));
    CKLV main;
    ASSERT_TRUE(Start(folder, main));
    EXPECT_EQ(main.OptionsState, OptionsLoad::Failed);
    main.OptionsMap["FPS"] = "60";
    Close(main);
    EXPECT_TRUE(std::filesystem::is_directory(folder.Data("option.dat")));
}

// Something at the settings file's name that is no file (a folder; a FIFO, which a read would wait on;
// a link that leads to no file) leaves the player on the shipped settings. The close keeps it as it is
// and names it on standard error, and saves every other file.
TEST_F(StartupTest, ASettingsFileThatIsNoFileLeavesThePlayerOnTheShippedSettings) {
    enum class Kind { Folder, Fifo, DanglingLink, LinkLoop };
    const struct {
        const char* name;
        Kind kind;
    } cases[] = {
        {"a folder", Kind::Folder},
        {"a FIFO", Kind::Fifo},
        {"a dangling link", Kind::DanglingLink},
        {"a link to itself", Kind::LinkLoop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppFolder folder;
        const std::string config = folder.Data("config.ini");
        const std::string gone = folder.Path() + "/gone.ini";
        std::filesystem::remove(config);
        std::unique_ptr<testsupport::Fifo> pipe;
        switch (c.kind) {
        case Kind::Folder:
            std::filesystem::create_directory(config);
            break;
        case Kind::Fifo:
            pipe = std::make_unique<testsupport::Fifo>(config);
            ASSERT_TRUE(pipe->Made());
            break;
        case Kind::DanglingLink:
            std::filesystem::create_symlink(gone, config);
            break;
        case Kind::LinkLoop:
            std::filesystem::create_symlink(config, config);
            break;
        }
        const std::filesystem::file_type before = std::filesystem::symlink_status(config).type();
        FailingPanels panels;
        CKLV main;
        main.SetPanelHost(&panels);
        ASSERT_TRUE(Start(folder, main)) << (errors.empty() ? "" : errors.front());
        EXPECT_EQ(StartupDone.load(), 1);
        // The shipped window position and shape size.
        RECT r{};
        GetWindowRect(main.Window(), &r);
        EXPECT_EQ(r.left, 100);
        EXPECT_EQ(r.top, 60);
        EXPECT_EQ(InfoAsInt(ConfigStore, "ShapeSize"), 128);
        main.LastMediaFolder = "/music";
        testing::internal::CaptureStderr();
        Close(main);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("kalevo: could not save " + config + ": "), std::string::npos) << said;
        EXPECT_EQ(said.find("could not save " + folder.Data("directory.dat")), std::string::npos) << said;
        EXPECT_EQ(ReadText(folder.Data("directory.dat")), "\r\n\r\n\r\n/music\r\n");
        EXPECT_EQ(std::filesystem::symlink_status(config).type(), before);
        if (c.kind == Kind::DanglingLink) {
            EXPECT_EQ(std::filesystem::read_symlink(config), gone);
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(gone)));
        }
        if (pipe) {
            EXPECT_FALSE(pipe->Rescued());
        }
    }
}

// A settings file behind a link is read through it, and the close writes the file behind it: the link
// stays where the user put it.
TEST_F(StartupTest, ASettingsFileBehindALinkIsReadAndSavedThroughIt) {
    AppFolderParts parts;
    parts.configText = "[Info]\nPositionX = 10\nPositionY = 20\nShapeSize = 128\n";
    AppFolder folder(parts);
    const std::string config = folder.Data("config.ini");
    const std::string behind = folder.Path() + "/behind.ini";
    std::filesystem::rename(config, behind);
    std::filesystem::create_symlink(behind, config);
    FailingPanels panels;
    CKLV main;
    main.SetPanelHost(&panels);
    ASSERT_TRUE(Start(folder, main)) << (errors.empty() ? "" : errors.front());
    RECT r{};
    GetWindowRect(main.Window(), &r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    testing::internal::CaptureStderr();
    Close(main);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("could not save " + config), std::string::npos) << said;
    ASSERT_TRUE(std::filesystem::is_symlink(config));
    EXPECT_EQ(std::filesystem::read_symlink(config), behind);
    const std::string saved = ReadText(behind);
    EXPECT_NE(saved.find("FirstStart = 0"), std::string::npos) << saved;
    EXPECT_NE(saved.find("PositionX = 10"), std::string::npos) << saved;
}

TEST_F(StartupTest, TheMainWindowTakesTheOutlineOfItsPanels) {
    // One skinned panel in the corner of the 1124 x 768 window: only that part of it remains.
    struct OnePanel : CPanelHost {
        YUIWnd panel;
        bool CreatePanels(HWND main) override {
            return panel.Create("Bar", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, main, 0);
        }
    } panels;
    AppFolder folder;
    CKLV main;
    main.SetPanelHost(&panels);
    ASSERT_TRUE(Start(folder, main));
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(main.Window(), shape), ERROR);
    EXPECT_TRUE(PtInRegion(shape, 200, 150));
    EXPECT_FALSE(PtInRegion(shape, 800, 600));
    DeleteObject(shape);
    Close(main);
}

TEST_F(StartupTest, TheWheelGoesToThePanelUnderThePointer) {
    // The wheel comes to the main window, which has the focus; the panel under the pointer pages.
    struct WheelPanel : YUIWnd {
        short delta = 0;
        BOOL OnMouseWheel(UINT flags, short d, POINT point) override {
            delta = d;
            return YUIWnd::OnMouseWheel(flags, d, point);
        }
    };
    struct TwoPanels : CPanelHost {
        WheelPanel bar, lists;
        bool CreatePanels(HWND main) override {
            // The bar's rectangle reaches over the lists; its shape does not (as in the small scale).
            if (!lists.Create("Lists", WS_CHILD | WS_VISIBLE, 0, 300, 400, 500, main, 0) ||
                !bar.Create("Bar", WS_CHILD | WS_VISIBLE, 0, 0, 400, 500, main, 0)) {
                return false;
            }
            SetWindowRgn(bar.GetSafeHwnd(), CreateRectRgn(0, 0, 400, 300), FALSE);
            return true;
        }
    } panels;
    AppFolder folder;
    CKLV main;
    main.SetPanelHost(&panels);
    ASSERT_TRUE(Start(folder, main));
    POINT p{200, 400};
    ClientToScreen(main.Window(), &p);
    SendMessage(main.Window(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)),
                MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    EXPECT_EQ(panels.lists.delta, -120);
    EXPECT_EQ(panels.bar.delta, 0);
    Close(main);
}

TEST_F(StartupTest, HandOffIsTakenAtOnceAndOpenedWhenTheWindowPumps) {
    struct Recorder : CPanelHost {
        std::vector<std::string> media;
        std::vector<int> started;
        int AddFileToPlayList(const std::string& path) override {
            media.push_back(path);
            return 1;
        }
        void StartAddedEntry(int, int row) override { started.push_back(row); }
    } panels;
    AppFolder folder;
    const std::string file = folder.Data("tempDat.dat");
    CHandOffInbox inbox(file);
    // The listener takes a request on its own thread, however long the window may be busy.
    const auto receive = [&inbox] {
        bool taken = false;
        std::thread([&inbox, &taken] { taken = inbox.Receive(kRequestHandOff); }).join();
        return taken;
    };

    // A hand-over that comes during the start-up is taken at once and opened once the window exists.
    WriteText(file, "\"/a/one.wav\" \"/b/two.mp3\"");
    EXPECT_TRUE(receive());
    EXPECT_FALSE(plat::FileExists(file));
    CKLV main;
    main.SetPanelHost(&panels);
    main.HandOffs = &inbox;
    ASSERT_TRUE(Start(folder, main));
    EXPECT_TRUE(panels.media.empty());
    inbox.Attach(main.Window());
    plat::win::PumpPending();
    EXPECT_EQ(panels.media, (std::vector<std::string>{"/a/one.wav", "/b/two.mp3"}));
    EXPECT_EQ(panels.started, (std::vector<int>{0}));

    // One after the start-up: the file goes before the window has run.
    WriteText(file, "\"/c/three.wav\"");
    EXPECT_TRUE(receive());
    EXPECT_FALSE(plat::FileExists(file));
    EXPECT_EQ(panels.media.size(), 2u);
    plat::win::PumpPending();
    EXPECT_EQ(panels.media.back(), "/c/three.wav");

    // What is no command line's file is left where it is and opens nothing; a FIFO would block the
    // listener, and with it every later start. The later start hears that nothing was taken.
    const std::string elsewhere = folder.Path() + "/elsewhere";
    WriteText(elsewhere, "\"/d/four.wav\"");
    const struct {
        const char* name;
        std::function<void()> make;
    } refused[] = {
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }},
        {"a link", [&] { std::filesystem::create_symlink(elsewhere, file); }},
        {"more than a command line", [&] { WriteText(file, "\"" + std::string(kHandOffLimit, 'x') + "\""); }},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        c.make();
        EXPECT_FALSE(receive());
        EXPECT_TRUE(std::filesystem::is_symlink(file) || std::filesystem::exists(file));
        plat::win::PumpPending();
        EXPECT_EQ(panels.media.size(), 3u);
        std::filesystem::remove(file);
    }
    inbox.Attach(nullptr);
    Close(main);
}

} // namespace

namespace {

TEST_F(StartupTest, WithoutTheLayoutPackageTheStartUpGoesOnWithEmptyStores) {
    AppFolderParts parts;
    parts.configPackage = false;
    AppFolder folder(parts);
    CKLV main;
    ASSERT_TRUE(Start(folder, main)) << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(StartupDone.load(), 1);
    // No "Preset1" in an empty store and a zero-sized preview: the engine runs on regardless.
    ASSERT_NE(Analyzer, nullptr);
    EXPECT_TRUE(Analyzer->IsRunning());
    Close(main);
}

} // namespace

namespace {

// The resources step itself, on the options text alone: no shape package, no presets, no device.
TEST_F(StartupTest, TheResourcesStepReadsEachOptionsKeyAsItsSlotTakesIt) {
    const std::string text = "[Base]\nnValidCnt = 1\nstrValid[0] = P\n"
                             "[P]\nfFadeInTime = true\nnTotalShape = 3000000000.0f\nnMainAxis = 20.9f\n";
    ConfigStore.Clear();
    ASSERT_EQ(PresetOptionsStore.LoadFromMemory(text.data(), static_cast<unsigned>(text.size()), 0), 1);
    CKLV main;
    ASSERT_EQ(main.LoadResources(), 1);
    ASSERT_EQ(PresetOptionsMap.count("P"), 1u);
    const PresetOptions& o = PresetOptionsMap.at("P");
    EXPECT_EQ(o.fFadeInTime, 1.0f); // a truth value taken as a float
    EXPECT_EQ(o.nTotalShape, 0);    // beyond an int: no int value
    EXPECT_EQ(o.nMainAxis, 20);     // a float cut towards zero
}

} // namespace

namespace {

TEST_F(StartupTest, CtrlF1SavesNumberedCapturesOfTheView) {
    AppFolder folder;
    std::filesystem::create_directories(folder.Path() + "/Kalevo/Capture");
    // A picture of an earlier run keeps its number.
    const std::string earlier = folder.Path() + "/Kalevo/Capture/00000.bmp";
    { std::ofstream(earlier) << "earlier run"; }
    CKLV main;
    ASSERT_TRUE(Start(folder, main));
    for (int i = 0; i < 2; ++i) {
        testsupport::PressWithControl(VK_F1);
    }
    EXPECT_EQ(GetOsdCode(), kOsdCapture);
    EXPECT_EQ(main.LastCaptureFile, folder.Path() + "/Kalevo/Capture/00002.bmp");
    EXPECT_EQ(ReadText(earlier), "earlier run");
    for (const char* name : {"00001.bmp", "00002.bmp"}) {
        const std::string bmp = ReadText(folder.Path() + "/Kalevo/Capture/" + name);
        ASSERT_GT(bmp.size(), 54u) << name;
        EXPECT_EQ(bmp.substr(0, 2), "BM");
    }
    Close(main);
}

} // namespace

namespace {

struct PowerRecorder : plat::PowerOffSink {
    int requests = 0;
    bool RequestPowerOff() override {
        ++requests;
        return true;
    }
};

TEST_F(StartupTest, TheQuitTimeSavesTheSettingsAndAsksForThePowerOff) {
    AppFolderParts parts;
    parts.configText = "[Info]\nShapeSize = 128\n";
    AppFolder folder(parts);
    const auto localNow = [] {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return local;
    };
    PowerRecorder recorder;
    plat::SetPowerOffSink(&recorder);
    std::optional<CKLV> main;
    // The quit time is the minute the start reads it in: a start that crosses into the next minute
    // (a slow machine) would find tomorrow's quit time, so it is made again with the new minute.
    std::tm local{};
    for (int attempt = 0;; ++attempt) {
        local = localNow();
        WriteText(folder.Data("option.dat"), "QUITTIME\r\n" + std::to_string(local.tm_hour) + ":" +
                                                 std::to_string(local.tm_min) + "\r\n");
        main.emplace();
        ASSERT_TRUE(Start(folder, *main));
        const std::tm after = localNow();
        if ((after.tm_hour == local.tm_hour && after.tm_min == local.tm_min) || attempt == 3) {
            break;
        }
        Close(*main);
        main.reset();
        recorder.requests = 0;
    }
    // The timer is due at once.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (recorder.requests == 0 && std::chrono::steady_clock::now() < end) {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessage(&msg);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(recorder.requests, 1);
    EXPECT_EQ(main->QuitHour, local.tm_hour);
    EXPECT_NE(ReadText(folder.Data("config.ini")).find("FirstStart = 0"), std::string::npos);
    plat::SetPowerOffSink(nullptr);
    Close(*main);
}

} // namespace

namespace {

TEST_F(StartupTest, TheStartPageShowsWhenItsTitleMatchesElseTheHelpPages) {
    const std::string page = "<html><head><TITLE>Kalevo Start</TITLE></head>";
    std::string nested;
    for (int i = 0; i < 20000; ++i) {
        nested += "<div>";
    }
    LoopbackSite site(
        std::map<std::string, std::string>{{"/klv_player/defaultpage.html", page + "</html>"},
                                           {"/deep/klv_player/defaultpage.html", page + nested}});
    struct Case {
        const char* title;
        std::string path;
        bool shown;
    };
    // A page the layout library could not take (nested 20,000 deep) is refused like a wrong one.
    for (const Case& c :
         {Case{"Kalevo St", "", true}, Case{"Other pag", "", false}, Case{"Kalevo St", "/deep", false}}) {
        AppFolderParts parts;
        parts.configText = "[Info]\nShapeSize = 128\n[StartPage]\nHost = http://" + site.Host() + c.path +
                           "\nTitle = \"" + c.title + "\"\n";
        AppFolder folder(parts);
        CKLV main;
        ASSERT_TRUE(Start(folder, main));
        const bool matches = c.shown;
        EXPECT_EQ(main.StartPageView != nullptr, matches) << c.title << c.path;
        EXPECT_EQ(StartPageState, matches ? 1 : 2);
        EXPECT_EQ(main.HelpShown, matches ? 0 : 1);
        Close(main);
    }
}

// The audio step of a start that fails after the start page's trial began: it waits until the trial
// runs and says its pid, then fails.
class MidiFailingOnceTheTrialRuns : public FailingMidi {
public:
    explicit MidiFailingOnceTheTrialRuns(std::string pidFifo) : pidFifo_(std::move(pidFifo)) {}
    bool BindPlayer() override {
        std::ifstream(pidFifo_) >> trialPid;
        return false;
    }
    pid_t trialPid = 0;

private:
    std::string pidFifo_;
};

// A trial the start begins and then drops, as a failed start does, is killed and reaped with it.
TEST_F(StartupTest, AStartThatFailsLeavesNoPageTrialBehind) {
    LoopbackSite site(std::map<std::string, std::string>{
        {"/klv_player/defaultpage.html", "<html><head><TITLE>Kalevo Start</TITLE></head></html>"}});
    AppFolderParts parts;
    parts.configText =
        "[Info]\nShapeSize = 128\n[StartPage]\nHost = http://" + site.Host() + "\nTitle = \"Kalevo St\"\n";
    AppFolder folder(parts);
    // A trial that says its pid and then runs until it is killed; the folder's copy may be a link to
    // the built one, which stays as it is.
    const std::string trial = folder.Path() + "/kalevo-pagetrial";
    std::filesystem::remove(trial);
    const testsupport::Fifo pid(folder.Path() + "/trial.pid");
    ASSERT_TRUE(pid.Made());
    WriteText(trial, "#!/bin/sh\necho $$ > \"$(dirname \"$0\")/trial.pid\"\nexec sleep 600\n");
    chmod(trial.c_str(), 0755);
    MidiFailingOnceTheTrialRuns midi(pid.Path());
    SetAudioMidiSteps(&midi);
    {
        CKLV main;
        EXPECT_FALSE(Start(folder, main));
        ASSERT_EQ(errors, std::vector<std::string>{"Initializing of Audio is failed."});
        ASSERT_GT(midi.trialPid, 0);
        EXPECT_EQ(main.StartPageView, nullptr);
        // Reaped: no longer a child of this process, running or ended.
        const pid_t waited = waitpid(midi.trialPid, nullptr, WNOHANG);
        const int error = errno;
        EXPECT_EQ(waited, -1);
        EXPECT_EQ(error, ECHILD);
        ReleaseAudioPlugins();
        main.Teardown();
    }
    EXPECT_FALSE(pid.Rescued());
}

} // namespace

namespace {

class FullScreenDisplay : public CDisplayHost {
public:
    int fullScreenStarts = 0;
    void EnterFullScreen(int hideCursor, int fromStart) override {
        EXPECT_EQ(hideCursor, 1);
        EXPECT_EQ(fromStart, 1);
        ++fullScreenStarts;
    }
};

TEST_F(StartupTest, AFullScreenStartSkipsTheWindowedStepsButShowsTheHelpPages) {
    for (const char* mode : {"FULL", "full"}) {
        AppFolder folder;
        WriteText(folder.Data("option.dat"), std::string("MODE\r\n") + mode + "\r\n");
        FullScreenDisplay display;
        SetDisplayHost(&display);
        CKLV main;
        ASSERT_TRUE(Start(folder, main));
        const bool full = std::string(mode) == "FULL";
        EXPECT_EQ(main.StartFullScreen, full ? 1 : 0);
        EXPECT_EQ(display.fullScreenStarts, full ? 1 : 0);
        // The exact comparison: lower case starts windowed, placed at the stored position.
        EXPECT_EQ(IsWindowVisible(main.Window()) != 0, !full) << mode;
        EXPECT_EQ(main.HelpShown, 1);
        Close(main);
        SetDisplayHost(nullptr);
    }
}

} // namespace
