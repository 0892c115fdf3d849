// Saving presets: staged image names, what is packed and what keeps its name, the save dialog's
// choices, re-saves in place, and that staging leaves nothing behind and a failed write leaves the
// old file whole.
#include "tests/presets/files/files_fixture.h"

#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace filestest;

namespace {

constexpr std::size_t kRecordAt = 136;

class PresetSave : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        host.AddBuiltInItems();
    }

    // A user item at position 20 named `name` whose second shape is the image `image`.
    void UserItem(const std::string& name, const std::string& image, unsigned char marker = 1) {
        PresetData p = UserPreset(name);
        p.aStrShape[1] = image;
        PresetStore.PutPreset(name, p);
        library.AddImage(name, image, Bmp(8, 8, 0xFFFF00, marker), 74, 54);
        library.AddImage(name, "sky.bmp", Bmp(16, 8, 0x0000FF, 2), 74, 54);
        host.items.push_back({name, "mine", static_cast<int>(host.items.size())});
    }

    int SaveItem(const fs::path& path, int shapes, int bgs, int position = 20, std::string description = "") {
        return file.SavePresetFile(path.string(), shapes, bgs, description, FilledImage(74, 54, 0), nullptr,
                                   nullptr, nullptr, position);
    }
};

TEST_F(PresetSave, StagedImageNames) {
    struct Case {
        const char* preset;
        const char* image;
        const char* packed; // "" when the image keeps its name and is not packed
    };
    const Case cases[] = {
        {"Preset21", "star.bmp", "_STAR.BMP"},
        {"/music/My Song.klv", "star.bmp", "MY SONG_STAR.BMP"},
        {"/a.b/plain", "star.bmp", "_STAR.BMP"},
        {"C:\\presets\\night.KLV", "C:\\pics\\Star.bmp", "NIGHT_STAR.BMP"},
        {"Preset21", "../../etc/x.bmp", "_X.BMP"},
        {"Preset21", "/etc/passwd", "_PASSWD"},
        {"Preset21", "..", ""},
        {"Preset21", "pics/", ""},
    };
    for (const Case& c : cases) {
        host.items.resize(20);
        UserItem(c.preset, c.image);
        const fs::path path = dir / "names.KLV";
        ASSERT_EQ(SaveItem(path, 1, 0), 1) << c.image;
        const Bytes e = Entry(path, "PresetData");
        const std::string expected = *c.packed ? c.packed : c.image;
        EXPECT_EQ(Text(e, kRecordAt + 1156 + 200), expected) << c.image;
        EXPECT_EQ(Text(e, kRecordAt + 78192 + 20 * 200), expected) << c.image;
        std::vector<std::string> packed{"PresetData"};
        if (*c.packed) {
            packed.emplace_back(c.packed);
        }
        std::sort(packed.begin(), packed.end());
        EXPECT_EQ(EntryNames(path), packed) << c.image;
        library.RemoveGroup(c.preset);
    }
    EXPECT_TRUE(StagingEmpty());
}

TEST_F(PresetSave, BuiltInShapesAndUnknownImagesAreNeverPacked) {
    UserItem("Preset21", "star.bmp");
    host.builtInShapes = {"BasicNew03.bmp"};
    library.AddImage("Preset21", "BasicNew03.bmp", Bmp(4, 4, 0xFFFFFF), 74, 54);
    PresetData p = *PresetStore.FindPreset("Preset21");
    p.nShapeCnt = 3;
    p.aStrShape[2] = "nowhere.bmp"; // not in the library
    PresetStore.PutPreset("Preset21", p);
    const fs::path path = dir / "b.KLV";
    ASSERT_EQ(SaveItem(path, 1, 1), 1);
    EXPECT_EQ(EntryNames(path), (std::vector<std::string>{"PresetData", "_SKY.BMP", "_STAR.BMP"}));
    const Bytes e = Entry(path, "PresetData");
    EXPECT_EQ(Text(e, kRecordAt + 1156), "BasicNew03.bmp");
    EXPECT_EQ(Text(e, kRecordAt + 1156 + 400), "nowhere.bmp");
}

