// Key state tables: the asynchronous state (as input arrives) and the state as of the messages taken.
#pragma once

#include "platform/base/types.h"

namespace win {

// The generic key of a left/right key (VK_LSHIFT -> VK_SHIFT ...), else the key itself.
UINT GenericKey(UINT vk);
void SetAsyncKey(UINT vk, bool down);
bool AsyncKeyDown(UINT vk);
void SetSyncKey(UINT vk, bool down);
bool SyncKeyDown(UINT vk);
// MK_ flags from the synchronous state.
WPARAM MouseKeyFlags();

} // namespace win
