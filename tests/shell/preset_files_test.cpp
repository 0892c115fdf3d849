// The preset files inside the player: the music dialog's filter, and the main window's seam for the
// preset files, installed at start, answering from the main window and the panels, gone at close.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/image/yimage.h"
#include "platform/base/paths.h"
#include "platform/win/test_hooks.h"
#include "platform/win/windows.h"
#include "presets/files/preset_file.h"
#include "presets/files/preset_files_host.h"
#include "presets/store/preset_store.h"
#include "shell/directx_probe.h"
#include "shell/main_window.h"
#include "shell/music_open_filter.h"
#include "shell/shell_globals.h"
#include "sound/plugin_api/audio_plugin.h"
#include "tests/shell/app_folder.h"
#include "tests/support/message_loop.h"
#include "tests/support/program_state.h"

namespace {

// The open dialog's filter is built from the decoders' texts, and the real main window is then run
// with small panel classes that record what reaches them. Paths enter through OpenPathList or an
// injected drop and arrive at the panel host, which either notes a song or imports a preset
// through the main window's own PresetFile. The window tests share process-wide state: the error
// sinks, the DirectX probe and the program folder are set before Create, and the sinks and probe
// are cleared after the window has gone.
class FixedFilter : public IFilterString {
public:
    explicit FixedFilter(const char* text) : text_(text) {}
    const char* getFilterString() override { return text_; }

private:
    const char* text_;
};

TEST(MusicOpenFilter, JoinsEveryDecodersPatternsAheadOfTheirOwnPairs) {
    FixedFilter wav("Wave Files (*.wav)|*.wav|");
    FixedFilter mpeg("MPEG Audio (*.mp3;*.mp2)|*.mp3;*.mp2|Layer 1 (*.mp1)|*.mp1|");
    FixedFilter none(nullptr);
    FixedFilter unended("Ogg (*.ogg)|*.ogg");
    struct Case {
        const char* name;
        std::vector<IFilterString*> filters;
        std::string expected;
    };
    // A filter text is a row of description and pattern pairs parted by bars. The leading pair
    // joins the pattern halves with semicolons, so the second decoder contributes "*.mp3;*.mp2"
    // and "*.mp1". Without decoders that pattern is empty, which leaves two bars together. A null
    // text adds nothing, and a missing last bar is supplied so that a following pair could not run
    // into it.
    const std::vector<Case> cases = {
        {"none", {}, "All supported files||"},
        {"two decoders",
         {&wav, &mpeg},
         "All supported files|*.wav;*.mp3;*.mp2;*.mp1|Wave Files (*.wav)|*.wav|MPEG Audio (*.mp3;*.mp2)|"
         "*.mp3;*.mp2|Layer 1 (*.mp1)|*.mp1|"},
        {"a decoder without a text and one without the last bar",
         {&none, &unended},
         "All supported files|*.ogg|Ogg (*.ogg)|*.ogg|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BuildOpenFilter(c.filters), c.expected);
    }
}

// Kept at file scope because the sinks take a plain function, which can carry no state of its own.
// Clear it before counting messages.
std::vector<std::string> messages;

void CollectMessage(const char* text) {
    messages.emplace_back(text);
}

unsigned DirectX9() {
    return 0x900;
}

// The preset list of the panels: its items as the preset files add them.
class FakeListPart : public CPresetFilesHost {
public:
    int PresetItemCount() override { return static_cast<int>(names.size()); }
    std::string PresetItemName(int position) override {
        return position >= 0 && position < PresetItemCount() ? names[static_cast<size_t>(position)] : "";
    }
    // Returns the position of the new item, counted from 0, which is the count after adding less
    // 1.
    int AddPresetItem(const std::string& name, const std::string& text, const ImageBytes& bmp) override {
        (void)text;
        // The two headers of a usual BMP take 14 + 40 = 54 bytes, so a larger size means that
        // pixels follow.
        EXPECT_GT(bmp.size, 54);
        names.push_back(name);
        return PresetItemCount() - 1;
    }
    std::vector<std::string> names;
};

// Panels whose preset list imports through the main window's preset file object, as the real list
// does.
class ImportingPanels : public CPanelHost {
public:
    // Import goes through the global MainWindow, so this can be called only while a main window
    // exists. A result other than 1 counts as nothing added.
    int AddPresetFile(const std::string& path) override {
        return MainWindow->PresetFile.ImportPresetFile(path) == 1 ? 1 : 0;
    }
    int PresetListCount() override { return part.PresetItemCount(); }
    // Each call replaces the positions of the one before, so a check sees the latest call alone.
    void ShowAddedPresets(const std::vector<int>& positions) override { shown = positions; }
    CPresetFilesHost* PresetFilesPart() override { return &part; }

    FakeListPart part;
    std::vector<int> shown;
};

TEST(MainWindowPresetFiles, ADroppedPresetFileIsImportedThroughTheInstalledSeam) {
    const testsupport::ProgramState state;
    AppFolder folder;
    messages.clear();
    SetOpenErrorSink(&CollectMessage);
    SetStartupErrorSink(&CollectMessage);
    SetDirectXProbe(&DirectX9);
    ImportingPanels panels;
    const std::string good = folder.Path() + "/Saved Look.KLV";
    const std::string damaged = folder.Path() + "/damaged.KLV";
    WriteText(damaged, "not a package");
    {
        // The inner block destroys the window before the checks and the clearing of the sinks that
        // follow it.
        CKLV main;
        main.SetPanelHost(&panels);
        // The folder has to be redirected before Create, so that the start works on the test's own
        // folder.
        plat::OverrideProgramFolder(folder.Path());
        main.Switches.updater = false;
        ASSERT_TRUE(main.Create()) << (messages.empty() ? "" : messages[0]);
        CPresetFilesHost& host = PresetFilesHost();
        ASSERT_EQ(host.ImageLibrary(), &main.ImageLibrary);
        // Built-in shapes are entries of the shape package, which saved files leave out.
        EXPECT_TRUE(host.IsBuiltInShape("BasicNew01.bmp"));
        EXPECT_FALSE(host.IsBuiltInShape("star.bmp"));
        main.OptionsMap["SHAPEINCLUDE"] = "TRUE";
        EXPECT_EQ(host.Option("SHAPEINCLUDE"), "TRUE");
        EXPECT_EQ(host.Option("BGINCLUDE"), "");
        // Asking for a missing option must not insert it. An empty entry would change its meaning,
        // since the environment dialog ticks an include check for a missing key but not for an
        // empty text.
        EXPECT_EQ(main.OptionsMap.count("BGINCLUDE"), 0u);
        host.SetPresetFolder("/looks");
        EXPECT_EQ(main.LastPresetFolder, "/looks");
        host.AddMusicFolder("/songs");
        EXPECT_EQ(main.MusicFolders.back(), "/songs");

        // The live preset (the first built-in one) saved by the writer, then opened as a drop.
        auto thumbnail = std::make_unique<YImage>();
        ASSERT_EQ(thumbnail->Create(kPresetPreviewWidth, kPresetPreviewHeight, 32), 1);
        thumbnail->Fill(0x00336699);
        // The thumbnail is moved in, so the pointer here is empty afterwards.
        ASSERT_EQ(main.PresetFile.SavePresetFile(good, 0, 0, "a saved look", std::move(thumbnail), nullptr,
                                                 nullptr, nullptr, -1),
                  1);
        // Saving writes the file but does not enter it in the store, so finding the preset later
        // can only come from the import.
        ASSERT_EQ(PresetStore.FindPreset(good.c_str()), nullptr);

        struct Case {
            const char* name;
            std::vector<std::string> paths;
            int result;
            std::vector<std::string> items;
            size_t messageCount;
        };
        // The order matters: the second case runs on what the first left behind, so the good file
        // is already listed and the names stay at one item. The damaged file brings one message
        // and turns the result to 0, but does not keep the good preset out of the store.
        const std::vector<Case> cases = {
            {"good", {good}, 1, {good}, 0},
            {"damaged then the good one again", {damaged, good}, 0, {good}, 1},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            messages.clear();
            EXPECT_EQ(main.OpenPathList(c.paths, 1, 0), c.result);
            EXPECT_EQ(panels.part.names, c.items);
            EXPECT_EQ(messages.size(), c.messageCount);
            const PresetData* stored = PresetStore.FindPreset(good.c_str());
            ASSERT_NE(stored, nullptr);
            // The saved preset was a copy of the built-in one, so its equalizer text must come
            // through saving and importing unchanged.
            EXPECT_EQ(stored->strEqualizer, PresetStore.FindPreset("Preset1")->strEqualizer);
            EXPECT_EQ(PresetStore.FindPreset(damaged.c_str()), nullptr);
        }
        EXPECT_EQ(panels.shown, (std::vector<int>{0}));

        testsupport::CloseMainWindow(main.Window());
    }
    // The closed window's seam is gone with it.
    EXPECT_EQ(PresetFilesHost().ImageLibrary(), nullptr);
    // The sinks and the probe outlive this test, so they are taken back to keep later tests from
    // calling into this file.
    SetOpenErrorSink(nullptr);
    SetStartupErrorSink(nullptr);
    SetDirectXProbe(nullptr);
}

// Panels whose play list takes every song.
class SongPanels : public CPanelHost {
public:
    int AddFileToPlayList(const std::string& path) override {
        songs.push_back(path);
        return 1;
    }
    std::vector<std::string> songs;
};

TEST(MainWindowDrops, DroppedFilesArriveWithTheirWholePaths) {
    const testsupport::ProgramState state;
    AppFolder folder;
    SetStartupErrorSink(&CollectMessage);
    SetDirectXProbe(&DirectX9);
    SongPanels panels;
    // The folder name alone has 300 letters, more than the 260 characters of MAX_PATH, so a buffer
    // of that size would cut the path. Nothing is created on disk, since only the text of the path
    // is compared.
    const std::string longPath = folder.Path() + "/" + std::string(300, 'n') + "/song.mp3";
    {
        CKLV main;
        main.SetPanelHost(&panels);
        plat::OverrideProgramFolder(folder.Path());
        main.Switches.updater = false;
        ASSERT_TRUE(main.Create());
        // Without panels the window has no outline to drop on: it takes its whole rectangle.
        SetWindowRgn(main.Window(), nullptr, FALSE);
        RECT rc;
        GetWindowRect(main.Window(), &rc);
        // The drop is aimed at the middle of the window in screen coordinates.
        plat::win::InjectDropFiles((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2,
                                   {"/music/short.wav", longPath});
        // The drop has to be pumped through the message queue before the panels can see it.
        plat::win::PumpPending();
        // Both paths must arrive uncut and in the order they were dropped.
        EXPECT_EQ(panels.songs, (std::vector<std::string>{"/music/short.wav", longPath}));
        testsupport::CloseMainWindow(main.Window());
    }
    SetStartupErrorSink(nullptr);
    SetDirectXProbe(nullptr);
}

} // namespace
