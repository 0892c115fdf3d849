// The pointer's last known screen position, kept by the input side and stamped on queued messages.
#pragma once

#include "platform/base/types.h"

namespace win {

POINT LastCursorPos();
void SetLastCursorPos(POINT pt);

} // namespace win
