// Points where the window objects meet the visual window system (geometry, display, input state).
// Message-only windows never reach them.
#pragma once

#include "platform/win/internal/window_object.h"

namespace win {

// After the record exists and before WM_NCCREATE: geometry, z-order, display state.
void VisualAttach(const WindowPtr& w, int x, int y, int width, int height);
// After WM_CREATE succeeded: initial WM_SIZE/WM_MOVE and showing for WS_VISIBLE.
void VisualCreated(const WindowPtr& w);
// Before WM_DESTROY: hide, give up capture, focus and activation.
void VisualDestroying(const WindowPtr& w);
// After WM_NCDESTROY: drop the display state.
void VisualDetach(const WindowPtr& w);
// DefWindowProc for the visual messages; false when the message is not a visual one.
bool VisualDefProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
// Around dispatching WM_PAINT: a handler that never began painting has its update validated, so the
// message does not come back for ever.
int PaintsBegun(const WindowPtr& w);
void VisualPainted(const WindowPtr& w, int paintsBefore);

} // namespace win
