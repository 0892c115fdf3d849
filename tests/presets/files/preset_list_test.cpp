// Preset lists: the ".PSL" package as written, opening it under the list's own names, the search
// for its song, and the registry that selects its presets when the song plays.
#include "tests/presets/files/files_fixture.h"

using namespace filestest;

namespace {

// Each preset entry in a list starts with the same 136-byte header as a single preset file.
constexpr std::size_t kRecordAt = 136;

class PresetList : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        host.AddBuiltInItems();
        // The four settings differ from one another and from the fake's defaults, so a swapped or
        // forgotten field shows in the header.
        host.transitionDelay = 1.5f;
        host.autoFlags = 0x12;
        host.byTime = 30.0f;
        host.byMute = 5.0f;
        musicDir = dir / "music";
        fs::create_directories(musicDir);
        // Four bytes are enough, because the tests only need the song to be found, not played.
        WriteFile(musicDir / "song.wav", {'R', 'I', 'F', 'F'});
        host.song = (musicDir / "song.wav").string();
        for (const char* name : {"/presets/a.KLV", "/presets/b.KLV", "/presets/c.KLV"}) {
            PresetData p = UserPreset(name);
            StoreUserPreset(name, p);
            // The three presets become rows 20, 21 and 22, right after the built-in ones. Their
            // texts turn up as the descriptions in the exported entries.
            host.items.push_back({name, std::string("about ") + name, static_cast<int>(host.items.size())});
        }
    }

    // The positions are list rows, in the order in which the entries are numbered. The one include
    // value serves for both shapes and backgrounds.
    fs::path Export(const std::string& name, std::vector<int> positions, int include = 1) {
        const fs::path path = dir / name;
        EXPECT_EQ(file.ExportPresetList(path.c_str(), std::move(positions), include, include), 1);
        return path;
    }

    // Starts again with only the built-in items, as after a restart.
    void Restart() {
        host.items.resize(kBuiltInPresetItems);
        PresetStore.FreeAll();
        PresetOptionsMap.clear();
        host.userPaths.clear();
        host.playList.clear();
    }

    fs::path musicDir;
};

