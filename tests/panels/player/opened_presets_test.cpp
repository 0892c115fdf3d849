// Preset files that reach the whole player from outside its open dialog: dropped on the main window
// or on a list that refuses them, named on the command line, or handed over by a later start. Each
// way ends with the preset list shown at its last page, the added presets playing in turn, and the
// additions one undo step, so that one Ctrl+Z takes all of them out again.
#include <algorithm>
#include <initializer_list>
#include <set>
#include <string>
#include <thread>
#include <utility>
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

// A new player's command line stands in for the stored preset list at the start, and files handed
// over to a running player take the place of its presets, but the user's stored presets are never
// lost: the close keeps the list's entries (as the file holds them then, for a player that never read
// it; as the player listed them at the first hand-over, for one that did), and adds each preset of the
// session it does not hold. When a path of the command line fails, the stored list comes in at the
// start as well, and the close stores what the player lists.
TEST_F(OpenedPresets, PresetFilesOnTheCommandLineOrHandedOverJoinTheStoredList) {
    WritePresetFiles();
    const std::string mine = paths[0];
    const std::string stored = paths[1];
    const std::string later = paths[2];
    const std::string fourth = paths[3];
    const std::string missing = (media / "Missing.KLV").string();
    // The stored file as the first run finds it, below the root folder.
    const std::string fromRoot = "/../media/Look 2.KLV";
    const std::string root = folder.Path() + "/Kalevo";
    std::string builtIns;
    for (int i = 1; i <= UIPresetListWnd::kBuiltInCount; ++i) {
        builtIns += "Preset" + std::to_string(i) + "\r\n";
    }
    const std::string header = "#UserPresetList#\r\n";
    std::string builtInsButThird = builtIns;
    builtInsButThird.erase(builtInsButThird.find("Preset3\r\n"), std::string("Preset3\r\n").size());
    // What the running player is given: files the user adds, presets the user deletes, files a later
    // start hands over.
    enum class Step { Add, Delete, HandOver };
    const struct {
        const char* name;
        std::string commandLine;
        std::string before;
        // What the user puts in the file while the player runs ("" for nothing).
        std::string meanwhile;
        std::vector<std::pair<Step, std::string>> steps;
        // At the start.
        std::vector<std::string> listed;
        std::string after;
        std::vector<std::string> next;
        // An installation's first run, whose reader puts the root folder in front of every line.
        bool firstRun = false;
    } cases[] = {
        {"every path opens",
         "\"" + mine + "\"",
         header + builtIns + stored + "\r\n",
         "",
         {},
         {mine},
         header + builtIns + stored + "\r\n" + mine + "\r\n",
         {stored, mine}},
        {"a path fails",
         "\"" + mine + "\" \"" + missing + "\"",
         header + builtIns + stored + "\r\n",
         "",
         {},
         {mine, stored},
         header + builtIns + mine + "\r\n" + stored + "\r\n",
         {mine, stored}},
        // A hand-made list: its lines stay as they stand, and what it holds is not written twice.
        {"the list holds the started file",
         "\"" + mine + "\"",
         header + "Preset3\r\n" + mine + "\r\n",
         "",
         {},
         {mine},
         header + "Preset3\r\n" + mine + "\r\n" + builtInsButThird,
         {mine}},
        {"the list changed while the player ran",
         "\"" + mine + "\"",
         header + builtIns + stored + "\r\n",
         header + later + "\r\n",
         {},
         {mine},
         header + later + "\r\n" + builtIns + mine + "\r\n",
         {later, mine}},
        // The close ends the first run: the lines are kept as the first run reads them.
        {"a first run",
         "\"" + mine + "\"",
         header + builtIns + fromRoot + "\r\n",
         "",
         {},
         {mine},
         header + builtIns + root + fromRoot + "\r\n" + mine + "\r\n",
         {root + fromRoot, mine},
         true},
        {"a running player handed a preset file",
         "",
         header + builtIns + stored + "\r\n",
         "",
         {{Step::HandOver, "\"" + mine + "\""}},
         {stored},
         header + builtIns + stored + "\r\n" + mine + "\r\n",
         {stored, mine}},
        // The user's list as it stood at the first hand-over, not as the file holds it.
        {"an addition, a deletion and two hand-overs",
         "",
         header + builtIns + stored + "\r\n",
         "",
         {{Step::Add, later},
          {Step::Delete, stored},
          {Step::HandOver, "\"" + mine + "\""},
          {Step::HandOver, "\"" + fourth + "\" \"" + mine + "\""}},
         {stored},
         header + builtIns + later + "\r\n" + mine + "\r\n" + fourth + "\r\n",
         {later, mine, fourth}},
        {"a running player handed a file it cannot open",
         "",
         header + builtIns + stored + "\r\n",
         "",
         {{Step::HandOver, "\"" + missing + "\""}},
         {stored},
         header + builtIns + stored + "\r\n",
         {stored}},
        {"a player started on a preset file handed another",
         "\"" + mine + "\"",
         header + builtIns + stored + "\r\n",
         "",
         {{Step::HandOver, "\"" + later + "\""}},
         {mine},
         header + builtIns + stored + "\r\n" + mine + "\r\n" + later + "\r\n",
         {stored, mine, later}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(folder.Data("userpresetlist.dat"), c.before);
        if (c.firstRun) {
            std::string config = ReadText(folder.Data("config.ini"));
            const std::size_t at = config.find("FirstStart = 0");
            ASSERT_NE(at, std::string::npos) << config;
            WriteText(folder.Data("config.ini"), config.replace(at, 14, "FirstStart = 1"));
        }
        {
            const OpenErrorsGathered errors;
            CKLV main;
            ASSERT_TRUE(Start(main, c.commandLine));
            EXPECT_EQ(UserItems(), c.listed);
            if (!c.meanwhile.empty()) {
                WriteText(folder.Data("userpresetlist.dat"), c.meanwhile);
            }
            for (const auto& [step, what] : c.steps) {
                if (step == Step::Add) {
                    ASSERT_EQ(main.OpenPathList({what}, 1, 0), 1);
                } else if (step == Step::HandOver) {
                    // What the list holds after it and at the next start says whether it opened.
                    main.OpenCommandLine(what, 1, 1);
                } else {
                    const std::vector<std::string> items = UserItems();
                    const auto at = std::find(items.begin(), items.end(), what);
                    ASSERT_NE(at, items.end());
                    Presets().ClearSelection();
                    Presets().SelectItem(
                        UIPresetListWnd::kBuiltInCount + static_cast<int>(at - items.begin()), TRUE, 0);
                    Presets().DeleteSelected();
                }
            }
            Close(main);
        }
        EXPECT_EQ(ReadText(folder.Data("userpresetlist.dat")), c.after);
        CKLV main;
        ASSERT_TRUE(Start(main));
        EXPECT_EQ(UserItems(), c.next);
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
