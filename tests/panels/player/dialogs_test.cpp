// The player bar's dialogs: the media open filter, several files opened at once through the open
// dialog driven by injected keys, a play list saved and opened again, and CD tracks where the CD
// library is missing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "panels/player/m3u_file.h"
#include "panels/player/player_dialogs.h"
#include "platform/base/paths.h"
#include "platform/sys/user_folders.h"
#include "platform/win/input.h"
#include "platform/win/message_box.h"
#include "resources/player/player_resources.h"
#include "shell/music_open_filter.h"
#include "sound/plugin_api/audio_plugin.h"
#include "tests/panels/player/player_fixture.h"
#include "tests/plugins/decoders/wav_maker.h"
#include "tests/shell/app_folder.h"
#include "tests/support/box_answerer.h"
#include "tests/support/modal_steps.h"
#include "tests/support/scoped_environment.h"

namespace {

using namespace ptest;
using namespace testsupport;

struct FakeFilter : IFilterString {
    explicit FakeFilter(const char* t) : text(t) {}
    const char* getFilterString() override { return text; }
    const char* text;
};

TEST(MediaOpenFilter, MidiAndPlayListPairsJoinTheDecodersFilter) {
    FakeFilter wav("Wave Files (*.wav)|*.wav|"), mp3("MPEG Files (*.mp3)|*.mp3|"),
        ogg("Ogg Files (*.ogg)|*.ogg|");
    const std::string pairs = "Midi Files(*.mid)|*.mid|Playlist Files (*.M3U)|*.M3U|";
    struct Case {
        std::vector<IFilterString*> filters;
        std::string expected;
    };
    const std::vector<Case> cases = {
        // No Ogg decoder: the MIDI pattern joins the combined list and the pairs close the filter.
        {{&wav, &mp3},
         "All supported files|*.wav;*.mp3;*.mid|Wave Files (*.wav)|*.wav|MPEG Files (*.mp3)|*.mp3|" + pairs},
        // The pairs go in front of the Ogg decoder's, the MIDI pattern after the pattern before it.
        {{&wav, &ogg},
         "All supported files|*.wav;*.ogg|Wave Files (*.wav)|*.wav;*.mid|" + pairs +
             "Ogg Files (*.ogg)|*.ogg|"},
        {{&ogg, &wav},
         "All supported files|*.ogg;*.wav;*.mid|" + pairs +
             "Ogg Files (*.ogg)|*.ogg|Wave Files (*.wav)|*.wav|"},
        // Without decoders the filter still offers MIDI files and play lists.
        {{}, "All supported files|*.mid|" + pairs},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MediaOpenFilter(BuildOpenFilter(c.filters)), c.expected);
    }
}

// The player bar with the program's decoders, and a home whose documents folder holds songs.
class PlayerDialogs : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        plat::OverrideProgramFolder(app_.Path());
        ProbeDecoders.EnumerateFileDecoders();
        env_.Set("HOME", folder_.string());
        env_.Unset("XDG_CONFIG_HOME");
        fs::create_directories(folder_ / ".config");
        std::ofstream(folder_ / ".config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
        documents_ = folder_ / "Papers";
        fs::create_directories(documents_);
    }
    std::string Song(const char* name, int samples) {
        const std::string path = (documents_ / name).string();
        EXPECT_TRUE(wavtest::WriteFile(path, wavtest::MakeWav(2, 16, 44100, wavtest::Tone(samples))));
        return path;
    }
    std::vector<std::string> Titles() {
        std::vector<std::string> titles;
        for (const auto& row : list.rows) {
            titles.push_back(row->text + "/" + row->secondText);
        }
        return titles;
    }

    AppFolder app_;
    testsupport::ScopedEnvironment env_;
    fs::path documents_;
};

TEST_F(PlayerDialogs, OpenDialogAddsEveryChosenFileAndStartsTheFirst) {
    EXPECT_EQ(plat::UserDocumentsFolder(), documents_.string());
    Song("one.wav", 44100 * 2);
    Song("three.wav", 44100 * 3);
    Song("two.wav", 44100 * 65);
    std::ofstream(documents_ / "notes.txt") << "x"; // not a song: the filter hides it
    AddRows({File("earlier.wav")});
    WithSteps({[] { PressShifted(VK_TAB); }, // from the name field to the list
               [] {
                   Press(VK_HOME);
                   Press(VK_DOWN); // past "[..]"
                   PressShifted(VK_DOWN);
                   PressShifted(VK_DOWN);
               },
               [] { Press(VK_RETURN); }},
              [this] { EXPECT_EQ(bar.OpenMediaFiles(), 1); });
    EXPECT_EQ(Titles(), (std::vector<std::string>{"earlier/4:00", "one/ 0:02", "three/ 0:03", "two/ 1:05"}));
    EXPECT_EQ(list.currentRow, 1) << "the first added row starts";
}

TEST_F(PlayerDialogs, FilesAFullPlayListCannotTakeAreToldOnce) {
    const std::string one = Song("one.wav", 44100 * 2);
    Song("three.wav", 44100 * 3);
    Song("two.wav", 44100 * 65);
    // Room in the stored play list for the first chosen song only.
    bar.PlayListCap = kM3UHeaderSize + M3UEntrySize("one", " 0:02", one);
    BoxAnswerer answerer;
    WithSteps({[] { PressShifted(VK_TAB); },
               [] {
                   Press(VK_HOME);
                   Press(VK_DOWN);
                   PressShifted(VK_DOWN);
                   PressShifted(VK_DOWN);
               },
               [] { Press(VK_RETURN); }},
              [this] { EXPECT_EQ(bar.OpenMediaFiles(), 1); });
    EXPECT_EQ(answerer.boxes, 1);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"one/ 0:02"}));
}