TEST_F(PresetList, ThreePresetsGoldenBytes) {
    const fs::path path = Export("three.PSL", {20, 21, 22});
    std::vector<std::string> names = EntryNames(path);
    // The prefix comes from the preset's file name: "/presets/a.KLV" gives "A_". It keeps the
    // three star pictures apart inside one package.
    EXPECT_EQ(names, (std::vector<std::string>{"A_SKY.BMP", "A_STAR.BMP", "B_SKY.BMP", "B_STAR.BMP",
                                               "C_SKY.BMP", "C_STAR.BMP", "PresetData0", "PresetData1",
                                               "PresetData2", "PresetListData"}));
    const Bytes h = Entry(path, "PresetListData");
    // Five 32-bit values take 20 bytes, the song's name 100 and the preset count with the two
    // include flags 12, which makes 132.
    ASSERT_EQ(h.size(), 132u);
    EXPECT_EQ(U32(h, 0), 0x03FA15E5u);
    EXPECT_FLOAT_EQ(F32(h, 4), 1.5f);
    EXPECT_EQ(U32(h, 8), 0x12u);
    EXPECT_FLOAT_EQ(F32(h, 12), 30.0f);
    EXPECT_FLOAT_EQ(F32(h, 16), 5.0f);
    EXPECT_EQ(Text(h, 20), "song.wav");
    EXPECT_EQ(U32(h, 120), 3u);
    EXPECT_EQ(U32(h, 124), 1u);
    EXPECT_EQ(U32(h, 128), 1u);
    // The list stores only the song's name, so the export adds its folder to the music folders,
    // where a later opening can look for it.
    EXPECT_EQ(host.folders, std::vector<std::string>{musicDir.string()});

    const Bytes first = Entry(path, "PresetData0");
    // The list's pictures are cells of 79 x 58, not thumbnails of 74 x 54: 79 * 58 * 4 + 10 =
    // 18338 bytes. They are asked of the host, which is what the cell requests below confirm.
    ASSERT_EQ(first.size(), 136u + 129476u + 60u + 79u * 58u * 4u + 10u);
    EXPECT_EQ(U32(first, 0), 0x03FA15E4u);
    EXPECT_EQ(U32(first, 12), 79u * 58u * 4u + 10u);
    EXPECT_EQ(Text(first, 36), "about /presets/a.KLV");
    EXPECT_EQ(Text(first, kRecordAt + 4), "/presets/a.KLV");
    EXPECT_EQ(Text(first, kRecordAt + 1156 + 200), "A_STAR.BMP");
    ASSERT_EQ(host.cellRequests.size(), 3u);
    EXPECT_EQ(host.cellRequests[0].builtIn, 0);
    EXPECT_EQ(host.cellRequests[0].width, 79);
    EXPECT_EQ(host.cellRequests[0].height, 58);

    // A built-in preset's picture comes from the built-in source; one missing from the store is left
    // out, not invented.
    PresetStore.PutPreset("Preset4", UserPreset("Preset4"));
    // Row 3 is "Preset4", which was just stored, and row 2 is "Preset3", which was not. The export
    // still succeeds and has an entry for the first only.
    const fs::path gap = Export("gap.PSL", {3, 2});
    EXPECT_EQ(host.cellRequests.back().builtIn, 1);
    EXPECT_FALSE(Entry(gap, "PresetData0").empty());
    EXPECT_TRUE(Entry(gap, "PresetData1").empty());

    // A second export adds the song's folder no second time; a long song name is cut to 99.
    host.song = (musicDir / (std::string(120, 's') + ".wav")).string();
    // The name has 120 + 4 = 124 bytes, so the cut at 99 takes the extension as well. The folder
    // count after it means something because the fake host would accept the same folder twice.
    EXPECT_EQ(Text(Entry(Export("long.PSL", {20}), "PresetListData"), 20), std::string(99, 's'));
    EXPECT_EQ(host.folders.size(), 1u);
    EXPECT_TRUE(StagingEmpty());
}

TEST_F(PresetList, ImagesOfTheSameNameButOtherBytesGetTheirOwnNames) {
    // Two built-in presets: no "." in their names, so both stage "star.bmp" as "_STAR.BMP".
    for (int i : {3, 4}) {
        const std::string name = "Preset" + std::to_string(i);
        PresetStore.PutPreset(name, UserPreset(name));
        // The pictures differ in their marker byte alone, so names and sizes cannot tell them
        // apart; the bytes must be compared. "sky.bmp" is not put into the library here, and the
        // export is still expected to succeed.
        library.AddImage(name, "star.bmp", Bmp(8, 8, 0xFFFF00, static_cast<unsigned char>(i)), 74, 54);
    }
    const fs::path path = Export("clash.PSL", {2, 3}, 1);
    EXPECT_EQ(Text(Entry(path, "PresetData0"), kRecordAt + 1156 + 200), "_STAR.BMP");
    // The second preset's record must carry the changed name in its shape list and in its shape
    // box, or it would show the first preset's picture.
    EXPECT_EQ(Text(Entry(path, "PresetData1"), kRecordAt + 1156 + 200), "_STAR(2).BMP");
    EXPECT_EQ(Text(Entry(path, "PresetData1"), kRecordAt + 78192 + 20 * 200), "_STAR(2).BMP");
    EXPECT_EQ(Entry(path, "_STAR.BMP")[6], 3);
    EXPECT_EQ(Entry(path, "_STAR(2).BMP")[6], 4);
    // The same bytes twice stay one entry.
    const fs::path same = Export("same.PSL", {2, 2}, 1);
    EXPECT_TRUE(Entry(same, "_STAR(2).BMP").empty());
}

