// The one read-back of a render target into a picture: the preset file's thumbnail and the captures
// take what a screen shows through it.
#pragma once

#include <memory>

#include "platform/base/types.h"
#include "platform/d3d/d3d9.h"

class YImage;

struct TargetGrab {
    // The part of the target to take; cut to the target's size.
    RECT source{};
    // The picture's size: the part is scaled to it, and centred on black when the device makes the
    // copy smaller.
    int width = 0;
    int height = 0;
    // The colour channels inverted, as the compositor shows a preset that inverts its colours.
    bool invert = false;
};

// A 32-bit picture of the target's part, or null when there is no device or target, the part is
// empty or the copy fails. On the thread that may use the device: the engine is held, or it is the
// engine thread.
std::unique_ptr<YImage> GrabRenderTarget(IDirect3DDevice9* device, IDirect3DTexture9* target,
                                         const TargetGrab& grab);