TEST_F(PlayerDialogs, CancelledOpenDialogAddsNothing) {
    Song("one.wav", 44100);
    WithSteps({[] { Press(VK_ESCAPE); }}, [this] { EXPECT_EQ(bar.OpenMediaFiles(), 1); });
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(PlayerDialogs, SavedListOpensAgainInPlaceOfTheRows) {
    AddRows({(documents_ / "a.wav").string(), (documents_ / "b.mp3").string()});
    list.rows[1]->secondText = "1:02:03";
    WithSteps({[] {
                  Type("mix");
                  Press(VK_RETURN);
              }},
              [this] { EXPECT_EQ(bar.SavePlayListDialog(), 1); });
    const fs::path saved = documents_ / "mix.m3u";
    ASSERT_TRUE(fs::exists(saved)) << "the default extension is added";
    EXPECT_EQ(ReadText(saved.string()), "#EXTM3U\r\n#EXTINF:240,a\r\n" + (documents_ / "a.wav").string() +
                                            "\r\n#EXTINF:3723,b\r\n" + (documents_ / "b.mp3").string() +
                                            "\r\n");

    AddRows({File("other.wav")});
    WithSteps({[] {
                  Type("mix.m3u");
                  Press(VK_RETURN);
              }},
              [this] { EXPECT_EQ(bar.OpenPlayListDialog(), 1); });
    EXPECT_EQ(Titles(), (std::vector<std::string>{"a/4:00", "b/1:02:03"}));
    EXPECT_EQ(list.currentRow, 0);
    EXPECT_EQ(PlayState.load(), Stopped) << "opening a list plays nothing";
}

// The player bar reading CD tracks with the CD readers of a program folder: the build's own, or one
// without the CD reader plug-in, as where the CD library it loads with is missing.
class CdTracks : public PlayerDialogs {
protected:
    void TearDown() override {
        // The other tests find no CD reader, as before.
        UseCdReadersOf(noCdReader_);
        PlayerDialogs::TearDown();
    }
    static AppFolderParts WithoutCdReader() {
        AppFolderParts parts;
        parts.cdReader = false;
        return parts;
    }
    void UseCdReadersOf(const AppFolder& folder) {
        plat::OverrideProgramFolder(folder.Path());
        ProbeDecoders.EnumerateCDReaders();
    }
    // A track file of the documents folder naming the disc's first track.
    std::string Track(const char* name) {
        const std::string path = (documents_ / name).string();
        EXPECT_TRUE(wavtest::WriteFile(path, wavtest::CdaTrack()));
        return path;
    }

    AppFolder noCdReader_{WithoutCdReader()};
};

TEST_F(CdTracks, WithoutTheCdLibraryTracksAreToldOncePerDialogAndNeverAdded) {
    UseCdReadersOf(noCdReader_);
    const std::string one = Track("one.cda");
    const std::string two = Track("two.cda");
    const std::string song = Song("song.wav", 44100 * 2);
    int notices = 0;
    // The notice: an OK box under the player's title.
    const auto answerNotice = [&notices] {
        HWND box = FindWindow(kMessageBoxClass, "Kalevo v2.2 Player");
        ASSERT_NE(box, nullptr);
        ++notices;
        EXPECT_NE(GetDlgItem(box, IDOK), nullptr);
        EXPECT_EQ(GetDlgItem(box, IDCANCEL), nullptr);
        Press(VK_RETURN);
    };

    // Before the first dialog (the command line, a drop, a later start's files): told once.
    WithSteps({answerNotice}, [&] { EXPECT_EQ(bar.AddFileToPlayList(one.c_str(), ""), 0); });
    EXPECT_EQ(notices, 1);
    {
        BoxAnswerer answerer;
        EXPECT_EQ(bar.AddFileToPlayList(two.c_str(), ""), 0);
        EXPECT_EQ(bar.AddFileToPlayList(song.c_str(), ""), 1) << "other songs are added as ever";
        EXPECT_EQ(bar.AddFileToPlayList(one.c_str(), ""), 0);
        EXPECT_EQ(answerer.boxes, 0);
    }
    EXPECT_EQ(Titles(), (std::vector<std::string>{"song/ 0:02"}));

    // Each open dialog tells it once again.
    const std::vector<std::pair<const char*, std::function<int()>>> dialogs = {
        {"media", [this] { return bar.OpenMediaFiles(); }},
        {"play list", [this] { return bar.OpenPlayListDialog(); }},
    };
    for (const auto& [name, open] : dialogs) {
        SCOPED_TRACE(name);
        const int before = notices;
        WithSteps({[] {
                       Type("TWO.CDA");
                       Press(VK_RETURN);
                   },
                   answerNotice},
                  open);
        EXPECT_EQ(notices, before + 1);
        BoxAnswerer answerer;
        EXPECT_EQ(bar.AddFileToPlayList(one.c_str(), ""), 0);
        EXPECT_EQ(answerer.boxes, 0) << "once per dialog";
    }
    // The play list dialog empties the list before it adds.
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(CdTracks, WithTheCdLibraryTracksGoToTheCdReaderWithoutANotice) {
    UseCdReadersOf(app_);
    const std::string track = Track("one.cda");
    quor::IManageCD* reader = ProbeDecoders.FindCDReader("CDA");
    ASSERT_NE(reader, nullptr);
    // What the CD reader makes of the track (nothing, without a disc in the drive) is what is added.
    const int opens = reader->openFile(track.c_str()) == 1 ? 1 : 0;
    reader->close();
    BoxAnswerer answerer;
    EXPECT_EQ(bar.AddFileToPlayList(track.c_str(), ""), opens);
    EXPECT_EQ(answerer.boxes, 0);
    EXPECT_EQ(list.Count(), opens);
}

} // namespace
