// Window icons: WM_SETICON / WM_GETICON kinds, and drawing an icon into a device context.
#pragma once

#include "platform/base/handles.h"
#include "platform/base/types.h"
#include "platform/gdi/gdi_types.h"

// WM_SETICON and WM_GETICON: which icon (wParam).
constexpr WPARAM ICON_SMALL = 0;
constexpr WPARAM ICON_BIG = 1;
constexpr WPARAM ICON_SMALL2 = 2; // WM_GETICON only: the small icon, else the big one

// Draws an icon from LoadIcon at its own size with its top left corner at (x, y), blending its
// partly transparent pixels over what is there. FALSE for a handle that is no such icon.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
