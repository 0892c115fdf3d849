// The stored play list's writer on its own, with no list window: edits handed to it by hand leave the
// file as the rows written whole, whatever mix of edits and files changed behind its back; a file it
// finds at the start that is not in its own form is written whole; and its copy of a large list costs
// about what the file does, before and after edits.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KALEVO_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(KALEVO_TEST_ASAN)
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

#include "core/text/text_mode.h"
#include "panels/player/m3u_file.h"
#include "panels/player/play_list_store.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Rows = std::vector<PlayListEditRow>;

// The bytes the process's allocator holds for the program.
std::size_t Allocated() {
#if defined(__SANITIZE_ADDRESS__) || defined(KALEVO_TEST_ASAN)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

std::string WholeText(const Rows& rows) {
    std::string text;
    AppendM3UHeader(&text);
    for (const PlayListEditRow& r : rows) {
        AppendM3UEntry({r.title, r.lengthText, r.path}, &text);
    }
    return text;
}

std::uint64_t EntryBytes(const Rows& rows) {
    return WholeText(rows).size() - kM3UHeaderSize;
}

PlayListRows RawRows(const Rows& rows) {
    PlayListRows raw;
    for (const PlayListEditRow& r : rows) {
        raw.Add(r.title, r.lengthText, r.path);
    }
    return raw;
}

PlayListEditRow Song(int n) {
    const std::string s = std::to_string(n);
    return {"Artist " + s + " - Song " + s, n % 7 == 0 ? "1:02:03" : " 3:20",
            "/home/user/Music/Artist " + s + "/" + s + " - Song.mp3"};
}

// The edits as the list applies them to its rows.
void ApplyToRows(const PlayListEdit& edit, Rows& rows) {
    switch (edit.kind) {
    case PlayListEdit::Kind::Add:
        rows.insert(rows.end(), edit.added.begin(), edit.added.end());
        break;
    case PlayListEdit::Kind::Set:
        rows[edit.first] = edit.added.front();
        break;
    case PlayListEdit::Kind::EraseRange:
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(edit.first),
                   rows.begin() + static_cast<std::ptrdiff_t>(edit.last));
        break;
    case PlayListEdit::Kind::EraseRows: {
        const std::set<int> erased(edit.rows.begin(), edit.rows.end());
        Rows kept;
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            if (!erased.count(r)) {
                kept.push_back(std::move(rows[static_cast<std::size_t>(r)]));
            }
        }
        rows = std::move(kept);
        break;
    }
    case PlayListEdit::Kind::Move: {
        Rows moved;
        Rows others;
        const std::set<int> from(edit.rows.begin(), edit.rows.end());
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            (from.count(r) ? moved : others).push_back(rows[static_cast<std::size_t>(r)]);
        }
        std::set<int> to;
        for (const int r : edit.rows) {
            to.insert(r + edit.delta);
        }
        auto m = moved.begin();
        auto o = others.begin();
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            rows[static_cast<std::size_t>(r)] = to.count(r) ? *m++ : *o++;
        }
        break;
    }
    case PlayListEdit::Kind::Clear:
        rows.clear();
        break;
    }
}

class PlayListStoreAlone : public testing::Test {
protected:
    std::string Dat() const { return folder.File("playlist.dat"); }
    void Store(const Rows& rows) { testsupport::TempFolder::WriteBytes(Dat(), WholeText(rows)); }
    std::string OnDisk() const { return testsupport::TempFolder::ReadBytes(Dat()); }
    // Begins with the file holding `rows`, as a start that read them finds it.
    void Begin(const Rows& rows) {
        store.Begin(Dat(), textmode::kTextFileCap, PlayListStore::Filed{rows.size(), EntryBytes(rows)},
                    [this] { asked = true; });
    }
    // Hands the edits over as the list does: the whole rows when the writer has no copy (or asked).
    void Hand(std::vector<PlayListEdit> edits, const Rows& rows, bool check = false) {
        if (asked.exchange(false) || !store.Hand(std::move(edits), check)) {
            store.HandWhole(RawRows(rows));
        }
    }
    void Written(const Rows& rows) {
        store.WaitUntilWritten();
        if (asked.exchange(false)) {
            store.HandWhole(RawRows(rows));
            store.WaitUntilWritten();
        }
    }

