// A song that came with a preset list brings its presets back when the whole player opens it: they
// are selected, play in turn and wear red frames, which an ordinary song takes away again.
#include <string>
#include <vector>

#include "engine/sequence/preset_sequence.h"
#include "tests/panels/player/whole_player.h"

namespace {

using namespace wholeplayer;

using EntryPresetList = WholePlayer;

// Whether the preset list shows the red frame of an applied list's member at the position.
bool RedFrameAt(UIPresetListWnd& list, int position) {
    const RECT cell = list.GetCellRect(position);
    const YImage& shown = list.displayBuffer;
    const int x = cell.left + 2, y = (cell.top + cell.bottom) / 2;
    if (!shown.HasPicture() || x < 0 || y < 0 || x >= shown.Width() || y >= shown.Height()) {
        return false;
    }
    const BYTE* pixel = shown.Bits() + (static_cast<std::size_t>(y) * shown.Width() + x) * 4;
    return pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 255;
}

TEST_F(EntryPresetList, OpeningTheEntryAppliesItsListAndAnOrdinarySongClearsTheFrames) {
    CKLV main;
    ASSERT_TRUE(Start(main));
    // Row 0 the song alone, row 1 the same song with the list of its presets 3 and 5.
    const std::string psl = PresetList(main, "Set.psl");
    ASSERT_EQ(Presets().AddFile(psl), 1);
    UISetPlayList& rows = player->Set().PlayList;
    ASSERT_EQ(rows.Count(), 2);
    ASSERT_EQ(std::string(rows.rows[1]->secondValue.AsString()), psl);
    Apply(0);
    ASSERT_EQ(PresetSequence.PlayOrder(), (std::vector<int>{0}));

    player->Bar().ActivateRow(1);
    EXPECT_EQ(player->Bar().SongShown, 1);
    EXPECT_EQ(Presets().selection, (std::set<int>{20, 21}));
    EXPECT_EQ(PresetSequence.PlayOrder(), (std::vector<int>{20, 21}));
    EXPECT_EQ(Presets().page, 1);
    for (const char* name : {"Set_Preset3", "Set_Preset5"}) {
        EXPECT_EQ(OpenedPresetLists.IsActiveMember(name), 1) << name;
    }
    EXPECT_TRUE(RedFrameAt(Presets(), 20));
    EXPECT_TRUE(RedFrameAt(Presets(), 21));

    player->Bar().ActivateRow(0);
    EXPECT_EQ(OpenedPresetLists.IsActiveMember("Set_Preset3"), 0);
    EXPECT_FALSE(RedFrameAt(Presets(), 20));
    // The presets chosen by the list play on.
    EXPECT_EQ(PresetSequence.PlayOrder(), (std::vector<int>{20, 21}));
    Close(main);
}

} // namespace
