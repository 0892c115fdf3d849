#include "platform/base/heap.h"

#include <malloc.h>

namespace plat {

namespace {

// A frame of the busiest presets frees a few megabytes at once: a trim threshold well above that keeps
// the heap's top across frames, and the top pad grows the heap in steps that a frame's draws rarely
// outgrow.
constexpr int kTrimThreshold = 64 << 20;
constexpr int kTopPad = 16 << 20;

} // namespace

bool KeepHeapAcrossFrames() {
    const bool trim = mallopt(M_TRIM_THRESHOLD, kTrimThreshold) == 1;
    const bool pad = mallopt(M_TOP_PAD, kTopPad) == 1;
    return trim && pad;
}

} // namespace plat
