// Where presented frames go: into the window system's surface of the window when it knows the
// window, otherwise into an off-screen store that tests read back.
#pragma once

#include "platform/d3d/d3d9types.h"

#include <cstdint>
#include <vector>

namespace plat::d3d {

// The off-screen store takes the pixels over, handing back its previous frame's buffer to be reused.
// `opaque`: the frame comes from a buffer without alpha, whose alpha bytes hold nothing. A window's
// surface ignores them; the store answers them as 0xFF when a test reads the frame.
void DeliverFrame(HWND window, std::vector<std::uint32_t>* pixels, int width, int height, bool opaque);

} // namespace plat::d3d
