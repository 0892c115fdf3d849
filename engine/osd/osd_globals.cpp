/*
 * Defines the overlay state shared between threads, and guards the capture path with a mutex
 * because a string cannot be atomic.
 */
#include "engine/osd/osd_globals.h"

#include <mutex>

std::atomic<int> HelpMode{0};
std::atomic<int> TypedPresetNumber{-1};
std::atomic<int> FrequencyHandlesFlag{0};
std::atomic<int> PanelOpenFlags{0};
std::atomic<int> AutoPresetByTimeSeconds{0};
HandleBox MaxHandleRect;
HandleBox MinHandleRect;

namespace {

// Built on first use, so it works even during static initialisation.
std::mutex& CaptureLock() {
    static std::mutex lock;
    return lock;
}

std::string& CapturePath() {
    static std::string path;
    return path;
}

} // namespace

void SetCaptureFileName(const std::string& path) {
    std::lock_guard guard(CaptureLock());
    CapturePath() = path;
}

std::string CaptureFileName() {
    std::lock_guard guard(CaptureLock());
    // The copy is made before the guard unlocks.
    return CapturePath();
}
