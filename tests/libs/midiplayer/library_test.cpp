// The MIDI-file player library as the player uses it, through its binding.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <thread>

#include "platform/media/sound_output.h"
#include "sound/midi/midi_player_module.h"
#include "tests/libs/midiplayer/midi_test_files.h"
#include "tests/libs/midiplayer/smf_builder.h"

using namespace testsmf;

namespace {

// Positions of the exports the binding has no call of its own for.
constexpr int kGetCurVolumeStatus = 26;
constexpr int kGetNoteInfo = 28;
constexpr int kIsPause = 14;
constexpr int kPause = 10;
constexpr int kResume = 11;

class MidiLibrary : public testing::Test {
protected:
    void SetUp() override {
        UseBuildProgramFolder();
        ASSERT_TRUE(player.Bind("tonewire.dll"));
    }
    void TearDown() override {
        player.Close(events);
        player.Release();
    }

    // Polls the library until `done` holds or five seconds pass; playback has no event to wait on.
    template <typename Fn>
    bool Until(Fn done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Reads the second note of TwoNotes between two readings of the position: it must sound exactly
    // while the position lies inside its time. Counts the readings that fell inside.
    bool SecondNoteOnTime(int& inside) {
        const std::uint32_t before = player.GetTimePos();
        const tonewire::Word second = Call(kGetNoteInfo, 0, 67);
        const std::uint32_t after = player.GetTimePos();
        if (before >= 300 && after < 700) {
            ++inside;
            return second == 110;
        }
        return second == 0 || (after >= 300 && before < 700);
    }

    // Each export is called through its own type: the object alone, or the object and two words.
    tonewire::Word Call(int index) {
        using Fn = tonewire::Word (*)(tonewire::Handle);
        return reinterpret_cast<Fn>(player.Entry(index))(player.Object());
    }
    tonewire::Word Call(int index, tonewire::Word a, tonewire::Word b) {
        using Fn = tonewire::Word (*)(tonewire::Handle, tonewire::Word, tonewire::Word);
        return reinterpret_cast<Fn>(player.Entry(index))(player.Object(), a, b);
    }

    CMidiPlayerModule player;
    CMidiEventList events;
    MidiFiles folder;
};

// Piano on channel 0: key 60 from 0 to 100 ms, key 67 from 300 to 700 ms, end at 750 ms (480 ticks per
// quarter at the default tempo: 24 ticks are 25 ms).
Bytes TwoNotes() {
    Track t;
    t.Event(0, {0xC0, 0}).Event(0, {0x90, 60, 100}).Event(96, {0x80, 60, 0});
    t.Event(192, {0x90, 67, 110}).Event(384, {0x80, 67, 0}).End(48);
    return File(0, 480, {t});
}

} // namespace

TEST_F(MidiLibrary, OpenRefusesWhatIsNotAMidiFile) {
    std::mt19937 random(7);
    Bytes noise(4096);
    for (auto& b : noise)
        b = std::uint8_t(random());
    const std::string wav = "RIFF\x24\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x02\x00";
    const std::string mp3 = std::string("ID3\x04\x00\x00\x00\x00\x00\x00", 10) + "\xFF\xFB\x90\x64";
    const std::vector<std::string> refused = {
        folder.Write("song.wav", Bytes(wav.begin(), wav.end())),
        folder.Write("song.mp3", Bytes(mp3.begin(), mp3.end())),
        folder.Write("noise.mid", noise),
        folder.Write("empty.mid", {}),
        plat::JoinPath(folder.Write("x", {}), "missing.mid"),
    };
    for (const std::string& path : refused) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(player.Open(path.c_str(), events));
        EXPECT_EQ(events.Size(), 0u);
    }
    // Whatever the extension, a MIDI file is taken.
    const std::string midi = folder.Write("really-midi.mp3", TwoNotes());
    ASSERT_TRUE(player.Open(midi.c_str(), events));
    EXPECT_EQ(events.Size(), 5u);
    EXPECT_EQ(player.GetTimeLength(), 750u);
    EXPECT_FALSE(player.Open(nullptr, events));
}

