// When a view that nothing plays into needs drawing again. An idle turn draws only the backgrounds,
// the overlays and the texts, and those change only when what they are drawn from changes: the
// engine compares a snapshot of all of it (StillPicture) with the one it drew last and skips the turn
// when they match. What the snapshot cannot see (anything replaced inside the render pause, a frame
// asked for a capture) asks for the next turn explicitly through RequestStillRedraw. A picture that
// moves on its own (a cross-fade running) is drawn every turn.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One screen as an idle turn would draw it.
struct StillScreen {
    const void* device = nullptr;
    bool shows = false;
    std::uint64_t exposures = 0; // the window layer's count: a change means painted over
    float viewWidth = 0.0f, viewHeight = 0.0f;
    float targetWidth = 0.0f, targetHeight = 0.0f;
    const void* currentEffect = nullptr;
    const void* previousEffect = nullptr;

    bool operator==(const StillScreen&) const = default;
};

// Everything an idle turn draws from.
struct StillPicture {
    std::uint64_t requests = 0; // RequestStillRedraw calls so far
    bool moving = false;
    unsigned outputs = 0;
    int secondScreen = 0, outputMode = 0, panels = 0, handles = 0, help = 0, lastDragged = 0;
    int typedPreset = 0, backgroundLayout = 0, byTimeSeconds = 0, fftSize = 0;
    float volumeJump = 0.0f;
    std::uint32_t memoryFree = 0, memoryTotal = 0;
    int memoryNeeded = 0;
    // The live presets' single values (the texts', the background's, the OSD code) and the current
    // options, each as its bits: a small copy every idle turn, where whole presets carry hundreds of
    // names.
    std::vector<std::uint32_t> values;
    std::string captureFile;
    StillScreen screens[2];

    bool operator==(const StillPicture&) const = default;
};

// Reads the snapshot on the engine thread.
StillPicture CurrentStillPicture();

// Asks the next idle turn to draw whatever the snapshot says. From any thread.
void RequestStillRedraw();
// The number of requests so far.
std::uint64_t StillRedrawRequests();

// The engine thread's memory of the still picture on the screens.
class CStillView {
public:
    // True when an idle turn showing `now` must draw; it is then taken as drawn.
    bool NeedsDraw(const StillPicture& now);
    // Something else has been drawn on the screens (a played frame): the next idle turn draws.
    void Forget() { drawn_.reset(); }

private:
    std::optional<StillPicture> drawn_;
};
