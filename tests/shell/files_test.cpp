// The small settings files: "option.dat", "directory.dat", "musicdirectory.ini" and section "Info".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/settings/ini_file.h"
#include "shell/folder_files.h"
#include "shell/info_settings.h"
#include "shell/options.h"
#include "tests/shell/app_folder.h"
#include "tests/support/fifo.h"

namespace {

// These tests cover the small text files of the program folder and the helpers that turn their
// texts into numbers. LoadOptionsFile fills a map and returns a verdict, and OptionsNeedSaving
// uses that verdict with the old and new maps to decide whether the file may be rewritten. Saved
// files are compared byte for byte, line ends included. The helpers for quit time, presets,
// resolution and window position are called directly with edge values.
class FilesTest : public ::testing::Test {
protected:
    AppFolderParts Bare() {
        AppFolderParts p;
        p.imagePackage = false;
        p.configIni = false;
        return p;
    }
};

TEST_F(FilesTest, OptionsLoadInPairsAndSaveSortedByKey) {
    AppFolder folder(Bare());
    const std::string path = folder.Path() + "/option.dat";
    OptionsMapType map;
    EXPECT_EQ(LoadOptionsFile(path, map), OptionsLoad::Missing);
    // A value far longer than a settings line loads whole.
    const std::string longList = "(\"" + std::string(3000, 'x') + ".mp3\")";
    // The file holds a key on one line and its value on the next. The long value has 3008
    // characters, and a reader with a short fixed line would split it and break the pairing.
    WriteText(path, "VOLUME\r\n70\r\nFFT\r\n1024\r\nPLAYLIST\r\n" + longList + "\r\n");
    ASSERT_EQ(LoadOptionsFile(path, map), OptionsLoad::Loaded);
    EXPECT_EQ(map.size(), 3u);
    EXPECT_EQ(map.at("VOLUME"), "70");
    EXPECT_EQ(map.at("PLAYLIST"), longList);
    ASSERT_TRUE(SaveOptionsFile(path, map));
    EXPECT_EQ(ReadText(path), "FFT\r\n1024\r\nPLAYLIST\r\n" + longList + "\r\nVOLUME\r\n70\r\n");
    WriteText(path, "");
    // The map still holds three pairs from the load above, so finding it empty shows that a load
    // replaces the map instead of merging into it.
    EXPECT_EQ(LoadOptionsFile(path, map), OptionsLoad::Empty);
    EXPECT_TRUE(map.empty());
}

TEST_F(FilesTest, OptionsFilesWithLinesTheProgramNeverWritesAreNotUnderstood) {
    AppFolder folder(Bare());
    const std::string path = folder.Path() + "/option.dat";
    struct Case {
        const char* text;
        OptionsLoad load;
        OptionsMapType map; // the pairs as the start applies them
    };
    // The verdict and the pairs are independent: a file that is not understood still yields the
    // pairs that could be read, so they can be applied while saving is held back. The second row
    // shows that bare line feeds and a missing last line end are accepted, whereas a lone carriage
    // return inside a line is not, and the text after it is dropped.
    const Case cases[] = {
        {"FPS\r\n30\r\n", OptionsLoad::Loaded, {{"FPS", "30"}}},
        {"FPS\n30", OptionsLoad::Loaded, {{"FPS", "30"}}},
        // A comment shifts the pairing of every line after it.
        {"# note\r\nFPS\r\n30\r\nVOLUME\r\n",
         OptionsLoad::NotUnderstood,
         {{"# note", "FPS"}, {"30", "VOLUME"}}},
        {"FPS\r\n30\r\nCOLOUR\r\nred\r\n", OptionsLoad::NotUnderstood, {{"FPS", "30"}, {"COLOUR", "red"}}},
        // A later pair of a key replaces the earlier one; a final unpaired line is ignored.
        {"FPS\r\n30\r\nFPS\r\n60\r\n", OptionsLoad::NotUnderstood, {{"FPS", "60"}}},
        {"FPS\r\n30\r\nVOLUME\r\n", OptionsLoad::NotUnderstood, {{"FPS", "30"}}},
        {"FPS\r\n30\rx\r\n", OptionsLoad::NotUnderstood, {{"FPS", "30"}}},
        {"\r\n", OptionsLoad::NotUnderstood, {}},
    };
    for (const Case& c : cases) {
        WriteText(path, c.text);
        OptionsMapType map;
        EXPECT_EQ(LoadOptionsFile(path, map), c.load) << c.text;
        EXPECT_EQ(map, c.map) << c.text;
        // Written only over a file that was understood (or none), and only when something changed.
        OptionsMapType changed = map;
        // No row loads "120" for FPS, so this map differs from the loaded one in every case, even
        // where nothing was read.
        changed["FPS"] = "120";
        EXPECT_FALSE(OptionsNeedSaving(c.load, map, map)) << c.text;
        EXPECT_EQ(OptionsNeedSaving(c.load, map, changed), c.load == OptionsLoad::Loaded) << c.text;
    }
    EXPECT_TRUE(OptionsNeedSaving(OptionsLoad::Missing, {}, {{"FPS", "30"}}));
    // Something changed here as well, but a file that failed to load may hold options that a save
    // would wipe out.
    EXPECT_FALSE(OptionsNeedSaving(OptionsLoad::Failed, {}, {{"FPS", "30"}}));
}

TEST_F(FilesTest, OptionValuesAreReadAsTheStartUpAppliesThem) {
    // Names are taken from between the quotes, so "junk(" and ")tail" are passed over and
    // backslashes stay as they are.
    EXPECT_EQ(ParsePlayListOption("(\"C:\\a.mp3\",\"/b/c.wav\")"),
              (std::vector<std::string>{"C:\\a.mp3", "/b/c.wav"}));
    EXPECT_EQ(ParsePlayListOption("junk(\"one.mid\")tail"), (std::vector<std::string>{"one.mid"}));
    EXPECT_TRUE(ParsePlayListOption("no quotes").empty());
    // Stored numbers count from 1 and the results from 0, so 1, 5 and 21 become 0, 4 and 20.
    EXPECT_EQ(ParsePresetNumbers("(1,5,21)"), (std::vector<int>{0, 4, 20}));
    EXPECT_EQ(ParsePresetNumbers("(3)x"), (std::vector<int>{2}));
    EXPECT_TRUE(ParsePresetNumbers("ALL").empty());
    // Taking 1 from the lowest int would overflow, so that number stays as it is, while the
    // highest becomes 2147483646.
    EXPECT_EQ(ParsePresetNumbers("(-2147483648,2147483647)"),
              (std::vector<int>{-2147483647 - 1, 2147483646}));

    struct Quit {
        int H, M, h, m, minutes;
    };
    // H and M are the quit time, h and m the present time. The result is one minute short of the
    // gap, counted forward over midnight: 22:00 to 23:00 gives 59, and 23:00 to 1:00 gives 119. A
    // gap of one minute stays 1, and no gap gives 0.
    for (const Quit& q : {Quit{23, 0, 22, 0, 59}, Quit{1, 0, 23, 0, 119}, Quit{10, 0, 10, 0, 0},
                          Quit{10, 1, 10, 0, 1}, Quit{9, 59, 10, 0, 1438},
                          // Hand-edited times past the day: that time of day, never a negative timer.
                          Quit{-1, 0, 10, 0, 779}, Quit{24, 30, 0, 0, 29}, Quit{2147483647, 0, 0, 0, 419},
                          Quit{0, -2147483647 - 1, 0, 0, 1311}}) {
        // Times outside the day wrap round: hour 2147483647 leaves 7 after division by 24, so from
        // midnight the gap is 420 minutes and the result 419. Hour -1 becomes 23, which from 10:00
        // gives 780 less 1.
        EXPECT_EQ(QuitTimerMinutes(q.H, q.M, q.h, q.m), q.minutes) << q.H << ":" << q.M;
    }
    // These samples show that the choices rise with the rate, but they do not pin the exact edges
    // between them.
    EXPECT_EQ(FrameRateChoice(10), 0);
    EXPECT_EQ(FrameRateChoice(16), 1);
    EXPECT_EQ(FrameRateChoice(31), 2);
    EXPECT_EQ(FrameRateChoice(61), 3);
    EXPECT_FLOAT_EQ(ClampTransition(12.0f), 9.9f);
    EXPECT_FLOAT_EQ(ClampTransition(-1.0f), 0.0f);
    EXPECT_EQ(ClampVolume(250), 100);
    EXPECT_EQ(ClampVolume(-5), 0);
    EXPECT_EQ(RepeatModeOf("ALL"), 0);
    // The text is not the mode number: "1" gives mode 2, and "off" gives mode 1.
    EXPECT_EQ(RepeatModeOf("1"), 2);
    EXPECT_EQ(RepeatModeOf("off"), 1);
    const std::vector<POINT> modes = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};
    EXPECT_EQ(NearestResolution(modes, 1024, 768), 2);
    EXPECT_EQ(NearestResolution(modes, 810, 600), 1);
    // An empty list also gives 0, so a caller must check the list before using the result as an
    // index.
    EXPECT_EQ(NearestResolution({}, 800, 600), 0);
}

