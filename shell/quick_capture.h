// The quick capture: what one screen's effect shows now, saved as a 32-bit BMP file.
#pragma once

#include <string>

// Screen 1 in output mode 7, else screen 0: the band of its current render target that has the
// view's aspect, scaled to the view's size and inverted when the live preset shows inverted colours.
// False when nothing could be saved (no device, no target, a failed copy or write).
bool SaveScreenCapture(const std::string& path);
