// The preset list's files in the whole player: preset files and preset lists added under the render
// pause, and the user preset list that the close writes and the next start reads.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/infi/infi_archive.h"
#include "core/infi/infi_writer.h"
#include "engine/render_pause.h"
#include "presets/files/package_bytes.h"
#include "presets/files/preset_entry.h"
#include "presets/files/preset_list_registry.h"
#include "presets/library/preset_image_library.h"
#include "presets/record/preset_options.h"
#include "presets/store/preset_store.h"
#include "resources/player/player_ids.h"
#include "tests/panels/player/whole_player.h"
#include "tests/support/jpeg_files.h"

namespace {

using namespace wholeplayer;
namespace fs = std::filesystem;

using PresetListFiles = WholePlayer;

// The package at `from` written again to `to` with one more entry, the picture `name`, which the
// preset's background box and background list then hold alone.
bool WithPicture(const std::string& from, const std::string& to, const std::string& name,
                 const std::vector<unsigned char>& picture) {
    CInFiArchive package;
    if (!package.Open(from.c_str())) {
        return false;
    }
    std::vector<std::pair<std::string, std::vector<unsigned char>>> entries;
    package.ForEach([&entries](const char* entry, const InFiEntry&) { entries.push_back({entry, {}}); });
    CInFiWriter writer(20);
    for (auto& [entry, bytes] : entries) {
        bytes = ReadPackageEntry(package, entry);
        if (entry == "PresetData") {
            PresetEntryParts parts;
            if (!ParsePresetEntry(bytes.data(), bytes.size(), parts)) {
                return false;
            }
            PresetFileRecord& record = *parts.record;
            record.nBgType = 1;
            record.nBgIndex = 0;
            record.nBgCnt = 1;
            record.nBgBoxCnt = 1;
            SetRecordText(record.aStrBg[0], name);
            SetRecordText(record.aStrBgBox[0], name);
            std::memcpy(bytes.data() + sizeof(PresetFileHeader), &record, sizeof record);
        }
    }
    entries.emplace_back(name, picture);
    for (const auto& [entry, bytes] : entries) {
        if (!writer.AddEntry(0, nullptr, entry.c_str(), entry.c_str(), 0, 0, 0, 0, nullptr,
                             static_cast<unsigned>(bytes.size()), bytes.data())) {
            return false;
        }
    }
    return writer.Write(to.c_str()) == 1;
}

TEST_F(PresetListFiles, PresetFilesAndListsAreAddedUnderThePause) {
    CKLV main;
    ASSERT_TRUE(Start(main));
    const std::string klv = PresetFile(main, "Mixed.Klv");
    const std::string ps = PresetFile(main, "old.PS");
    const std::string psl = PresetList(main, "Set.psl");
    const std::string junk = (media / "broken.klv").string();
    std::ofstream(junk) << "not a package";
    const std::string brokenList = (media / "broken.psl").string();
    std::ofstream(brokenList) << "not a package";
    std::ofstream(media / "notes.txt") << "text";

    struct Case {
        std::string path;
        int result;
        std::vector<std::string> added;
    };
    const std::vector<Case> cases = {
        {klv, 1, {klv}},
        {ps, 1, {ps}},
        {psl, 1, {"Set_Preset3", "Set_Preset5"}},
        // A preset list counts as taken even when it could not be read; a broken file does not.
        {brokenList, 1, {}},
        {junk, 0, {}},
        {(media / "notes.txt").string(), 0, {}},
        // Already listed: not added again.
        {klv, 1, {}},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        EXPECT_EQ(Presets().AddFile(c.path), c.result) << c.path;
        expected.insert(expected.end(), c.added.begin(), c.added.end());
        EXPECT_EQ(UserItems(), expected) << c.path;
        // The pause the add took is over.
        EXPECT_EQ(RenderPauseBusy.load(), 0) << c.path;
        EXPECT_FALSE(HoldEvent->IsSet()) << c.path;
    }
    EXPECT_TRUE(OpenedPresetLists.HasList(psl));

    // Inside an operation that holds the pause, the add leaves it for that operation to end.
    {
        const CRenderPause outer("list paste");
        EXPECT_EQ(Presets().AddFile(PresetFile(main, "inside.klv")), 1);
        EXPECT_STREQ(RenderPauseHolder(), "list paste");
        EXPECT_TRUE(HoldEvent->IsSet());
    }
    EXPECT_EQ(RenderPauseBusy.load(), 0);

    // The panel's Delete button follows the selection: a user preset can go, a built-in one not.
    HWND deleteButton = player->Set().DeleteButton.GetSafeHwnd();
    Apply(UIPresetListWnd::kBuiltInCount);
    EXPECT_TRUE(IsWindowEnabled(deleteButton));
    Apply(3);
    EXPECT_FALSE(IsWindowEnabled(deleteButton));
    Close(main);
}

TEST_F(PresetListFiles, TheUserPresetListComesBackAtTheNextStart) {
    std::string klv, psl, below;
    {
        CKLV main;
        ASSERT_TRUE(Start(main));
        klv = PresetFile(main, "Mine.KLV");
        psl = PresetList(main, "Set.psl");
        ASSERT_EQ(Presets().AddFile(klv), 1);
        ASSERT_EQ(Presets().AddFile(psl), 1);
        fs::create_directories(fs::path(RootFolder) / "Presets");
        below = (fs::path(RootFolder) / "Presets" / "Below.klv").string();
        ASSERT_EQ(main.PresetFile.SavePresetFile(below, 0, 0, "", Thumbnail(), nullptr, nullptr, nullptr, -1),
                  1);
        Close(main);
    }
    // The list's members come back with their list, which is written in their place.
    std::string expected = "#UserPresetList#\r\n";
    for (int i = 1; i <= UIPresetListWnd::kBuiltInCount; ++i) {
        expected += "Preset" + std::to_string(i) + "\r\n";
    }
    expected += klv + "\r\n" + psl + "\r\n";
    EXPECT_EQ(ReadText(folder.Data("userpresetlist.dat")), expected);
    // "[PF]" stands for the player's root folder; lines that name no preset file are passed over.
    WriteText(folder.Data("userpresetlist.dat"),
              expected + "[PF]/Presets/Below.klv\r\n[PF]\r\nPreset3(2)\r\n");

    CKLV main;
    ASSERT_TRUE(Start(main));
    EXPECT_EQ(UserItems(), (std::vector<std::string>{klv, "Set_Preset3", "Set_Preset5", below}));
    EXPECT_TRUE(OpenedPresetLists.HasList(psl));
    EXPECT_FALSE(Presets().history.CanUndo()) << "reading the list is no step to undo";
    // Every listed preset plays in turn; with built-in presets among them Delete stays off.
    EXPECT_EQ(static_cast<int>(Presets().selection.size()), Presets().GetCount());
    EXPECT_FALSE(IsWindowEnabled(player->Set().DeleteButton.GetSafeHwnd()));
    Close(main);
}

TEST_F(PresetListFiles, SavedPresetsStayWhateverTheOtherPackagesCost) {
    // Each package is far inside its own import budget: a 2048 x 2048 picture of 100 scans. Together
    // they cost what would overdraw any allowance shared by the imports of one run.
    const std::vector<unsigned char> manyScans =
        jpegtest::WithTinyScans(jpegtest::EncodeJpeg(2048, 2048, true), 90);
    std::vector<std::string> packages;
    std::string expected = "#UserPresetList#\r\n";
    for (int i = 1; i <= UIPresetListWnd::kBuiltInCount; ++i) {
        expected += "Preset" + std::to_string(i) + "\r\n";
    }
    {
        CKLV main;
        ASSERT_TRUE(Start(main));
        const std::string plain = PresetFile(main, "plain.KLV");
        for (const char* name : {"first.KLV", "second.KLV", "third.KLV"}) {
            packages.push_back((media / name).string());
            ASSERT_TRUE(WithPicture(plain, packages.back(), "A.JPG", manyScans));
            EXPECT_EQ(Presets().AddFile(packages.back()), 1) << name;
            expected += packages.back() + "\r\n";
        }
        EXPECT_EQ(UserItems(), packages);
        Close(main);
    }
    EXPECT_EQ(ReadText(folder.Data("userpresetlist.dat")), expected);
    // The next start takes them all again, and its close keeps them.
    {
        CKLV main;
        ASSERT_TRUE(Start(main));
        EXPECT_EQ(UserItems(), packages);
        for (const std::string& package : packages) {
            EXPECT_NE(PresetImages->GetGroupPreview(package, "A.JPG"), nullptr) << package;
        }
        Close(main);
    }
    EXPECT_EQ(ReadText(folder.Data("userpresetlist.dat")), expected);
}

TEST_F(PresetListFiles, CopiesArePastedBehindTheBuiltInPresetsAsPresetsOfTheirOwn) {
    CKLV main;
    ASSERT_TRUE(Start(main));
    const std::string klv = PresetFile(main, "Mine.klv");
    ASSERT_EQ(Presets().AddFile(klv), 1);
    Presets().history.Clear();

    Presets().selection = {5, 20};
    ASSERT_EQ(Presets().CopyItems(), 1);
    // Pasted into the built-in places: the copies land behind them.
    EXPECT_EQ(Presets().PasteItems(2), 1);
    EXPECT_EQ(UserItems(), (std::vector<std::string>{"Preset6(2)", klv + "(2)", klv}));
    ASSERT_NE(PresetStore.FindPreset("Preset6(2)"), nullptr);
    EXPECT_EQ(PresetStore.FindPreset("Preset6(2)")->strEqualizer,
              PresetStore.FindPreset("Preset6")->strEqualizer);
    EXPECT_EQ(GetPresetOptions(klv + "(2)"), GetPresetOptions(klv));
    // A built-in preset's copy shows the highlighted picture, which the normal look now is too.
    const auto* sheet = dynamic_cast<SheetPieceProvider*>(Presets().GetItemAt(20).provider);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(EqualRect(&sheet->pieces[0], &sheet->pieces[1]));

    // The copy stays pending for another paste; undo takes each paste back whole.
    EXPECT_TRUE(Presets().history.HasPending());
    EXPECT_EQ(Presets().PasteItems(-1), 1);
    EXPECT_EQ(UserItems().size(), 5u);
    Presets().DoCommand(res::kCmdUndo, -1);
    Presets().DoCommand(res::kCmdUndo, -1);
    EXPECT_EQ(UserItems(), (std::vector<std::string>{klv}));
    Close(main);
}

} // namespace