TEST_F(PresetList, OpeningNamesThePresetsByTheListAndAttachesTheSong) {
    const fs::path path = Export("Evening.PSL", {20, 21, 22});
    Restart();
    // The first folder does not exist, so the search has to go on to the second. With the song
    // found there, no question is asked.
    host.folders = {(dir / "elsewhere").string(), musicDir.string()};
    ASSERT_EQ(file.ImportPresetList(path.c_str()), 1);
    // The names are the list's stem, an underscore and the preset's own file name. They replace
    // the full paths, so the same preset opened from two lists gets two names.
    const std::vector<std::string> names{"Evening_a.KLV", "Evening_b.KLV", "Evening_c.KLV"};
    ASSERT_EQ(host.items.size(), 23u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(host.items[20 + i].name, names[i]);
        const PresetData* stored = PresetStore.FindPreset(names[i].c_str());
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->presetFileName, names[i]);
        EXPECT_EQ(stored->aStrShape[1], std::string(1, static_cast<char>('A' + i)) + "_STAR.BMP");
        EXPECT_NE(library.GetImageFile(names[i], stored->aStrShape[1]), nullptr);
    }
    // The three rows are announced in one call, not one by one.
    EXPECT_EQ(host.pushed, (std::vector<std::vector<int>>{{20, 21, 22}}));
    EXPECT_EQ(host.userPaths, names);
    // The play list entry carries the list's path next to the song. That path is what
    // ApplyPresetList is given when the song plays.
    EXPECT_EQ(host.playList, (std::vector<std::pair<std::string, std::string>>{
                                 {(musicDir / "song.wav").string(), path.string()}}));
    EXPECT_EQ(host.firstMadeCurrent, 1);
    EXPECT_EQ(OpenedPresetLists.GetPresetList(path.string()).members, names);
    EXPECT_EQ(host.musicDialogs, 0);

    // Registered already (in other letter case): nothing more.
    std::string upper = path.string();
    // The path ends in "Evening.PSL", which is 11 characters long, and the first 7 of them are
    // replaced. Where file names are case-sensitive no such file exists, so the result of 1 has to
    // come from the registry.
    upper.replace(upper.size() - 11, 7, "EVENING");
    ASSERT_EQ(file.ImportPresetList(upper.c_str()), 1);
    EXPECT_EQ(host.items.size(), 23u);

    // The same list under another stem gives the presets second names.
    fs::copy_file(path, dir / "Night.PSL");
    ASSERT_EQ(file.ImportPresetList((dir / "Night.PSL").c_str()), 1);
    EXPECT_EQ(host.items.back().name, "Night_c.KLV");
    EXPECT_EQ(host.items.size(), 26u);
}

TEST_F(PresetList, ASongFoundNowhereIsAskedForAndItsFolderRemembered) {
    const fs::path path = Export("ask.PSL", {20});
    Restart();
    host.folders.clear();
    host.musicFolder = (dir / "empty").string();
    // No choice stands for a cancelled dialog. The opening then has to fail with a message and
    // leave nothing behind: no rows, no presets and no registered list, so that the same file can
    // be opened again below.
    host.chosenMusic.reset();
    EXPECT_EQ(file.ImportPresetList(path.c_str()), 0);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].substr(0, 4), "\xc0\xbd\xbe\xc7");
    EXPECT_EQ(host.items.size(), 20u);
    EXPECT_EQ(PresetStore.GetPresetCount(), 0);
    EXPECT_EQ(OpenedPresetLists.HasList(path.string()), 0);

    const fs::path other = dir / "other";
    fs::create_directories(other);
    // The chosen song may have another name than the stored one. It is taken as it is, and its
    // folder joins the music folders.
    host.chosenMusic = (other / "mine.wav").string();
    EXPECT_EQ(file.ImportPresetList(path.c_str()), 1);
    EXPECT_EQ(host.folders, std::vector<std::string>{other.string()});
    EXPECT_EQ(host.playList.at(0).first, (other / "mine.wav").string());

    // The music file name is only ever a name inside the folders searched.
    Bytes header = Entry(path, "PresetListData");
    const std::string hostile = "../music/song.wav";
    // The name field starts at offset 20 and has 100 bytes; the + 1 copies the terminator too, so
    // nothing of the old name follows.
    std::memcpy(header.data() + 20, hostile.c_str(), hostile.size() + 1);
    const fs::path crafted = dir / "crafted.PSL";
    ASSERT_TRUE(WritePackage(crafted, {{"PresetListData", header},
                                       {"PresetData0", Entry(path, "PresetData0")},
                                       {"A_STAR.BMP", Entry(path, "A_STAR.BMP")},
                                       {"A_SKY.BMP", Entry(path, "A_SKY.BMP")}}));
    host.folders = {musicDir.string()};
    Restart();
    EXPECT_EQ(file.ImportPresetList(crafted.c_str()), 1);
    // Only the last part of the stored name is used. Joined as it stands, it would lead to the
    // same file through "music/../music", so the exact text of the path is what shows that the
    // folder part was dropped.
    EXPECT_EQ(host.playList.at(0).first, (musicDir / "song.wav").string());
}

