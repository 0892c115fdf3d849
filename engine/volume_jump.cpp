/*
 * Compares two frame levels for a jump and posts a window notice, with one atomic flag limiting
 * the notices in flight.
 */
#include "engine/volume_jump.h"

std::atomic<HWND> VolumeJumpWindow{nullptr};

namespace {
std::atomic<bool> pending{false};
}

bool IsVolumeJump(double previousLevel, double level, float threshold) {
    return previousLevel > 0.0 && threshold > 0.0f && level > 3000.0 && threshold < 1000.0f &&
           threshold * previousLevel * 0.01 < level;
}

bool PostVolumeJump() {
    const HWND window = VolumeJumpWindow.load();
    if (!window || pending.exchange(true)) {
        return false;
    }
    if (!PostMessage(window, WM_VOLUME_JUMP, 0, 0)) {
        // No handler will run to acknowledge a failed post, so the flag is released here.
        pending.store(false);
        return false;
    }
    return true;
}

void AcknowledgeVolumeJump() {
    pending.store(false);
}