TEST_F(MidiLibrary, PlaysThroughTheAudioDeviceWithEventsOnTime) {
    const std::string midi = folder.Write("two.mid", TwoNotes());
    ASSERT_TRUE(player.Open(midi.c_str(), events));
    player.Play();
    bool heard = false;
    int inside = 0;
    ASSERT_TRUE(Until([&] {
        EXPECT_TRUE(SecondNoteOnTime(inside)) << player.GetTimePos();
        heard = heard || Call(kGetCurVolumeStatus) > 0;
        return !player.IsPlay();
    }));
    EXPECT_GT(inside, 0);
    EXPECT_TRUE(heard);
    EXPECT_TRUE(player.IsStop());
    EXPECT_EQ(player.GetTimePos(), 750u);
}

// An organ note the file never releases: once the song has ended the sound stops too.
TEST_F(MidiLibrary, NotesHeldAtTheEndFallSilentWhenTheSongEnds) {
    Track t;
    t.Event(0, {0xC0, 19}).Event(0, {0x90, 60, 120}).End(240);
    const std::string midi = folder.Write("held.mid", File(0, 480, {t}));
    ASSERT_TRUE(player.Open(midi.c_str(), events));
    player.Play();
    bool heard = false;
    ASSERT_TRUE(Until([&] {
        heard = heard || Call(kGetCurVolumeStatus) > 0;
        return player.IsStop();
    }));
    EXPECT_TRUE(heard);
    EXPECT_EQ(Call(kGetNoteInfo, 0, 60), 0u);
    // The synthesiser dithers its output: silence reads a level of one or two.
    EXPECT_TRUE(Until([&] { return Call(kGetCurVolumeStatus) <= 2; }));
}

TEST_F(MidiLibrary, SeeksPausesAndResumes) {
    Track t;
    t.Event(0, {0x90, 60, 100}).Event(1920, {0x80, 60, 0}).Event(1920, {0x90, 62, 100}).End(1920);
    const std::string midi = folder.Write("long.mid", File(0, 480, {t}));
    ASSERT_TRUE(player.Open(midi.c_str(), events));
    player.Play();
    player.SetTimePos(3700);
    const std::uint32_t at = player.GetTimePos();
    EXPECT_GE(at, 3700u);
    EXPECT_LT(at, 4000u);
    EXPECT_EQ(Call(kGetNoteInfo, 0, 60), 0u); // the first note ended before the new position

    EXPECT_EQ(Call(kPause), 1u);
    EXPECT_EQ(Call(kIsPause), 1u);
    EXPECT_FALSE(player.IsPlay());
    EXPECT_FALSE(player.IsStop());
    EXPECT_EQ(Call(kResume), 1u);
    ASSERT_TRUE(Until([&] { return player.GetTimePos() > 4000; }));
    EXPECT_EQ(Call(kGetNoteInfo, 0, 62), 100u);

    player.Stop();
    EXPECT_TRUE(player.IsStop());
    EXPECT_EQ(player.GetTimePos(), 0u);
}

TEST_F(MidiLibrary, MeasuringAFileLeavesThePlayingOneAlone) {
    const std::string playing = folder.Write("playing.mid", TwoNotes());
    Track t;
    t.Event(0, {0x90, 60, 1}).End(4800);
    const std::string other = folder.Write("other.mid", File(0, 480, {t}));
    ASSERT_TRUE(player.Open(playing.c_str(), events));
    player.Play();
    std::uint32_t length = 0;
    EXPECT_TRUE(player.MeasureFile(other.c_str(), length));
    EXPECT_EQ(length, 5000u);
    EXPECT_FALSE(player.MeasureFile(folder.Write("not.wav", {'R', 'I', 'F', 'F'}).c_str(), length));
    EXPECT_EQ(events.Size(), 5u);
    EXPECT_EQ(player.GetEventLength(), 5);
    EXPECT_EQ(player.GetTimeLength(), 750u);
    EXPECT_TRUE(player.IsPlay());
}