TEST_F(PresetSave, IncludesAreAlways1And1AndAResavePacksTheImages) {
    UserItem("Preset21", "star.bmp");
    const fs::path path = dir / "plain.KLV";
    ASSERT_EQ(SaveItem(path, 0, 0, 20, "kept"), 1);
    Bytes e = Entry(path, "PresetData");
    EXPECT_EQ(U32(e, 28), 1u);
    EXPECT_EQ(U32(e, 32), 1u);
    EXPECT_EQ(EntryNames(path), std::vector<std::string>{"PresetData"});

    // The list's Save put a changed preset into the store; the re-save keeps description and picture.
    PresetData changed = *PresetStore.FindPreset("Preset21");
    changed.nWidth = 77;
    PresetStore.PutPreset("Preset21", changed);
    ASSERT_EQ(file.ResavePresetFile(path.string(), 20), 1);
    e = Entry(path, "PresetData");
    EXPECT_EQ(Text(e, 36), "kept");
    EXPECT_EQ(U32(e, kRecordAt + 940), 77u);
    EXPECT_EQ(EntryNames(path), (std::vector<std::string>{"PresetData", "_SKY.BMP", "_STAR.BMP"}));
    EXPECT_EQ(file.ResavePresetFile((dir / "missing.KLV").string(), 20), 0);
    EXPECT_TRUE(StagingEmpty());
}

TEST_F(PresetSave, TheLivePresetWithoutAPositionIsSavedAsPreset1) {
    CurrentPreset = UserPreset("live");
    CurrentPreset.nWidth = 55;
    CurrentPresetOptions.nMainAxis = 9;
    library.SetCurrentGroup("Preset1");
    library.AddImage("Preset1", "star.bmp", Bmp(8, 8, 0xFFFF00, 1), 74, 54);
    const fs::path path = dir / "live.KLV";
    ASSERT_EQ(PresetSequence.CurrentIndex(), CPresetSequence::kCurrentIndex);
    ASSERT_EQ(
        file.SavePresetFile(path.string(), 1, 1, "", FilledImage(74, 54, 0), nullptr, nullptr, nullptr, -1),
        1);
    const Bytes e = Entry(path, "PresetData");
    EXPECT_EQ(U32(e, kRecordAt + 940), 55u);
    EXPECT_EQ(U32(e, kRecordAt + 129476 + 4), 9u);
    EXPECT_EQ(Text(e, kRecordAt + 1156 + 200), "_STAR.BMP");
    // A stored preset that is gone is a failed save, not a crash.
    host.items.push_back({"Deleted", "", 20});
    EXPECT_EQ(SaveItem(dir / "gone.KLV", 1, 1), 0);
    EXPECT_FALSE(fs::exists(dir / "gone.KLV"));
}

