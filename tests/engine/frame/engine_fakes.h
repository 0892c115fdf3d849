// Fakes for the engine's neighbours: the playback and capture streams, the MIDI side and presets, the
// compositor and the effects. Counters are atomic and every call can be awaited, so threaded tests
// wait on events, never on time.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/compositor/screen_compositor.h"
#include "engine/effects/visual_effect.h"
#include "engine/engine_globals.h"
#include "engine/engine_host.h"
#include "engine/render_pause.h"
#include "engine/sound_analyzer.h"
#include "sound/audio_plugins.h"
#include "tests/support/counter.h"
#include "tests/support/engine_state.h"
#include "tests/support/quiet_streams.h"

namespace enginetest {

using testsupport::Counter;

// Produces one frame of interleaved 16-bit samples for a requested byte count.
using FrameSource = std::function<std::vector<std::int16_t>(int bytes)>;

struct StreamState {
    std::atomic<bool> started{true};
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
    std::atomic<int> shortBy{0}; // bytes missing from each frame
    FrameSource source;
    Counter reads;
    std::atomic<int> lastRequest{0};

    PluginWord Read(void* buffer, PluginWord bytes, DWORD* got) {
        lastRequest = static_cast<int>(bytes);
        reads.Add();
        std::vector<std::int16_t> samples =
            source ? source(static_cast<int>(bytes)) : std::vector<std::int16_t>();
        samples.resize(bytes / 2);
        std::memcpy(buffer, samples.data(), bytes);
        *got = static_cast<DWORD>(bytes) - static_cast<DWORD>(shortBy.load());
        return 1;
    }
};

class FakeAudioOut : public testsupport::QuietAudioOut {
public:
    StreamState s;
    PluginWord getFormat(const WAVEFORMATEX** f) override {
        *f = &s.format;
        return 1;
    }
    PluginWord getFrame(void* b, PluginWord n, DWORD* got) override { return s.Read(b, n, got); }
    PluginWord isStart() override { return s.started ? 1 : 0; }
};

class FakeAudioIn : public testsupport::QuietAudioIn {
public:
    StreamState s;
    PluginWord getFormat(const WAVEFORMATEX** f) override {
        *f = &s.format;
        return 1;
    }
    PluginWord getFrame(void* b, PluginWord n, DWORD* got) override { return s.Read(b, n, got); }
    PluginWord isStart() override { return s.started ? 1 : 0; }
};

class FakeHost : public CEngineHost {
public:
    bool midiInput = false;
    bool midiFile = false;
    bool playerPlaying = false;
    std::uint32_t position = 0;
    std::map<std::pair<int, int>, float> levels; // (channel, note) -> level
    float pan[16] = {};
    std::vector<std::pair<int, int>> decayed;
    std::vector<std::uint32_t> appliedPositions;
    NoteSettings current, previous;
    Counter frames; // one per turn of the engine's loop

    bool MidiInputStarted() override { return midiInput; }
    bool MidiFileMode() override { return midiFile; }
    bool MidiPlayerStopped() override { return !playerPlaying; }
    bool MidiPlayerPlaying() override { return playerPlaying; }
    std::uint32_t MidiPlayerPosition() override { return position; }
    void ApplyMidiEvents(std::uint32_t ms) override { appliedPositions.push_back(ms); }
    void SetMidiDecayTime(float, float) override { frames.Add(); }
    float MidiLevel(int channel, int note) override {
        auto it = levels.find({channel, note});
        return it == levels.end() ? 0.0f : it->second;
    }
    float MidiPan(int channel) override { return pan[channel]; }
    void DecayMidiNote(int channel, int note) override { decayed.emplace_back(channel, note); }
    NoteSettings CurrentNoteSettings() override { return current; }
    NoteSettings PreviousNoteSettings() override { return previous; }
};

class FakeCompositor : public CScreenCompositor {
public:
    Counter renders, redraws;
    void RenderScreens() override { renders.Add(); }
    void RedrawScreens() override { redraws.Add(); }
};

class FakeEffect : public CVisualEffect {
public:
    Counter builds;
    int noteCount = -1;
    ControlEnableRecord* GetCaps(ControlEnableRecord* rec, const PresetData*) override { return rec; }
    bool CreateResources(IDirect3DDevice9*) override { return true; }
    void ReleaseResources() override {}
    void BuildShapes() override {
        noteCount = NoteSource ? NoteSource->NoteCount : -1;
        builds.Add();
    }
    bool Render() override { return true; }
    ShapeRecord* GetNewShapes() override { return nullptr; }
    YDXVB* GetBackgroundVB() override { return nullptr; }
    YDXIB* GetBackgroundIB() override { return nullptr; }
};

// Interleaved stereo sine tones (left, right) filling any frame size.
inline FrameSource Tones(double leftHz, double rightHz, double amplitude) {
    return [=](int bytes) {
        std::vector<std::int16_t> out(bytes / 2);
        for (size_t i = 0; i + 1 < out.size(); i += 2) {
            const double t = static_cast<double>(i / 2) / 44100.0;
            out[i] = static_cast<std::int16_t>(amplitude * std::sin(2 * M_PI * leftHz * t));
            out[i + 1] = static_cast<std::int16_t>(amplitude * std::sin(2 * M_PI * rightHz * t));
        }
        return out;
    };
}

// Puts the fakes in place of the engine's neighbours; the engine's globals go back through the
// shared holder, the streams here.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        CreatePauseEvents();
        SetEngineHost(&host);
        CurrentAudioOut = &out;
        CurrentAudioIn = &in;
        Compositor = &compositor;
        CurrentEffect[0] = &effect;
        PreviousEffect[0] = &outgoing;
        OutputCount = 1;
        FftSize = 512;
        TargetFrameRate = 1000;
        PlayState = Playing;
        CrossFadeActive = 0;
        VolumeJumpThreshold = -1.0f;
        out.s.source = Tones(1000.0, 3000.0, 10000.0);
        in.s.source = out.s.source;
        engine = std::make_unique<CSoundAnalyzer>();
    }
    void TearDown() override {
        engine.reset();
        CurrentAudioOut = nullptr;
        CurrentAudioIn = nullptr;
    }
    // Runs frames on the calling thread, as the engine thread would.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(engine->Run(), 1);
        }
    }

    // The pause, the hosts, the effects on screen and the analysis settings: as found. First, so that
    // it goes last, once the engine that reads them is gone.
    testsupport::EngineState engineState;
    FakeHost host;
    FakeAudioOut out;
    FakeAudioIn in;
    FakeCompositor compositor;
    FakeEffect effect, outgoing;
    std::unique_ptr<CSoundAnalyzer> engine;
};

} // namespace enginetest
