// The automatic preset change by volume: the engine tells the preference panel's window when the
// loudest sample of a frame jumped beyond the threshold (in percent of the previous frame's).
//
// The notice is posted, never sent, so a user-interface thread that waits for the engine (a render
// pause, a stop) can never deadlock with it; and at most one notice is pending at a time: the
// panel's handler calls AcknowledgeVolumeJump first, and until then further jumps are dropped.
#pragma once

#include <atomic>

#include "platform/win/message.h"
#include "platform/win/message_ids.h"

inline constexpr UINT WM_VOLUME_JUMP = WM_USER + 1002;

// The preference panel's window; null while there is none (jumps are then ignored).
extern std::atomic<HWND> VolumeJumpWindow;

// True when the level jumped: previous > 0, 0 < threshold < 1000, level > 3000 and
// level > threshold * previous / 100.
bool IsVolumeJump(double previousLevel, double level, float threshold);
// Posts WM_VOLUME_JUMP (both parameters 0) unless one is still pending. True when posted.
bool PostVolumeJump();
// Called by the handler of WM_VOLUME_JUMP: the next jump may be posted again.
void AcknowledgeVolumeJump();