TEST_F(PresetList, AFreshListIsSelectedWhenItsSongPlays) {
    const fs::path path = Export("Fresh.PSL", {20, 21, 22});
    Restart();
    // Both differ from what the list was exported with, so the 0x12 and 1.5 seconds expected below
    // must come from the file.
    host.autoFlags = 1;
    host.transitionDelay = 0.0f;
    ASSERT_EQ(file.ImportPresetList(path.c_str()), 1);
    ASSERT_TRUE(OpenedPresetLists.ApplyPresetList(host.playList.at(0).second));
    EXPECT_EQ(host.selected, (std::vector<int>{20, 21, 22}));
    // Row 20 lies on page 1, as pages count from 0. The first member selected decides the page and
    // is the one applied.
    EXPECT_EQ(host.page, 1);
    EXPECT_EQ(host.appliedFrom, 20);
    EXPECT_FLOAT_EQ(host.transitionDelay, 1.5f);
    EXPECT_FLOAT_EQ(host.transitionSlider, 1.5f);
    // The delay has to reach three places: the program's setting, the slider and the live preset.
    EXPECT_FLOAT_EQ(CurrentPreset.fTransitionTime, 1.5f);
    EXPECT_FLOAT_EQ(host.byTimeSlider, 30.0f);
    EXPECT_FLOAT_EQ(host.byMuteSlider, 5.0f);
    EXPECT_EQ(host.savedFlags, 0x12);
    EXPECT_EQ(host.autoEnabled, 1);
    EXPECT_EQ(OpenedPresetLists.IsActiveMember("Fresh_b.KLV"), 1);
}

class Registry : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        host.AddBuiltInItems();
    }

    // Puts a list straight into the registry, without a package or a song, so these tests depend
    // on the members and header values given here. Registering a name again replaces its members.
    void Register(const std::string& name, std::vector<std::string> members) {
        PresetListEntry entry;
        entry.name = name;
        entry.header.transitionDelay = 3.0f;
        entry.header.byTime = 12.0f;
        entry.header.byMute = 7.0f;
        entry.header.autoPresetFlags = 0x24;
        entry.members = std::move(members);
        OpenedPresetLists.PutPresetList(name, entry);
    }
};

