// Saving in the whole player. "Save": the live preset goes back into its own preset file, into the
// preset list it came from (which stays the list of its own song), or, for a built-in preset, into
// the store alone. "Save As (Add Preset)" and "Open" through their dialogs, driven by keys.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/infi/infi_archive.h"
#include "engine/sequence/preset_sequence.h"
#include "presets/files/package_bytes.h"
#include "presets/files/preset_entry.h"
#include "presets/files/preset_list_header.h"
#include "presets/files/preset_list_registry.h"
#include "presets/record/preset_options.h"
#include "presets/store/preset_store.h"
#include "tests/panels/player/dialog_keys.h"
#include "tests/panels/player/whole_player.h"

namespace {

using namespace wholeplayer;
using namespace dialogkeys;
using namespace testsupport;

using PresetListSave = WholePlayer;

// Reads one entry's raw bytes from a package on disk. The checks here and in PresetEntry are
// EXPECT, since an ASSERT cannot stand in a function that returns a value. A package that fails to
// open is therefore recorded as a failure, and the read still goes on.
std::vector<unsigned char> PackageEntry(const std::string& path, const char* entry) {
    CInFiArchive package;
    EXPECT_TRUE(package.Open(path.c_str())) << path;
    return ReadPackageEntry(package, entry);
}

// Parses the bytes that PackageEntry reads. A failed parse fails the test but still returns the
// parts, so the caller's comparisons run on whatever they hold.
PresetEntryParts PresetEntry(const std::string& path, const char* entry) {
    const std::vector<unsigned char> bytes = PackageEntry(path, entry);
    PresetEntryParts parts;
    EXPECT_TRUE(ParsePresetEntry(bytes.data(), bytes.size(), parts)) << path << " " << entry;
    return parts;
}

// The first position whose name matches exactly, or -1 when none does. A preset file is listed
// under its full path, a list's member under a name such as Set_Preset5.
int PositionOf(UIPresetListWnd& list, const std::string& name) {
    for (int p = 0; p < list.GetCount(); ++p) {
        if (list.GetItemName(p) == name) {
            return p;
        }
    }
    return -1;
}

TEST_F(PresetListSave, APresetGoesBackWhereItCameFrom) {
    CKLV main;
    ASSERT_TRUE(Start(main));
    const std::string klv = PresetFile(main, "Mine.klv");
    ASSERT_EQ(Presets().AddFile(klv), 1);

    // Its own file, keeping the file's description.
    Apply(PositionOf(Presets(), klv));
    // The live preset must be the file's item before its options change, as the save is expected
    // to go to the item that plays.
    ASSERT_EQ(PresetSequence.CurrentIndex(), PositionOf(Presets(), klv));
    CurrentPresetOptions.nSoundSource = 2;
    EXPECT_EQ(Presets().SavePreset(), 1);
    const PresetEntryParts saved = PresetEntry(klv, "PresetData");
    EXPECT_EQ(saved.options.nSoundSource, 2);
    EXPECT_EQ(RecordText(saved.header.description), "Mine.klv");

    // A built-in preset: the store holds the change.
    Apply(3);
    CurrentPresetOptions.nSoundSource = 4;
    EXPECT_EQ(Presets().SavePreset(), 1);
    // Positions count from 0 and built-in names from 1, so position 3 is Preset4.
    EXPECT_EQ(GetPresetOptions("Preset4").nSoundSource, 4);
    Close(main);
}

TEST_F(PresetListSave, AListMemberWritesItsListAgainForTheListsOwnSong) {
    CKLV main;
    ASSERT_TRUE(Start(main));
    const std::string psl = PresetList(main, "Set.psl");
    ASSERT_EQ(Presets().AddFile(psl), 1);
    // Another song plays when the member is saved.
    const std::string other = (media / "other.wav").string();
    ASSERT_TRUE(wavtest::WriteFile(other, wavtest::MakeWav(2, 16, 44100, wavtest::Tone(44100))));
    ASSERT_EQ(player->Bar().AddFileToPlayList(other.c_str(), ""), 1);
    // The added song is the last row, so Count() - 1 selects it.
    player->Bar().SelectRow(player->Set().PlayList.Count() - 1);

    Apply(PositionOf(Presets(), "Set_Preset5"));
    CurrentPresetOptions.nSoundSource = 3;
    // The delay belongs to the whole list and is expected in its header, while the sound source
    // goes into the member's own entry. 7.5 has an exact float value, so the comparisons below can
    // be exact.
    InfoSettings.TransitionDelay = 7.5f;
    EXPECT_EQ(Presets().SavePreset(), 1);

    PresetListHeader header{};
    const std::vector<unsigned char> bytes = PackageEntry(psl, "PresetListData");
    // The copy below reads a whole header from the start of the entry, so a shorter entry must
    // stop the test first.
    ASSERT_GE(bytes.size(), sizeof header);
    std::memcpy(&header, bytes.data(), sizeof header);
    EXPECT_EQ(RecordText(header.musicFile), "tune.wav");
    EXPECT_EQ(header.count, 2);
    EXPECT_EQ(header.transitionDelay, 7.5f);
    // Entries are numbered from 0 in member order: Set_Preset3 is entry 0, and Set_Preset5, the
    // one saved, is entry 1.
    EXPECT_EQ(PresetEntry(psl, "PresetData1").options.nSoundSource, 3);
    // The list held in memory must agree with the file just written, and its members must keep
    // their names and order.
    EXPECT_EQ(OpenedPresetLists.GetPresetList(psl).header.transitionDelay, 7.5f);
    EXPECT_EQ(OpenedPresetLists.GetPresetList(psl).members,
              (std::vector<std::string>{"Set_Preset3", "Set_Preset5"}));
    Close(main);
}

TEST_F(PresetListSave, SaveAsAddsTheNewFileAndSavingOverItsOwnFileAddsNone) {
    CKLV main;
    ASSERT_TRUE(Start(main));
    main.LastPresetFolder = media.string();
    Apply(3);
    // The steps work the dialogs that SavePresetAs opens: the first types the description into the
    // panel, the second clicks on to the file dialog and names the file there.
    WithSteps({[] {
                   ASSERT_NE(AddPresetPanel(), nullptr);
                   SetFocus(GetDlgItem(AddPresetPanel(), 1001));
                   Type("bright");
               },
               [] {
                   SendDlgItemMessage(AddPresetPanel(), 1012, BM_CLICK, 0, 0);
                   ChooseName("added");
               }},
              [this] { EXPECT_EQ(Presets().SavePresetAs(), 1); });
    const std::string added = (media / "added.KLV").string();
    EXPECT_EQ(UserItems(), (std::vector<std::string>{added}));
    EXPECT_TRUE(Presets().history.CanUndo()) << "the new item is one step to undo";
    PresetEntryParts saved = PresetEntry(added, "PresetData");
    EXPECT_EQ(RecordText(saved.header.description), "bright");
    // No option has been changed since position 3 was applied, so 2 is that preset's own value.
    // The save below uses 4 so that the two can be told apart.
    EXPECT_EQ(saved.options.nSoundSource, 2);

    // The playing preset's own file chosen again (and its replacement confirmed): saved in place.
    Apply(PositionOf(Presets(), added));
    CurrentPresetOptions.nSoundSource = 4;
    WithSteps({[] { ChooseName("added"); }, [] { Press(VK_RETURN); }},
              [this] { EXPECT_EQ(Presets().SavePresetAs(), 1); });
    EXPECT_EQ(UserItems(), (std::vector<std::string>{added}));
    saved = PresetEntry(added, "PresetData");
    EXPECT_EQ(saved.options.nSoundSource, 4);
    // No description is typed this time, so the text must have been carried over from the first
    // save.
    EXPECT_EQ(RecordText(saved.header.description), "bright");
    Close(main);
}

TEST_F(PresetListSave, OpenAddsTheChosenFilesAndTellsOfOnesItCannotRead) {
    CKLV main;
    ASSERT_TRUE(Start(main));
    const std::string good = PresetFile(main, "good.klv");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // dialog opens the file.
    std::ofstream(media / "broken.klv") << "not a package";
    main.LastPresetFolder = media.string();

    WithSteps({[] { ChooseName("good.klv"); }}, [this] { EXPECT_EQ(Presets().OpenFiles(), 1); });
    EXPECT_EQ(UserItems(), (std::vector<std::string>{good}));
    EXPECT_TRUE(Presets().history.CanUndo());
    // The message is closed with its OK button.
    WithSteps({[] { ChooseName("broken.klv"); }, [] { Press(VK_RETURN); }},
              [this] { EXPECT_EQ(Presets().OpenFiles(), 0); });
    // Escape cancels the file dialog, which counts as no files added, the same result as for an
    // unreadable file.
    WithSteps({[] { Press(VK_ESCAPE); }}, [this] { EXPECT_EQ(Presets().OpenFiles(), 0); });
    EXPECT_EQ(UserItems(), (std::vector<std::string>{good}));
    EXPECT_EQ(main.LastPresetFolder, media.string());
    Close(main);
}

} // namespace