TEST_F(FilesTest, AutomaticPresetChangeOptions) {
    struct Case {
        OptionsMapType map;
        bool apply;
        int flags;
        // In both expected values -1 stands for an optional that holds nothing.
        int byTime;
        int byVolume;
    };
    // Bit 1 is set in every row. SEQUENCE adds 2, RANDOM 4 and BYSONG 8, a numeric BYTIME adds
    // 0x10 and a numeric BYVOLUME 0x20, so sequence with a time gives 0x13. "OFF" adds no bit and
    // no value but still sets apply. "2:30" is 2 * 60 + 30 = 150 seconds, and 99999999 minutes
    // would pass the int range, so the result stops at 2147483647.
    const std::vector<Case> cases = {
        {{}, false, 1, -1, -1},
        {{{"AUTOPLAY", "RANDOM"}}, true, 5, -1, -1},
        {{{"BYTIME", "OFF"}}, true, 1, -1, -1},
        {{{"AUTOPLAY", "SEQUENCE"}, {"BYTIME", "2:30"}}, true, 0x13, 150, -1},
        {{{"AUTOPLAY", "BYSONG"}, {"BYVOLUME", "300"}}, true, 0x29, -1, 300},
        {{{"BYVOLUME", "OFF"}}, true, 1, -1, -1},
        {{{"BYTIME", "99999999:0"}}, true, 0x11, 2147483647, -1},
    };
    for (const Case& c : cases) {
        const AutoPresetOptions a = ReadAutoPresetOptions(c.map);
        EXPECT_EQ(a.apply, c.apply);
        EXPECT_EQ(a.flags, c.flags);
        EXPECT_EQ(a.byTimeSeconds.value_or(-1), c.byTime);
        EXPECT_EQ(a.byVolume.value_or(-1), c.byVolume);
    }
}

