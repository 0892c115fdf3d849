#pragma once

#include "platform/base/types.h"

namespace win {

// Virtual key of an SDL key code; 0 for keys the program never sees.
UINT VirtualKeyFromSdl(int sdlKeycode);

} // namespace win
