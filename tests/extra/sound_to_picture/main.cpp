// Delay from a sound leaving the output to the engine frame that reads it, headless.
//
// The WAV holds silence with a loud click every half second. The output stream's play position
// counts the bytes its device callback has taken, so the moment the position passes a click is the
// moment the click left for the device. The engine's frame level is read without a lock here: this
// is a measuring tool, and a torn read can only delay a detection by one poll.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine_globals.h"
#include "engine/engine_host.h"
#include "engine/sound_analyzer.h"
#include "panels/player/player_bar.h"
#include "panels/player/player_panels.h"
#include "platform/win/test_hooks.h"
#include "platform/win/windows.h"
#include "shell/main_window.h"
#include "shell/player_host.h"
#include "sound/audio_plugins.h"
#include "tests/plugins/decoders/wav_maker.h"

namespace {

constexpr int kRate = 44100;
constexpr int kClickEveryMs = 500;
constexpr int kClicks = 8;

// Stereo 16-bit silence with a 20 ms square click at every half second from the first (longer than an
// engine frame, so no frame can miss it).
std::string WriteClicks() {
    const int frames = kRate * (kClickEveryMs * (kClicks + 1)) / 1000;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames) * 2, 0);
    for (int c = 1; c <= kClicks; ++c) {
        const int start = kRate * c * kClickEveryMs / 1000;
        for (int i = 0; i < kRate / 50; ++i) {
            const std::int16_t v = (i / 20) % 2 ? 28000 : -28000;
            samples[static_cast<std::size_t>(start + i) * 2] = v;
            samples[static_cast<std::size_t>(start + i) * 2 + 1] = v;
        }
    }
    const std::string path = "/tmp/kalevo-clicks.wav";
    wavtest::WriteFile(path, wavtest::MakeWav(2, 16, kRate, samples));
    return path;
}

double Level() {
    return std::atomic_ref<double>(Analyzer->FrameLevel).load(std::memory_order_relaxed);
}

} // namespace

int main() {
    SetEngineHost(&PlayerEngineHost());
    const std::string wav = WriteClicks();
    CPlayerPanels panels;
    CKLV main;
    main.SetPanelHost(&panels);
    main.Switches.updater = false;
    main.CommandLine = "\"" + wav + "\"";
    if (!main.Create() || !Analyzer || !CurrentAudioOut) {
        std::printf("start-up failed\n");
        return 1;
    }
    panels.Bar().SelectRow(panels.PlayListRowCount() - 1);
    panels.Bar().DrawSongInfo(0);
    panels.Act(PanelAction::PlayPause);
    using Clock = std::chrono::steady_clock;
    std::vector<double> delays;
    int click = 1;
    Clock::time_point left{};
    bool waiting = false;
    const auto end = Clock::now() + std::chrono::milliseconds(kClickEveryMs * (kClicks + 2));
    while (Clock::now() < end && click <= kClicks) {
        plat::win::PumpPending();
        DWORD position = 0;
        CurrentAudioOut->getPos_Time(&position);
        if (!waiting && position >= static_cast<DWORD>(click * kClickEveryMs)) {
            left = Clock::now();
            waiting = true;
        }
        if (waiting && Level() > 0.05) {
            delays.push_back(std::chrono::duration<double, std::milli>(Clock::now() - left).count());
            waiting = false;
            ++click;
            // Wait for the silence after the click before looking for the next.
            while (Clock::now() < end && Level() > 0.05) {
                plat::win::PumpPending();
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::sort(delays.begin(), delays.end());
    if (delays.empty()) {
        std::printf("no click was seen by the engine\n");
    } else {
        std::printf("clicks seen: %zu; delay from the output to the frame that reads it: min %.1f ms, median "
                    "%.1f ms, max %.1f ms\n",
                    delays.size(), delays.front(), delays[delays.size() / 2], delays.back());
    }
    panels.Bar().StopPlay();
    SendMessage(main.Window(), WM_CLOSE, 0, 0);
    plat::win::PumpPending();
    return 0;
}
