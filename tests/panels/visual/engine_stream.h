// A playback stream that hands the engine thread generated 16-bit stereo frames, and counters the
// test can wait on, so the engine runs for real on its own thread.
#pragma once

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/compositor/screen_compositor.h"
#include "engine/effects/visual_effect.h"
#include "sound/audio_plugins.h"
#include "tests/support/counter.h"
#include "tests/support/quiet_streams.h"

namespace vtest {

using testsupport::Counter;

// The peak of the frame a read number gets (reads count from 1).
using LevelPlan = std::function<double(int read)>;

class GeneratedStream : public testsupport::QuietAudioOut {
public:
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
    Counter reads;
    std::atomic<int> lastRequest{0};

    // Replaced while the engine thread reads.
    void SetPlan(LevelPlan next) {
        std::lock_guard lock(planMutex_);
        plan_ = std::move(next);
    }

    PluginWord getFrame(void* buffer, PluginWord bytes, DWORD* got) override {
        const int read = reads.Get() + 1;
        double peak = 0.0;
        {
            std::lock_guard lock(planMutex_);
            peak = plan_(read);
        }
        std::vector<std::int16_t> samples(bytes / 2);
        for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
            const double t = static_cast<double>(i / 2) / 44100.0;
            samples[i] = samples[i + 1] = static_cast<std::int16_t>(peak * std::sin(2 * M_PI * 441.0 * t));
        }
        std::memcpy(buffer, samples.data(), bytes);
        *got = static_cast<DWORD>(bytes);
        lastRequest = static_cast<int>(bytes);
        reads.Add();
        return 1;
    }
    PluginWord getFormat(const WAVEFORMATEX** f) override {
        *f = &format;
        return 1;
    }

private:
    std::mutex planMutex_;
    LevelPlan plan_ = [](int) { return 3000.0; };
};

class CountingCompositor : public CScreenCompositor {
public:
    Counter renders;
    void RenderScreens() override { renders.Add(); }
    void RedrawScreens() override { renders.Add(); }
};

class QuietEffect : public CVisualEffect {
public:
    ControlEnableRecord* GetCaps(ControlEnableRecord* rec, const PresetData*) override { return rec; }
    bool CreateResources(IDirect3DDevice9*) override { return true; }
    void ReleaseResources() override {}
    void BuildShapes() override {}
    bool Render() override { return true; }
    ShapeRecord* GetNewShapes() override { return nullptr; }
    YDXVB* GetBackgroundVB() override { return nullptr; }
    YDXIB* GetBackgroundIB() override { return nullptr; }
};

} // namespace vtest
