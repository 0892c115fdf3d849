// The installed resource table as the rest of the layer reaches it.
#pragma once

#include "platform/win/resource.h"

namespace win {

// Whether `instance` names the running program (null does too).
bool IsProgramInstance(HINSTANCE instance);
// The program's cursor of that number, made once from its pixels; null when there is none.
HCURSOR LoadCursorResource(UINT id);

} // namespace win
