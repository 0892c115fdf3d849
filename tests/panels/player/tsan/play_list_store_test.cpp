// The stored play list's writer under ThreadSanitizer: the list's thread edits a list and hands the
// edits over while the writer replays and writes them, the file changes behind its back, and the
// writer asks for the whole list from its own thread. What the two share goes only through the lock
// and the hand-over, and the file ends as the list written whole.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "core/text/text_mode.h"
#include "panels/player/m3u_file.h"
#include "panels/player/play_list_store.h"
#include "panels/player/set_play_list.h"
#include "tests/support/temp_folder.h"

namespace {

void Add(UISetPlayList& list, int number, const char* presetList = "") {
    const std::string n = std::to_string(number);
    const std::string path = "/music/" + n + ".mp3";
    list.AddItem(("song " + n).c_str(), "3:20", PropValue(path.c_str()), PropValue(presetList));
}

std::string WholeText(const UISetPlayList& list, const std::string& path) {
    EXPECT_TRUE(WriteM3UFile(path, list.StoredEntries()));
    return testsupport::TempFolder::ReadBytes(path);
}

TEST(PlayListStoreThreads, EditsHandedOverWhileTheWriterWritesEndAsTheListWrittenWhole) {
    testsupport::TempFolder folder;
    const std::string dat = folder.File("playlist.dat");
    UISetPlayList list;
    for (int i = 0; i < 2000; ++i) {
        Add(list, i);
    }
    ASSERT_TRUE(WriteM3UFile(dat, list.StoredEntries()));
    std::atomic<int> asked{0};
    PlayListStore store;
    // As the player starts: the writer reads its copy while the list is read, and Begin takes it.
    store.Prepare(dat, textmode::kTextFileCap);
    store.Begin(dat, textmode::kTextFileCap, PlayListStore::Filed{list.rows.size(), list.StoredBytes()},
                [&asked] { ++asked; });
    list.StartEditLog();
    std::mt19937 random(7);
    const auto below = [&](int n) {
        return std::uniform_int_distribution<int>(0, std::max(n - 1, 0))(random);
    };
    int next = 2000;
    for (int step = 0; step < 300; ++step) {
        const int count = list.Count();
        switch (below(6)) {
        case 0:
            if (count > 0) {
                list.selection = {below(count), below(count)};
                list.RemoveSelectedItems();
            }
            break;
        case 1:
            if (count > 2) {
                list.selection = {below(count)};
                list.focusRow = *list.selection.begin();
                list.DragRowsTo(below(count));
            }
            break;
        case 2:
            if (std::filesystem::file_size(dat) > 20) {
                std::filesystem::resize_file(dat, std::filesystem::file_size(dat) - 4);
            }
            break;
        case 3:
            Add(list, next++, "/presets/p.psl");
            break;
        default:
            Add(list, next++);
            break;
        }
        if (asked.exchange(0) > 0) {
            list.HandOverTo(store);
        }
        list.HandOverTo(store, below(4) == 0);
        if (below(10) == 0) {
            store.WaitUntilWritten();
        }
    }
    list.HandOverTo(store, true);
    ASSERT_TRUE(store.Finish([&list] { return list.StoredRows(); })) << store.Error();
    EXPECT_EQ(testsupport::TempFolder::ReadBytes(dat), WholeText(list, folder.File("whole.m3u")));
}

} // namespace