TEST_F(PresetSave, TheDialogOffersListsOnlyWithASongAndSavesThroughTheChoice) {
    host.dialogOk = false;
    std::string out = "untouched";
    EXPECT_EQ(file.SavePresetDialog(-1, out), 0);
    EXPECT_EQ(host.lastSetup.filter, "KLV 2.0 Preset File(*.KLV)|*.KLV|KLV 1.7 Preset File (*.PS)|*.PS|");
    EXPECT_EQ(host.lastSetup.initialFolder, "/documents");
    EXPECT_EQ(host.lastSetup.includeShape, 0);
    host.song = "/music/song.wav";
    host.options = {{"SHAPEINCLUDE", "TRUE"}, {"BGINCLUDE", "FALSE"}};
    host.presetFolder = "/presets";
    EXPECT_EQ(file.SavePresetDialog(-1, out), 0);
    EXPECT_EQ(host.lastSetup.filter, "KLV 2.0 Preset File(*.KLV)|*.KLV|KLV 1.7 Preset File (*.PS)|*.PS|"
                                     "KLV 2.0 Preset List File(*.PSL)|*.PSL|");
    EXPECT_EQ(host.lastSetup.defaultExtension, "KLV");
    EXPECT_EQ(host.lastSetup.initialFolder, "/presets");
    EXPECT_EQ(host.lastSetup.includeShape, 1);
    EXPECT_EQ(host.lastSetup.includeBG, 0);
    EXPECT_EQ(file.SavePresetDialog(20, out), 0);
    EXPECT_EQ(host.lastSetup.filter.find("PSL"), std::string::npos);
    EXPECT_EQ(out, "untouched");

    // OK: the live preset with the chosen input, a thumbnail of the picture, the folder remembered.
    host.dialogOk = true;
    host.dialogPath = (dir / "chosen.kLv").string();
    host.dialogAutoInput = 3;
    host.dialogDescription = "typed";
    CurrentPreset = UserPreset("live");
    EXPECT_EQ(file.SavePresetDialog(-1, out), 1);
    EXPECT_EQ(out, host.dialogPath);
    EXPECT_EQ(host.presetFolder, dir.string());
    EXPECT_EQ(CurrentPresetOptions.nSoundSource, 3);
    const Bytes e = Entry(host.dialogPath, "PresetData");
    ASSERT_EQ(e.size(), 145666u);
    EXPECT_EQ(Text(e, 36), "typed");
    EXPECT_EQ(U32(e, kRecordAt + 129476 + 56), 3u);

    // A name that is no preset file: the message, still 1, no path.
    host.dialogPath = (dir / "chosen.txt").string();
    out.clear();
    EXPECT_EQ(file.SavePresetDialog(-1, out), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(host.messages, std::vector<std::string>{"Fail to save preset."});
}

TEST_F(PresetSave, ChoosingThePlayingPresetsOwnFileSavesItInPlace) {
    const std::string own = (dir / "own.KLV").string();
    PresetStore.PutPreset(own, UserPreset(own));
    host.items.push_back({own, "", 20});
    PresetData live = UserPreset(own);
    PresetSequence.ApplyPreset(20, 1, &live, nullptr);
    ASSERT_EQ(PresetSequence.CurrentIndex(), 20);
    host.dialogPath = own;
    std::string out;
    EXPECT_EQ(file.SavePresetDialog(-1, out), 0);
    EXPECT_EQ(host.savePresetCalls, 1);
    EXPECT_FALSE(fs::exists(own));
}

TEST_F(PresetSave, AfterTheListWasRearrangedTheAppliedPresetDecidesWhatSaveAsWrites) {
    const std::string own = (dir / "own.KLV").string();
    const std::string other = (dir / "other.KLV").string();
    UserItem(own, "star.bmp");
    PresetStore.PutPreset(other, UserPreset(other));
    host.items.push_back({other, "", 21});
    PresetData live = *PresetStore.FindPreset(own.c_str());
    PresetSequence.ApplyPreset(20, 1, &live, nullptr);
    ASSERT_EQ(PresetSequence.CurrentIndex(), 20);
    // A drag put the other preset where the playing one stood.
    std::swap(host.items[20], host.items[21]);
    host.appliedName = own;
    host.options["SHAPEINCLUDE"] = "TRUE";
    host.dialogDescription = "new";
    std::string out;

    // The playing preset's own file: saved in place, the dialog's description unused.
    host.dialogPath = own;
    EXPECT_EQ(file.SavePresetDialog(-1, out), 0);
    EXPECT_EQ(host.savePresetCalls, 1);
    EXPECT_FALSE(fs::exists(own));

    // The file of the item now at the old position: a new save of the live preset with its own images.
    host.dialogPath = other;
    EXPECT_EQ(file.SavePresetDialog(-1, out), 1);
    EXPECT_EQ(out, other);
    EXPECT_EQ(host.savePresetCalls, 1);
    ASSERT_TRUE(fs::exists(other));
    EXPECT_EQ(Text(Entry(other, "PresetData"), 36), "new");
    EXPECT_EQ(EntryNames(other), (std::vector<std::string>{"OWN_STAR.BMP", "PresetData"}));
}

TEST_F(PresetSave, StagingStaysPrivateAndLeavesNothing) {
    UserItem("Preset21", "star.bmp");
    // Files of the staged names in the working folder are the user's: never touched.
    const fs::path work = dir / "work";
    fs::create_directories(work);
    WriteFile(work / "PresetData", {'u', 's', 'e', 'r'});
    WriteFile(work / "_STAR.BMP", {'m', 'i', 'n', 'e'});
    const fs::path before = fs::current_path();
    fs::current_path(work);
    const int saved = SaveItem(dir / "s.KLV", 1, 1);
    fs::current_path(before);
    ASSERT_EQ(saved, 1);
    EXPECT_EQ(ReadFile(work / "PresetData"), (Bytes{'u', 's', 'e', 'r'}));
    EXPECT_EQ(ReadFile(work / "_STAR.BMP"), (Bytes{'m', 'i', 'n', 'e'}));
    EXPECT_EQ(std::distance(fs::directory_iterator(work), fs::directory_iterator()), 2);
    EXPECT_TRUE(StagingEmpty());
}

TEST_F(PresetSave, AWriteThatFailsMidwayLeavesTheOriginalWhole) {
    UserItem("Preset21", "star.bmp");
    const fs::path path = dir / "keep.KLV";
    ASSERT_EQ(SaveItem(path, 1, 1), 1);
    const Bytes original = ReadFile(path);
    // A large image makes the package larger than the files it is made from; a file-size limit
    // between the two makes the package write fail partway.
    library.RemoveImage("Preset21", "star.bmp");
    library.AddImage("Preset21", "star.bmp", Bmp(200, 200, 0x123456, 3), 74, 54);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limit = old;
    limit.rlim_cur = 200000;
    setrlimit(RLIMIT_FSIZE, &limit);
    const int resaved = file.ResavePresetFile(path.string(), 20);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(resaved, 0);
    EXPECT_EQ(ReadFile(path), original);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2); // the file and tmp
    EXPECT_TRUE(StagingEmpty());
}

} // namespace