TEST_F(Registry, MembersFoundDecideWhatComesBack) {
    struct Case {
        std::vector<std::string> members;
        std::vector<int> selected;
        bool autoRestored;
    };
    // One member found is enough to restore the transition delay, but automatic switching comes
    // back only with two. In the last case "Preset3" exists as a built-in row and does not count,
    // which leaves one. The rows are selected in member order, hence 21 before 20.
    const Case cases[] = {
        {{"nobody"}, {}, false},
        {{"L_one"}, {20}, false},
        {{"L_two", "L_one"}, {21, 20}, true},
        {{"Preset3", "L_one"}, {20}, false}, // the built-in row of the same name is never selected
    };
    for (const Case& c : cases) {
        host.items.resize(20);
        host.items.push_back({"L_one", "", 20});
        host.items.push_back({"L_two", "", 21});
        // Row 5 plays an earlier selection. It must survive when no member is found and be
        // replaced when one is, although ApplyPresetList returns true in both cases.
        host.selected = {5};
        host.autoEnabled = -1;
        host.transitionSlider = -1.0f;
        host.appliedFrom = -1;
        Register("/l.PSL", c.members);
        ASSERT_TRUE(OpenedPresetLists.ApplyPresetList("/l.PSL"));
        EXPECT_EQ(host.selected, c.selected.empty() ? std::vector<int>{5} : c.selected);
        EXPECT_EQ(host.autoEnabled, c.autoRestored ? 1 : -1);
        EXPECT_FLOAT_EQ(host.transitionSlider, c.selected.empty() ? -1.0f : 3.0f);
        EXPECT_EQ(host.appliedFrom, c.selected.empty() ? -1 : c.selected[0]);
        // A member is marked active only if its row was selected, so "Preset3" stays unmarked even
        // where the list names it.
        EXPECT_EQ(OpenedPresetLists.IsActiveMember("L_one"),
                  std::find(c.selected.begin(), c.selected.end(), 20) != c.selected.end() ? 1 : 0);
        EXPECT_EQ(OpenedPresetLists.IsActiveMember("Preset3"), 0);
    }
}

TEST_F(Registry, PagesNamesAndMarks) {
    for (int i = 20; i < 50; ++i) {
        host.items.push_back({"user" + std::to_string(i), "", i});
    }
    Register("/Lists/Deep.PSL", {"user45"});
    ASSERT_TRUE(OpenedPresetLists.ApplyPresetList("/Lists/Deep.PSL"));
    EXPECT_EQ(host.page, 2);
    // List paths are compared without regard to letter case, but preset names are compared
    // exactly, as the two member checks below show.
    EXPECT_EQ(OpenedPresetLists.HasList("/LISTS/deep.psl"), 1);
    EXPECT_EQ(OpenedPresetLists.HasList("/Lists/Other.PSL"), 0);
    EXPECT_EQ(OpenedPresetLists.IsListMember("user45"), 1);
    EXPECT_EQ(OpenedPresetLists.IsListMember("USER45"), 0);

    Register("/A.PSL", {"x", "user45"});
    PresetListEntry found;
    ASSERT_EQ(OpenedPresetLists.FindListOfPreset("user45", found), 1);
    // Both lists hold "user45". The answer is "/A.PSL" although it was registered later, so the
    // order of registering does not decide.
    EXPECT_EQ(found.name, "/A.PSL");
    EXPECT_EQ(OpenedPresetLists.FindListOfPreset("nobody", found), 0);

    // Marks: clearing them redraws the list once, and not at all when there are none.
    const int releases = host.cacheReleases;
    const int redraws = host.listRedraws;
    OpenedPresetLists.ClearActiveMarks();
    OpenedPresetLists.ClearActiveMarks();
    EXPECT_EQ(host.cacheReleases, releases + 1);
    EXPECT_EQ(host.listRedraws, redraws + 1);

    // An unknown path gives an entry named "NODATA" with no members, not an error. A removed list
    // gives the same answer at the end of the test.
    EXPECT_EQ(OpenedPresetLists.GetPresetList("/none.PSL").name, "NODATA");
    EXPECT_TRUE(OpenedPresetLists.GetPresetList("/none.PSL").members.empty());
    EXPECT_FALSE(OpenedPresetLists.ApplyPresetList("/none.PSL"));
    EXPECT_EQ(OpenedPresetLists.IsActiveMember("user45"), 0);
    OpenedPresetLists.RemoveList("/A.PSL");
    EXPECT_EQ(OpenedPresetLists.GetPresetList("/A.PSL").name, "NODATA");
}

} // namespace
