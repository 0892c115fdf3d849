// The quick capture: what one screen's effect shows now, saved as a 32-bit BMP file.
#pragma once

#include <memory>
#include <string>

#include "core/d3d/target_grab.h"
#include "platform/base/types.h"

class YImage;

// The screen whose picture a capture takes: 1 in output mode 7 (preview and second display), else 0.
int CaptureScreenIndex();

// The part `source` of the screen's current render target (cut to the target) scaled to the screen's
// view size, as a 32-bit picture, inverted when the live preset shows inverted colours, as the
// compositor shows it. Null when there is no device or target or the copy fails.
std::unique_ptr<YImage> GrabScreenPicture(int screen, const RECT& source);

// What the quick capture takes of screen s: the band of its current render target with the view's
// aspect, centred vertically, scaled to the view's size, inverted as the screen shows it. Empty
// (zero size) while the screen has no view.
TargetGrab QuickCaptureGrab(int s);

// The band of the current render target with the view's aspect, centred vertically, of the capture
// screen, as the effect draws it for this frame, saved to `path`; the folder is made when missing.
// False when nothing was saved (no folder, no device or target, a failed copy or write).
bool SaveScreenCapture(const std::string& path);
