// The quick capture: what one screen's effect shows now, saved as a 32-bit BMP file.
#pragma once

#include <memory>
#include <string>

#include "core/d3d/target_grab.h"
#include "platform/base/types.h"

class YImage;

// The screen whose picture a capture takes: 1 in output mode 7 (preview and second display), else 0.
int CaptureScreenIndex();

// What a capture takes of screen s: its whole current render target, scaled to the view's size as the
// compositor stretches it over the view, inverted as the screen shows it. Empty (zero size) while
// the screen has no view.
TargetGrab ScreenPictureGrab(int s);

// The screen's current target as it stands, taken as ScreenPictureGrab says. Null when there is no
// view, device or target, or the copy fails.
std::unique_ptr<YImage> GrabScreenPicture(int screen);

// The capture screen's picture, as the effect draws it for this frame, saved to `path`; the folder is
// made when missing. False when nothing was saved (no folder, no device or target, a failed copy or
// write).
bool SaveScreenCapture(const std::string& path);
