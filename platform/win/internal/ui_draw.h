// Small drawing helpers of the layer's own windows (message boxes, menus).
#pragma once

#include <string>

#include "platform/gdi/gdi.h"

namespace win {

// The face and size the layer's own windows write in.
HFONT UiFont();
void FillSolid(HDC dc, RECT rc, COLORREF colour);
void FrameSolid(HDC dc, RECT rc, COLORREF colour);
// A filled disc inside `rc`.
void FillDisc(HDC dc, RECT rc, COLORREF colour);
void DrawLabel(HDC dc, const std::string& text, RECT rc, COLORREF colour, UINT format);
// Size of a text in the layer's font (DT_WORDBREAK within `maxWidth` when it is > 0).
SIZE MeasureLabel(const std::string& text, int maxWidth);

} // namespace win