TEST_F(FilesTest, FolderFiles) {
    AppFolder folder(Bare());
    const std::string dirs = folder.Path() + "/directory.dat";
    std::array<std::string, 4> f = {"keep", "keep", "keep", "keep"};
    // Three lines are too few for four folders. The load fails as a whole and leaves the array
    // untouched, so old and new folders are never mixed.
    WriteText(dirs, "a\r\nb\r\nc\r\n");
    EXPECT_FALSE(LoadDirectoryDat(dirs, f));
    EXPECT_EQ(f[0], "keep");
    // A blank line counts as an empty folder and keeps its place, so "c" stays third. The fifth
    // line is ignored, and the save below drops it.
    WriteText(dirs, "a\r\n\r\nc\r\nd\r\ne\r\n");
    EXPECT_TRUE(LoadDirectoryDat(dirs, f));
    EXPECT_EQ(f, (std::array<std::string, 4>{"a", "", "c", "d"}));
    ASSERT_TRUE(SaveDirectoryDat(dirs, f));
    EXPECT_EQ(ReadText(dirs), "a\r\n\r\nc\r\nd\r\n");

    std::vector<std::string> music;
    LoadMusicFolders(folder.Path() + "/musicdirectory.ini", music);
    EXPECT_TRUE(music.empty());
    ASSERT_TRUE(SaveMusicFolders(folder.Path() + "/musicdirectory.ini", {"/m/one", "/m/two"}));
    LoadMusicFolders(folder.Path() + "/musicdirectory.ini", music);
    EXPECT_EQ(music, (std::vector<std::string>{"/m/one", "/m/two"}));

    // A file that cannot be read is neither read nor written over.
    for (const char* name : {"/directory.dat", "/musicdirectory.ini"}) {
        const std::string path = folder.Path() + name;
        // The ordinary file from the steps above has to go first, because a pipe cannot be created
        // under a name that exists.
        std::filesystem::remove(path);
        testsupport::Fifo fifo(path);
        ASSERT_TRUE(fifo.Made());
        music.clear();
        LoadMusicFolders(path, music);
        EXPECT_TRUE(music.empty()) << name;
        EXPECT_FALSE(LoadDirectoryDat(path, f)) << name;
        EXPECT_FALSE(SaveMusicFolders(path, {"/m/one"})) << name;
        EXPECT_FALSE(SaveDirectoryDat(path, f)) << name;
        // A save that replaced the path with a new file would leave an ordinary file here.
        EXPECT_TRUE(std::filesystem::is_fifo(path)) << name;
        EXPECT_FALSE(fifo.Rescued()) << name;
    }
}