    testsupport::TempFolder folder;
    std::atomic<bool> asked{false};
    PlayListStore store;
};

TEST_F(PlayListStoreAlone, AnyMixOfEditsHandedOverLeavesTheFileAsTheRowsWrittenWhole) {
    Rows rows;
    for (int i = 0; i < 300; ++i) {
        rows.push_back(Song(i));
    }
    Store(rows);
    Begin(rows);
    std::mt19937 random(60);
    const auto below = [&](int n) {
        return std::uniform_int_distribution<int>(0, std::max(n - 1, 0))(random);
    };
    int next = 300;
    for (int step = 0; step < 400; ++step) {
        std::vector<PlayListEdit> edits;
        for (int e = below(3) + 1; e > 0; --e) {
            const int count = static_cast<int>(rows.size());
            PlayListEdit edit;
            switch (below(count > 400 ? 6 : 9)) {
            case 0:
                edit.kind = PlayListEdit::Kind::EraseRows;
                if (count == 0) {
                    continue;
                }
                for (const int r : std::set<int>{below(count), below(count), below(count)}) {
                    edit.rows.push_back(r);
                }
                break;
            case 1:
                edit.kind = PlayListEdit::Kind::EraseRange;
                if (count == 0) {
                    continue;
                }
                edit.first = static_cast<std::size_t>(below(count));
                edit.last = std::min(edit.first + static_cast<std::size_t>(below(30)) + 1, rows.size());
                break;
            case 2:
            case 3: {
                edit.kind = PlayListEdit::Kind::Move;
                if (count < 3) {
                    continue;
                }
                std::set<int> from = {below(count), below(count)};
                const int low = -*from.begin();
                const int high = count - 1 - *from.rbegin();
                edit.delta = std::uniform_int_distribution<int>(low, high)(random);
                if (edit.delta == 0) {
                    continue;
                }
                edit.rows.assign(from.begin(), from.end());
                break;
            }
            case 4:
                edit.kind = PlayListEdit::Kind::Set;
                if (count == 0) {
                    continue;
                }
                edit.first = static_cast<std::size_t>(below(count));
                // A title with a line break, which the file cannot hold as it is.
                edit.added.push_back(
                    {"changed\r\n" + std::to_string(step), "0:07", "/changed/" + std::to_string(step)});
                break;
            case 5:
                edit.kind = PlayListEdit::Kind::Clear;
                if (below(6) != 0) {
                    continue;
                }
                break;
            default:
                edit.kind = PlayListEdit::Kind::Add;
                edit.added.push_back(Song(next++));
                // A row a preset list brought: it keeps its place but is not stored.
                if (below(4) == 0) {
                    edit.added.push_back({});
                }
                break;
            }
            ApplyToRows(edit, rows);
            edits.push_back(std::move(edit));
        }
        if (below(8) == 0 && fs::file_size(Dat()) > 20) {
            fs::resize_file(Dat(), fs::file_size(Dat()) - 5);
        }
        Hand(std::move(edits), rows, below(4) == 0);
        if (below(3) == 0) {
            Written(rows);
            Hand({}, rows, true);
            Written(rows);
            ASSERT_EQ(OnDisk(), WholeText(rows)) << "step " << step;
        }
    }
    Hand({}, rows, true);
    ASSERT_TRUE(store.Finish([&rows] { return RawRows(rows); })) << store.Error();
    EXPECT_EQ(OnDisk(), WholeText(rows));
}

