// Preset files opened by the whole player, headless, with the panels wired as the program wires
// them: the main window's seam hands the new item to the preset list, the store holds the preset and
// the list applies it, for a dropped file and for one on the command line.
#include <string>
#include <utility>
#include <vector>

#include "core/infi/infi_archive.h"
#include "core/infi/infi_writer.h"
#include "engine/effects/effect_globals.h"
#include "engine/effects/visual_effect.h"
#include "engine/sound_analyzer.h"
#include "presets/files/package_bytes.h"
#include "presets/files/preset_entry.h"
#include "presets/files/preset_file.h"
#include "presets/store/preset_store.h"
#include "tests/panels/player/whole_player.h"

namespace {

using namespace wholeplayer;

class PresetFileOpen : public WholePlayer {
protected:
    // The preset list's last item is the file, whose preset is stored and playing.
    void ExpectListedAndPlaying(const std::string& path) {
        const UIPresetListWnd& list = Presets();
        ASSERT_GT(list.GetCount(), 0);
        EXPECT_EQ(list.GetItemName(list.GetCount() - 1), path);
        EXPECT_NE(PresetStore.FindPreset(path.c_str()), nullptr);
        EXPECT_EQ(CurrentPreset.presetFileName, path);
    }
};

TEST_F(PresetFileOpen, ADroppedPresetFileJoinsThePresetListAndPlays) {
    const std::string path = folder.Path() + "/Dropped Look.KLV";
    CKLV main;
    ASSERT_TRUE(Start(main, ""));
    const int before = Presets().GetCount();
    ASSERT_EQ(
        main.PresetFile.SavePresetFile(path, 0, 0, "dropped", Thumbnail(), nullptr, nullptr, nullptr, -1), 1);
    EXPECT_EQ(main.OpenPathList({path}, 1, 0), 1);
    EXPECT_EQ(Presets().GetCount(), before + 1);
    ExpectListedAndPlaying(path);
    Close(main);
}

TEST_F(PresetFileOpen, APresetFileOnTheCommandLineIsListedAtStart) {
    const std::string path = folder.Path() + "/Command Line Look.KLV";
    {
        // A preset of plain shapes, saved by the writer before the player starts.
        CurrentPreset = PresetData();
        CurrentPreset.strEqualizer = "Original";
        CPresetFile writer;
        ASSERT_EQ(writer.SavePresetFile(path, 0, 0, "", Thumbnail(), nullptr, nullptr, nullptr, -1), 1);
    }
    CKLV main;
    ASSERT_TRUE(Start(main, "\"" + path + "\""));
    ExpectListedAndPlaying(path);
    Close(main);
}

// Preset files handed to the running player take the place of the listed ones: each cell shows the
// thumbnail of the preset now at its position, not the one its position held before.
TEST_F(PresetFileOpen, HandedOverPresetFilesShowTheirOwnThumbnails) {
    CKLV main;
    ASSERT_TRUE(Start(main, ""));
    const int position = UIPresetListWnd::kBuiltInCount;
    for (const COLORREF colour : {RGB(200, 30, 40), RGB(20, 190, 60)}) {
        const std::string file = folder.Path() + (colour == RGB(200, 30, 40) ? "/Red.KLV" : "/Green.KLV");
        ASSERT_EQ(main.PresetFile.SavePresetFile(file, 0, 0, "look", Thumbnail(colour), nullptr, nullptr,
                                                 nullptr, -1),
                  1);
        ASSERT_EQ(main.OpenCommandLine("\"" + file + "\"", 1, 1), 1);
        ASSERT_EQ(Presets().GetItemName(position), file);
        const RECT cell = Presets().GetCellRect(position);
        YImage shown;
        ASSERT_EQ(shown.Create(cell.right + 1, cell.bottom + 1, 32), 1);
        Presets().DrawCell(position, &shown);
        EXPECT_EQ(GetPixel(shown, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2), colour);
    }
    Close(main);
}

// A preset file whose image background has no picture the player can draw: one that names a file
// it does not carry (its background list left empty, so the import finds nothing missing), and one
// that carries bytes no picture decoder takes. The player plays it without the picture and stays
// open; an effect that cannot be made would end in the output-mode fallback closing the window.
TEST_F(PresetFileOpen, APresetWhoseBackgroundPictureCannotBeDrawnPlaysWithoutIt) {
    CKLV main;
    ASSERT_TRUE(Start(main, ""));
    // A saved preset file of the live preset gives an entry the reader takes; its background is
    // rewritten here.
    const std::string saved = PresetFile(main, "saved.KLV");
    std::vector<unsigned char> entry;
    {
        CInFiArchive package;
        ASSERT_TRUE(package.Open(saved.c_str()));
        entry = ReadPackageEntry(package, "PresetData");
    }
    PresetEntryParts parts;
    ASSERT_TRUE(ParsePresetEntry(entry.data(), entry.size(), parts));
    struct Case {
        const char* name;
        int boxCount;
        std::vector<std::pair<std::string, std::vector<unsigned char>>> pictures;
    };
    const std::vector<unsigned char> junk = {'n', 'o', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
    const Case cases[] = {
        {"gone.bmp", 0, {}},
        {"junk.bmp", 1, {{"junk.bmp", junk}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (media / (std::string(c.name) + ".KLV")).string();
        PresetFileRecord& r = *parts.record;
        SetRecordText(r.strEqualizer, "Original");
        r.nBgType = 1;
        r.nBgIndex = 0;
        r.nBgCnt = 1;
        SetRecordText(r.aStrBg[0], c.name);
        r.nBgBoxIndex = 0;
        r.nBgBoxCnt = c.boxCount;
        SetRecordText(r.aStrBgBox[0], c.name);
        const std::vector<unsigned char> bytes =
            BuildPresetEntry(parts.header, r, parts.options, parts.images);
        CInFiWriter writer(20);
        ASSERT_TRUE(writer.AddEntry(0, nullptr, "PresetData", "PresetData", 0, 0, 0, 0, nullptr,
                                    static_cast<unsigned>(bytes.size()), bytes.data()));
        for (const auto& [name, picture] : c.pictures) {
            ASSERT_TRUE(writer.AddEntry(0, nullptr, name.c_str(), name.c_str(), 0, 0, 0, 0, nullptr,
                                        static_cast<unsigned>(picture.size()), picture.data()));
        }
        ASSERT_EQ(writer.Write(path.c_str()), 1);

        EXPECT_EQ(main.OpenPathList({path}, 1, 0), 1);
        Pump();
        ExpectListedAndPlaying(path);
        ASSERT_TRUE(IsWindow(main.Window()));
        EXPECT_TRUE(IsWindowVisible(main.Window()));
        ASSERT_NE(CurrentEffect[0], nullptr);
        EXPECT_EQ(CurrentEffect[0]->Preset, &CurrentPreset);
        ASSERT_NE(Analyzer, nullptr);
        EXPECT_TRUE(Analyzer->IsRunning());
    }
    Close(main);
}

} // namespace
