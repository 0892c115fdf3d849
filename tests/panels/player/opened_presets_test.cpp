// Preset files that reach the whole player from outside its open dialog: dropped on the main window
// or on a list that refuses them, named on the command line, or handed over by a later start. Each
// way ends with the preset list shown at its last page, the added presets playing in turn, and the
// additions one undo step, so that one Ctrl+Z takes all of them out again.
#include <initializer_list>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "panels/player/shape_list_wnd.h"
#include "platform/win/test_hooks.h"
#include "shell/hand_off.h"
#include "tests/panels/player/whole_player.h"
#include "tests/support/modal_steps.h"

namespace {

using namespace wholeplayer;

// More than a page of the preset list beyond the built-in page: the first added page is not the last.
constexpr int kAdded = 21;

class OpenedPresets : public WholePlayer {
protected:
    // Preset files of plain shapes, written before the player starts.
    void WritePresetFiles() {
        CurrentPreset = PresetData();
        CurrentPreset.strEqualizer = "Original";
        CPresetFile writer;
        for (int i = 0; i < kAdded; ++i) {
            const std::string path = (media / ("Look " + std::to_string(i + 1) + ".KLV")).string();
            ASSERT_EQ(writer.SavePresetFile(path, 0, 0, "", Thumbnail(), nullptr, nullptr, nullptr, -1), 1);
            paths.push_back(path);
        }
    }
    std::string QuotedPaths() const {
        std::string line;
        for (const std::string& path : paths) {
            line += (line.empty() ? "\"" : " \"") + path + "\"";
        }
        return line;
    }
    // The panel opened, as the list button opens it, with the shape list that a drag from the
    // library shows: what is opened must bring the preset list back.
    void ShowShapeList() {
        if (player->Bar().ListClosed == 1) {
            player->Bar().TogglePlayListPart();
        }
        ASSERT_EQ(player->Set().ShowList(UISetFrame::kShapeListType), 1);
        ASSERT_TRUE(IsWindowVisible(player->Set().ShapeList.GetSafeHwnd()));
    }
    // Shown in the panel, whether the panel is open or not.
    static bool Shown(const YUIListWnd& list) {
        return (GetWindowLongPtr(list.GetSafeHwnd(), GWL_STYLE) & WS_VISIBLE) != 0;
    }
    static void DropOn(HWND window, const std::vector<std::string>& files) {
        RECT r;
        GetWindowRect(window, &r);
        plat::win::InjectDropFiles((r.left + r.right) / 2, (r.top + r.bottom) / 2, files);
        plat::win::PumpPending();
    }

    // The files follow the built-in presets, selected and playing from the first, in the preset list
    // shown at its last page; one undo takes them all out.
    void ExpectAddedAsOneStep() {
        UISetFrame& set = player->Set();
        UIPresetListWnd& list = Presets();
        ASSERT_EQ(UserItems(), paths);
        std::set<int> added;
        for (int p = UIPresetListWnd::kBuiltInCount; p < list.GetCount(); ++p) {
            added.insert(p);
        }
        EXPECT_EQ(list.selection, added);
        EXPECT_EQ(CurrentPreset.presetFileName, paths.front());
        EXPECT_EQ(set.ShownList, UISetFrame::kPresetListType);
        EXPECT_TRUE(Shown(list));
        EXPECT_FALSE(Shown(set.ShapeList));
        EXPECT_EQ(list.page, (list.GetCount() - 1) / UIPresetListWnd::kBuiltInCount);
        EXPECT_EQ(list.page, 2);

        testsupport::PressWithControl('Z');
        EXPECT_TRUE(UserItems().empty());
        EXPECT_EQ(list.GetCount(), UIPresetListWnd::kBuiltInCount);
        EXPECT_FALSE(list.history.CanUndo()) << "the additions were one step";
    }

    std::vector<std::string> paths;
};

TEST_F(OpenedPresets, DroppedPresetFilesAreOneUndoStepAtTheLastPage) {
    WritePresetFiles();
    CKLV main;
    ASSERT_TRUE(Start(main));
    // On the player bar the main window takes the drop; the shape list hands on what it refuses.
    const struct {
        const char* where;
        HWND window;
    } targets[] = {
        {"the player bar", player->Bar().GetSafeHwnd()},
        {"the shape list", player->Set().ShapeList.GetSafeHwnd()},
    };
    for (const auto& target : targets) {
        SCOPED_TRACE(target.where);
        ShowShapeList();
        DropOn(target.window, paths);
        ExpectAddedAsOneStep();
    }
    Close(main);
}

TEST_F(OpenedPresets, PresetFilesOnTheCommandLineAreOneUndoStepAtTheLastPage) {
    WritePresetFiles();
    CKLV main;
    ASSERT_TRUE(Start(main, QuotedPaths()));
    ExpectAddedAsOneStep();
    Close(main);
}

// A new player's command line stands in for the stored preset list: what it opened is the list the
// close stores, as it is for a hand-over. When a path of it fails, the stored list comes in as well,
// and nothing of it is lost at the close.
TEST_F(OpenedPresets, PresetFilesOnANewPlayersCommandLineAreKeptForTheNextStart) {
    WritePresetFiles();
    const std::string mine = paths[0];
    const std::string stored = paths[1];
    const std::string missing = (media / "Missing.KLV").string();
    const struct {
        const char* name;
        std::string commandLine;
        std::vector<std::string> kept;
    } cases[] = {
        {"every path opens", "\"" + mine + "\"", {mine}},
        {"a path fails", "\"" + mine + "\" \"" + missing + "\"", {mine, stored}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string storedList = "#UserPresetList#\r\n";
        for (int i = 1; i <= UIPresetListWnd::kBuiltInCount; ++i) {
            storedList += "Preset" + std::to_string(i) + "\r\n";
        }
        WriteText(folder.Data("userpresetlist.dat"), storedList + stored + "\r\n");
        {
            const OpenErrorsGathered errors;
            CKLV main;
            ASSERT_TRUE(Start(main, c.commandLine));
            EXPECT_EQ(UserItems(), c.kept);
            Close(main);
        }
        std::string expected = storedList;
        for (const std::string& path : c.kept) {
            expected += path + "\r\n";
        }
        EXPECT_EQ(ReadText(folder.Data("userpresetlist.dat")), expected);
        CKLV main;
        ASSERT_TRUE(Start(main));
        EXPECT_EQ(UserItems(), c.kept);
        Close(main);
    }
}

TEST_F(OpenedPresets, HandedOverPresetFilesAreOneUndoStepAtTheLastPage) {
    WritePresetFiles();
    const std::string file = folder.Data("tempDat.dat");
    CHandOffInbox inbox(file);
    CKLV main;
    main.HandOffs = &inbox;
    ASSERT_TRUE(Start(main));
    inbox.Attach(main.Window());
    ShowShapeList();
    WriteText(file, QuotedPaths());
    // The listener takes the request on its own thread; the window opens it when it pumps.
    std::thread([&inbox] { inbox.Receive(kRequestHandOff); }).join();
    plat::win::PumpPending();
    ExpectAddedAsOneStep();
    inbox.Attach(nullptr);
    main.HandOffs = nullptr;
    Close(main);
}

} // namespace
