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

namespace vtest {

using testsupport::Counter;

// The peak of the frame a read number gets (reads count from 1).
using LevelPlan = std::function<double(int read)>;

class GeneratedStream : public fenn::IAudioOut {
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
    PluginWord isStart() override { return 1; }
    PluginWord create(HWND) override { return 1; }
    PluginWord release() override { return 1; }
    PluginWord init(PluginWord) override { return 1; }
    PluginWord getPos(DWORD*) override { return 0; }
    PluginWord getPlayInfo(DWORD*) override { return 0; }
    PluginWord getLength_Byte(DWORD*) override { return 0; }
    PluginWord getPos_Byte(DWORD*) override { return 0; }
    PluginWord setPos_Byte(PluginWord) override { return 0; }
    PluginWord getLength_Time(DWORD*) override { return 0; }
    PluginWord getPos_Time(DWORD*) override { return 0; }
    PluginWord setPos_Time(PluginWord) override { return 0; }
    PluginWord getFrameEx(void*, PluginWord, DWORD*, PluginWord, PluginWord) override { return 0; }
    PluginWord start() override { return 1; }
    PluginWord stop() override { return 1; }
    PluginWord pause() override { return 1; }
    PluginWord resume() override { return 1; }
    PluginWord setDebugInfo(PluginWord) override { return 1; }
    PluginWord setDataBuffer(IDataBuffer*) override { return 1; }
    PluginWord setAudioOutObject(quor::IAudioOutObject*) override { return 1; }
    PluginWord setAudioOutPBuffer(quor::IAudioOutPBuffer*) override { return 1; }
    PluginWord setAudioOutSBuffer(quor::IAudioOutSBuffer*) override { return 1; }
    PluginWord setAudioOut3DBuffer(quor::IAudioOut3DBuffer*) override { return 1; }
    PluginWord getDataBuffer() override { return 0; }
    PluginWord getAudioOutObject() override { return 0; }
    PluginWord getAudioOutPBuffer() override { return 0; }
    PluginWord getAudioOutSBuffer() override { return 0; }
    PluginWord getAudioOut3DBuffer() override { return 0; }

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