TEST_F(FilesTest, InfoSectionReadingsAndWriting) {
    CIniFile store;
    // The number forms are mixed on purpose across int and float fields: "2.9f" is cut to 2, not
    // rounded, and the whole number 1 is read into a float field.
    const std::string text = "[Info]\nScreenResolution = 2.9f\nTransitionDelay = 1\nSFL = 2\nFFT = 2048\n"
                             "PositionX = -5\nPositionY = 3000000000.0f\nShapeSize = 128\nUnknown = kept\n";
    ASSERT_EQ(store.LoadFromMemory(text.data(), static_cast<unsigned>(text.size()), 0), 1);
    const InfoSettingsRecord r = ReadInfoSettings(store);
    EXPECT_EQ(r.ScreenResolution, 2);
    EXPECT_FLOAT_EQ(r.TransitionDelay, 1.0f);
    EXPECT_EQ(r.SFL, 0);
    EXPECT_EQ(r.FFT, 2048);
    EXPECT_EQ(r.PositionX, -5);
    EXPECT_EQ(r.PositionY, 0); // a float beyond the int range

    InfoSaveValues v;
    v.byTimeSeconds = 12.9f;
    v.byVolume = 350.0f;
    v.transitionDelay = 2.5f;
    // Writing goes into the store that was loaded, and entries it does not own stay: ShapeSize
    // keeps 128 and Unknown survives. The 12.9 seconds are cut to 12, and the volume lands under
    // "Mute".
    WriteInfoSettings(store, v);
    EXPECT_EQ(InfoAsInt(store, "Time"), 12);
    EXPECT_EQ(InfoAsInt(store, "Mute"), 350);
    EXPECT_EQ(store.GetEntry("Info", "TransitionDelay").GetType(), PROP_FLOAT);
    EXPECT_EQ(InfoAsInt(store, "ShapeSize"), 128);
    std::string unknown;
    EXPECT_TRUE(store.GetString("Info", "Unknown", unknown));

    InfoSettingsRecord loaded;
    loaded.PositionX = 40;
    loaded.PositionY = 50;
    // Windows parks a minimised window at -32000, a place that must not be remembered, so the
    // loaded 40 is used. A y of -1 also gives way to the loaded 50, while an x of -207 is still
    // accepted.
    EXPECT_EQ(StoredWindowPosition({-32000, -32000, 0, 0}, loaded).x, 40);
    EXPECT_EQ(StoredWindowPosition({100, -1, 0, 0}, loaded).y, 50);
    EXPECT_EQ(StoredWindowPosition({-207, 0, 0, 0}, loaded).x, -207);
}

} // namespace
