// Cutting command lines into quoted paths and sorting paths into the play list and the preset list.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/app.h"
#include "shell/command_line.h"
#include "shell/panel_host.h"

namespace {

TEST(CommandLineTest, QuotedPathsAreCutAtTheirExtension) {
    struct Case {
        std::string line;
        std::vector<std::string> paths;
    };
    const std::vector<Case> cases = {
        {"\"/m/song.mp3\"", {"/m/song.mp3"}},
        {"\"/m/a.mp3\" \"/p/b.klv\"", {"/m/a.mp3", "/p/b.klv"}},
        {"\"/m/a.wav\"  \"/m/b.mid\"", {"/m/a.wav", "/m/b.mid"}},
        {"\"/p/x.ps\"", {"/p/x.ps"}},
        {"\"/p/list.psl\" \"/q/Y.M3U\"", {"/p/list.psl", "/q/Y.M3U"}},
        {"\"/Music/Mixed Case.Mp3\"", {"/Music/Mixed Case.Mp3"}},
        {"/m/unquoted.mp3", {}},
        {"\"/m/readme.txt\"", {}},
        // The quote stands after the end of the first pattern: an empty path, no exception.
        {"x.MP3\" \"", {""}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitCommandLine(c.line), c.paths) << c.line;
    }
    EXPECT_EQ(FindQuotedPathEnd("\"a.KLV\" \"b.PS\""), 5);
    EXPECT_EQ(FindQuotedPathEnd("none"), -1);

    // A whole folder handed over at once: the line is read through once, not once per path.
    std::string many;
    for (int i = 0; i < 50000; ++i) {
        many += "\"/music/track" + std::to_string(i) + (i % 2 ? ".mp3\" " : ".Klv\" ");
    }
    const std::vector<std::string> paths = SplitCommandLine(many);
    ASSERT_EQ(paths.size(), 50000u);
    EXPECT_EQ(paths.front(), "/music/track0.Klv");
    EXPECT_EQ(paths.back(), "/music/track49999.mp3");
}

TEST(CommandLineTest, ArgumentsBecomeAbsoluteQuotedPathsBesideTheSwitches) {
    // A second start hands its paths to a player started in another folder.
    const std::string here = std::filesystem::current_path().string();
    const ParsedArgs parsed = ParseArgs({"song.mp3", "--no-updater", "/m/b c.wav", "../up.mid"}, nullptr);
    EXPECT_EQ(parsed.commandLine, "\"" + here + "/song.mp3\" \"/m/b c.wav\" \"" + here + "/../up.mid\"");
    EXPECT_FALSE(parsed.switches.updater);
    EXPECT_EQ(SplitCommandLine(parsed.commandLine).front(), here + "/song.mp3");
    EXPECT_TRUE(ParseArgs({}, nullptr).switches.updater);
    EXPECT_FALSE(ParseArgs({}, "1").switches.updater);
}

struct Lists : CPanelHost {
    std::vector<std::string> media, presets;
    std::vector<std::string> failing;
    std::vector<int> started;
    std::vector<int> shown;
    int cleared = 0;
    int rows = 3;
    int AddFileToPlayList(const std::string& path) override {
        if (std::find(failing.begin(), failing.end(), path) != failing.end()) {
            return 0;
        }
        media.push_back(path);
        ++rows;
        return 1;
    }
    int AddPresetFile(const std::string& path) override {
        if (std::find(failing.begin(), failing.end(), path) != failing.end()) {
            return 0;
        }
        presets.push_back(path);
        if (path.ends_with(".PSL") || path.ends_with(".psl")) {
            ++rows; // the list's music file joins the play list
        }
        return 1;
    }
    int PresetListCount() override { return 20 + static_cast<int>(presets.size()); }
    int PlayListRowCount() override { return rows; }
    void ClearUserPresets(bool list) override {
        ++cleared;
        if (list) {
            rows = 0;
        }
    }
    void StartAddedEntry(int, int row) override { started.push_back(row); }
    void ShowAddedPresets(const std::vector<int>& positions) override { shown = positions; }
};

std::vector<std::string> shownErrors;
void Collect(const char* text) {
    shownErrors.emplace_back(text);
}

TEST(CommandLineTest, PathsAreSortedByExtension) {
    shownErrors.clear();
    Lists lists;
    const std::vector<std::string> paths = {"/m/a.mp3", "/p/b.KLV", "/x/notes.txt", "/m/c.wav"};
    EXPECT_EQ(OpenPathList(lists, paths, 1, 0, &Collect), 1);
    EXPECT_EQ(lists.media, (std::vector<std::string>{"/m/a.mp3", "/m/c.wav"}));
    EXPECT_EQ(lists.presets, (std::vector<std::string>{"/p/b.KLV"}));
    EXPECT_EQ(lists.shown, (std::vector<int>{20}));
    // The first new row starts; then the preset step asks for no row.
    EXPECT_EQ(lists.started, (std::vector<int>{3, -1}));
    EXPECT_EQ(lists.cleared, 0);
    EXPECT_TRUE(shownErrors.empty());
}

TEST(CommandLineTest, FailuresShowOneMessageAndKeepWhatWasAdded) {
    shownErrors.clear();
    Lists lists;
    lists.failing = {"/bad.mp3", "/bad.klv"};
    EXPECT_EQ(OpenPathList(lists, {"/bad.mp3", "/good.mp3", "/bad.klv", "/good.klv"}, 1, 0, &Collect), 0);
    EXPECT_EQ(lists.media, (std::vector<std::string>{"/good.mp3"}));
    EXPECT_EQ(lists.shown, (std::vector<int>{20}));
    ASSERT_EQ(shownErrors.size(), 1u);
    // The words as the box shows them, its doubled words too.
    EXPECT_EQ(shownErrors[0], "Could not open the file because it is not it is not the proper format.");
}

TEST(CommandLineTest, AReplacingPresetListEmptiesTheListsAndStartsItsMusic) {
    shownErrors.clear();
    Lists lists;
    EXPECT_EQ(OpenPathList(lists, {"/l/set.psl"}, 1, 1, &Collect), 1);
    EXPECT_EQ(lists.cleared, 1);
    EXPECT_EQ(lists.started, (std::vector<int>{-1}));
    lists = Lists{};
    // Without replacing, the music row of the list is the row count after it was added.
    EXPECT_EQ(OpenPathList(lists, {"/l/set.psl"}, 0, 0, &Collect), 1);
    EXPECT_EQ(lists.cleared, 0);
    EXPECT_EQ(lists.started, (std::vector<int>{3}));
}

TEST(CommandLineTest, PathsForListsThatDoNotExistArePassedOver) {
    shownErrors.clear();
    CPanelHost none;
    EXPECT_EQ(OpenPathList(none, {"/m/a.mp3", "/p/b.klv"}, 1, 1, &Collect), 1);
    EXPECT_TRUE(shownErrors.empty());
}

} // namespace
