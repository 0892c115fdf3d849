// Mouse cursors: shared system cursors and cursors made from pixels; the current cursor and the
// display counter.
#pragma once

#include "platform/base/handles.h"
#include "platform/base/types.h"

inline const char* const IDC_ARROW = reinterpret_cast<const char*>(std::uintptr_t{32512});
inline const char* const IDC_IBEAM = reinterpret_cast<const char*>(std::uintptr_t{32513});
inline const char* const IDC_WAIT = reinterpret_cast<const char*>(std::uintptr_t{32514});
inline const char* const IDC_CROSS = reinterpret_cast<const char*>(std::uintptr_t{32515});
inline const char* const IDC_SIZENWSE = reinterpret_cast<const char*>(std::uintptr_t{32642});
inline const char* const IDC_SIZENESW = reinterpret_cast<const char*>(std::uintptr_t{32643});
inline const char* const IDC_SIZEWE = reinterpret_cast<const char*>(std::uintptr_t{32644});
inline const char* const IDC_SIZENS = reinterpret_cast<const char*>(std::uintptr_t{32645});
inline const char* const IDC_SIZEALL = reinterpret_cast<const char*>(std::uintptr_t{32646});
inline const char* const IDC_NO = reinterpret_cast<const char*>(std::uintptr_t{32648});
inline const char* const IDC_HAND = reinterpret_cast<const char*>(std::uintptr_t{32649});

// System cursors by IDC_ id with a null instance, program cursors by number with the program's
// instance (GetModuleHandle(nullptr), from its resource table); both shared: the same handle every
// time.
HCURSOR LoadCursor(HINSTANCE instance, const char* name);
// A cursor from 32-bit B,G,R,A pixels (top-down rows, alpha 0 transparent) and its hot spot.
HCURSOR CreateCursorFromPixels(const void* pixels, int width, int height, int hotX, int hotY);
// Destroying a shared cursor does nothing (and succeeds).
BOOL DestroyCursor(HCURSOR cursor);
// Returns the previous cursor; null hides the pointer while it is over the program's windows.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// Display counter, 0 at start; the pointer shows while it is >= 0. Returns the new count.
int ShowCursor(BOOL show);