// What the reader takes as the same rows but the writer would write otherwise is no copy of them: the
// list is written whole at the first hand-over.
TEST_F(PlayListStoreAlone, AFileNotInTheWritersOwnFormIsWrittenWholeAtTheFirstHandOver) {
    testsupport::TempFolder::WriteBytes(folder.File("beside.mp3"), "x");
    const Rows rows = {{"a\rb", "0:07", "/a.mp3"}, {"c", "0:07", "/c.mp3"}};
    struct Case {
        const char* what;
        std::string text;
        // The rows the reader makes of it.
        Rows read;
    };
    const std::vector<Case> cases = {
        {"a title with a CR inside", "#EXTM3U\r\n#EXTINF:7,a\rb\r\n/a.mp3\r\n#EXTINF:7,c\r\n/c.mp3\r\n",
         rows},
        {"lines ended by LF alone",
         "#EXTM3U\n#EXTINF:7,a\n/a.mp3\n#EXTINF:7,c\n/c.mp3\n",
         {{"a", "0:07", "/a.mp3"}, {"c", "0:07", "/c.mp3"}}},
        {"seconds with a leading zero", "#EXTM3U\r\n#EXTINF:07,a\r\n/a.mp3\r\n", {{"a", "0:07", "/a.mp3"}}},
        {"hours past what the length text holds",
         "#EXTM3U\r\n#EXTINF:216007,a\r\n/a.mp3\r\n",
         {{"a", "0:07", "/a.mp3"}}},
        {"a relative path a file next to the list answers",
         "#EXTM3U\r\n#EXTINF:7,a\r\nbeside.mp3\r\n",
         {{"a", "0:07", folder.File("beside.mp3")}}},
    };
    for (const Case& c : cases) {
        testsupport::TempFolder::WriteBytes(Dat(), c.text);
        // The start's check compares sizes only with the rows' own bytes: each case claims its size.
        store.Begin(Dat(), textmode::kTextFileCap,
                    PlayListStore::Filed{c.read.size(), c.text.size() - kM3UHeaderSize},
                    [this] { asked = true; });
        Rows now = c.read;
        PlayListEdit add;
        add.kind = PlayListEdit::Kind::Add;
        add.added.push_back(Song(1));
        ApplyToRows(add, now);
        Hand({add}, now);
        Written(now);
        EXPECT_EQ(OnDisk(), WholeText(now)) << c.what;
        ASSERT_TRUE(store.Finish([&now] { return RawRows(now); })) << c.what;
        EXPECT_EQ(OnDisk(), WholeText(now)) << c.what;
    }
}

TEST_F(PlayListStoreAlone, TheWritersCopyOfALargeListCostsAboutWhatItsFileDoes) {
    Rows rows;
    for (int i = 0; i < 40000; ++i) {
        rows.push_back(Song(i));
    }
    Store(rows);
    const double file = static_cast<double>(fs::file_size(Dat()));
    const std::size_t before = Allocated();
    // As the player starts: the writer reads the file while the list does, then learns what the list is.
    store.Prepare(Dat(), textmode::kTextFileCap);
    Begin(rows);
    store.WaitUntilWritten();
    ASSERT_FALSE(asked.load()) << "the writer did not take the file as its copy";
    const double held = static_cast<double>(Allocated() - before);
    EXPECT_LT(held, 1.25 * file) << "the copy takes " << held << " bytes for a file of " << file;

    // Every third row taken out, rows changed and moved: the bytes left behind are swept out.
    std::vector<PlayListEdit> edits;
    for (int round = 0; round < 3; ++round) {
        PlayListEdit erase;
        erase.kind = PlayListEdit::Kind::EraseRows;
        for (int r = round; r < static_cast<int>(rows.size()); r += 3) {
            erase.rows.push_back(r);
        }
        ApplyToRows(erase, rows);
        edits.push_back(std::move(erase));
        PlayListEdit set;
        set.kind = PlayListEdit::Kind::Set;
        set.first = 10;
        set.added.push_back(Song(90000 + round));
        ApplyToRows(set, rows);
        edits.push_back(std::move(set));
        PlayListEdit move;
        move.kind = PlayListEdit::Kind::Move;
        move.rows = {0, 5};
        move.delta = static_cast<int>(rows.size()) - 6;
        ApplyToRows(move, rows);
        edits.push_back(std::move(move));
    }
    Hand(std::move(edits), rows);
    Written(rows);
    ASSERT_EQ(OnDisk(), WholeText(rows));
    // The rows the test took out are freed too, so the copy says what it holds.
    const double after = static_cast<double>(store.CopyBytes());
    EXPECT_LT(after, 1.6 * static_cast<double>(fs::file_size(Dat())) + 65536.0)
        << "the copy holds " << after << " bytes for a file of " << fs::file_size(Dat());
    ASSERT_TRUE(store.Finish([&rows] { return RawRows(rows); }));
}

} // namespace