// The dummy driver, like a sound card without mixing, gives out one playback device at a time: a
// stopped or closed MIDI file leaves it free for the output of an audio file, and plays again after.
TEST_F(MidiLibrary, StopAndCloseGiveTheAudioDeviceBack) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0);
    // The player's own probe of the sound output: it opens and closes the default device.
    const auto deviceIsFree = [] {
        std::string why;
        return plat::SoundOutputAvailable(why);
    };
    const std::string midi = folder.Write("two.mid", TwoNotes());
    ASSERT_TRUE(player.Open(midi.c_str(), events));
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "close" : "stop");
        player.Play();
        EXPECT_FALSE(deviceIsFree());
        EXPECT_TRUE(Until([&] { return Call(kGetCurVolumeStatus) > 2; }));
        if (close)
            player.Close(events);
        else
            player.Stop();
        EXPECT_TRUE(deviceIsFree());
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Without any audio device the file still plays, silently, on the clock.
TEST_F(MidiLibrary, PlaysSilentlyWithoutAnAudioDevice) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string midi = folder.Write("silent.mid", TwoNotes());
    EXPECT_EXIT(
        {
            ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
            bool ok = player.Open(midi.c_str(), events);
            player.Play();
            int inside = 0;
            ok = ok && player.IsPlay() && Until([&] {
                     ok = ok && SecondNoteOnTime(inside) && Call(kGetCurVolumeStatus) == 0;
                     return player.IsStop();
                 });
            ok = ok && inside > 0 && player.GetTimePos() == 750;
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

namespace {

// Track events at absolute ticks, written in time order.
Track TrackOf(std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> events) {
    std::stable_sort(events.begin(), events.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    Track t;
    std::uint32_t now = 0;
    for (const auto& [tick, bytes] : events) {
        Vlq(t.body, tick - now);
        t.body.insert(t.body.end(), bytes.begin(), bytes.end());
        now = tick;
    }
    return t.End(480);
}

// A General MIDI arrangement as files usually are: drums, a bass, piano chords and a tune, at the
// usual velocities and the channels' default volume; eight beats at 120 per minute.
Bytes TypicalArrangement() {
    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> drums, bass, piano, tune;
    bass.push_back({0, {0xC1, 33}});
    tune.push_back({0, {0xC2, 73}});
    const std::uint8_t scale[] = {0, 2, 4, 5, 7, 9, 11, 12};
    for (std::uint32_t beat = 0; beat < 8; ++beat) {
        const std::uint32_t at = beat * 480;
        const std::uint8_t kick = beat % 2 ? 38 : 36;
        drums.push_back({at, {0x99, kick, 100}});
        drums.push_back({at, {0x99, 42, 90}});
        drums.push_back({at + 120, {0x89, kick, 0}});
        drums.push_back({at + 120, {0x89, 42, 0}});
        const std::uint8_t root = std::uint8_t(36 + (beat / 2 % 2 ? 5 : 0));
        bass.push_back({at, {0x91, root, 100}});
        bass.push_back({at + 440, {0x81, root, 0}});
        tune.push_back({at, {0x92, std::uint8_t(72 + scale[beat]), 100}});
        tune.push_back({at + 440, {0x82, std::uint8_t(72 + scale[beat]), 0}});
        if (beat % 2 == 0) {
            for (std::uint8_t key : {60, 64, 67}) {
                piano.push_back({at, {0x90, key, 80}});
                piano.push_back({at + 900, {0x80, key, 0}});
            }
        }
    }
    return File(1, 480, {TrackOf(drums), TrackOf(bass), TrackOf(piano), TrackOf(tune)});
}

// Everything at once: four loud sustained instruments of eight keys each at full velocity and full
// channel volume, with cymbal and kick. Their sum passes full scale several times over.
Bytes DenseChord() {
    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> events;
    const std::uint8_t programs[] = {19, 61, 48, 30};
    for (std::uint8_t channel = 0; channel < 4; ++channel) {
        events.push_back({0, {std::uint8_t(0xB0 | channel), 7, 127}});
        events.push_back({0, {std::uint8_t(0xC0 | channel), programs[channel]}});
        for (std::uint8_t key : {36, 48, 55, 60, 64, 67, 72, 76}) {
            events.push_back({0, {std::uint8_t(0x90 | channel), key, 127}});
            events.push_back({1920, {std::uint8_t(0x80 | channel), key, 0}});
        }
    }
    events.push_back({0, {0x99, 49, 127}});
    events.push_back({0, {0x99, 36, 127}});
    return File(0, 480, {TrackOf(events)});
}

// The file as the sound device received it, through SDL's disk driver (as fast as it can write),
// in a child process so that the driver setting stays there; the child exits with 0 when the
// loudest sample lies within [low, high] (of 32767), printing it either way.
void ExpectRenderedPeak(CMidiPlayerModule& player, CMidiEventList& events, const std::string& midi,
                        const std::string& raw, int low, int high) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::setenv("SDL_AUDIODRIVER", "disk", 1);
            ::setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
            ::setenv("SDL_DISKAUDIODELAY", "1", 1);
            bool ok = player.Open(midi.c_str(), events);
            player.Play();
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (ok && !player.IsStop() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            player.Close(events);
            std::ifstream in(raw, std::ios::binary);
            std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
            int peak = 0;
            for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
                std::int16_t sample;
                std::memcpy(&sample, bytes.data() + i, 2);
                peak = std::max(peak, std::abs(int(sample)));
            }
            std::fprintf(stderr, "%zu samples, peak %d (%.1f dBFS)\n", bytes.size() / 2, peak,
                         20.0 * std::log10(std::max(peak, 1) / 32768.0));
            std::exit(ok && bytes.size() > 44100 && peak >= low && peak <= high ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace

// A usual General MIDI file peaks near where an ordinary audio file does (-7 dBFS): between -12 and
// -4 dBFS. The loudest file there is never passes -1 dBFS, so nothing clips.
TEST_F(MidiLibrary, RenderedFilesPeakNearOrdinaryAudioAndNeverClip) {
    const std::string raw = folder.Write("rendered.raw", {});
    SCOPED_TRACE("typical arrangement");
    ExpectRenderedPeak(player, events, folder.Write("typical.mid", TypicalArrangement()), raw, 8230, 20675);
    SCOPED_TRACE("dense chord");
    ExpectRenderedPeak(player, events, folder.Write("dense.mid", DenseChord()), raw, 16384, 29204);
}

// Another reader from the distribution reads the same notes at the same times from real files.
TEST_F(MidiLibrary, NotesMatchAnotherReaderOnRealFiles) {
    const char* folderPath = "/usr/share/games/openttd/baseset/openmsx";
    const std::vector<std::string> files = plat::FindFiles(folderPath, "*.mid");
    ASSERT_GE(files.size(), 3u) << "the openttd-openmsx package provides the files";
    const std::string script =
        plat::JoinPath(std::getenv("KALEVO_SOURCE_DIR"), "tests/libs/midiplayer/mido_notes.py");
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string path = plat::JoinPath(folderPath, files[i * files.size() / 3]);
        SCOPED_TRACE(path);
        ASSERT_TRUE(player.Open(path.c_str(), events));
        std::vector<std::pair<double, std::uint32_t>> ours;
        const MidiEvent* e = player.GetEvent();
        for (std::int32_t k = 0; k < player.GetEventLength(); ++k) {
            const std::uint32_t kind = e[k].message & 0xF0;
            if (kind == 0x80 || kind == 0x90)
                ours.push_back({double(e[k].timeMs), e[k].message});
        }

        const std::string command = "/usr/bin/python3 '" + script + "' '" + path + "'";
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
        ASSERT_TRUE(pipe);
        std::vector<std::pair<double, std::uint32_t>> theirs;
        double ms;
        unsigned status, key, velocity;
        while (std::fscanf(pipe.get(), "%lf %u %u %u", &ms, &status, &key, &velocity) == 4)
            theirs.push_back({ms, status | key << 8 | velocity << 16});
        ASSERT_GT(theirs.size(), 100u);
        ASSERT_EQ(ours.size(), theirs.size());
        for (std::size_t k = 0; k < ours.size(); ++k) {
            ASSERT_EQ(ours[k].second, theirs[k].second) << "event " << k;
            ASSERT_NEAR(ours[k].first, theirs[k].first, 1.0) << "event " << k;
        }
    }
}
