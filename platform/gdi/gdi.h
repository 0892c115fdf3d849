// The drawing layer: device contexts over 32-bit DIB sections, bitmaps, blits, brushes and pens,
// regions, fonts and text. Windows-compatible names, values and semantics; our own declarations.
// Coordinates are MM_TEXT pixels. Every call is safe with a null or stale handle (it fails).
// Objects may be used from any thread, one thread at a time per object.
#pragma once

#include "platform/base/types.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/rect.h"

// --- device contexts -------------------------------------------------------------------------------
// A memory context starts with a 1 x 1 stock bitmap selected. `compatible` is ignored: every device
// is 32 bits per pixel, 96 dots per inch, without a palette.
HDC CreateCompatibleDC(HDC compatible);
BOOL DeleteDC(HDC hdc);
// Returns the previously selected object of the same kind; for a region, the region's complexity.
// Unlike Windows a bitmap may be selected into several contexts (the window layer draws into one
// surface through the contexts of several windows).
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
// FALSE for a bitmap that is still selected into a context; stock objects are never deleted.
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int which);
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
DWORD GetObjectType(HGDIOBJ object);
// BITMAP or DIBSECTION for bitmaps, LOGFONT for fonts; returns the bytes written (the size needed
// when `out` is null), 0 on failure.
int GetObject(HGDIOBJ object, int size, void* out);
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int saved); // negative: relative to the newest saved state
int SetMapMode(HDC hdc, int mode);
int GetMapMode(HDC hdc);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* previous);
BOOL GetViewportOrgEx(HDC hdc, POINT* origin);
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* previous);
int SetROP2(HDC hdc, int rop2);
int GetROP2(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF colour);
COLORREF GetBkColor(HDC hdc);
COLORREF SetTextColor(HDC hdc, COLORREF colour);
COLORREF GetTextColor(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);
int GetDeviceCaps(HDC hdc, int index);
BOOL GdiFlush();

// --- bitmaps -----------------------------------------------------------------------------------------
// 1, 4, 8, 16 (5-5-5), 24 and 32 bits per pixel, BI_RGB; negative height = top-down rows. Rows are
// padded to 4 bytes. `bits` receives the pixel memory, which lives as long as the bitmap.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
// The header of an uncompressed DIB whose rows run top-down, as the code that reads and writes a DIB
// section's pixels directly wants them.
BITMAPINFO TopDownBitmapInfo(int width, int height, WORD bitCount = 32);
// A 32-bit top-down DIB section, cleared to black.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
// Rows of `bitmap` in the format `info` asks for (bottom-up unless its height is negative). With
// `bits` null only the header is completed (size of the image, colour table). Returns the lines
// copied, 0 on failure.
int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
int SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT usage);
COLORREF GetPixel(HDC hdc, int x, int y);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour);

// --- blits ---------------------------------------------------------------------------------------------
// Source and destination are clipped to their bitmaps and to the destination's clip region; negative
// origins are allowed. StretchBlt samples the nearest source pixel; a negative size mirrors.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop);
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                DWORD rop);
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
// A 32-bit picture of premultiplied colours laid over the destination, stretched as StretchBlt
// stretches: each pixel's colour plus what shows through it (the destination times 1 - alpha). Only
// AC_SRC_OVER of a source with AC_SRC_ALPHA and a constant alpha of 255; FALSE for anything else, a
// source of other pixels or a negative size.
BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                BLENDFUNCTION blend);
// Copies pixels straight from memory to a context, with no bitmap of their own: the part of `width` x
// `height` at `sx`, `sy` of the rows `bits`. Only 32-bit top-down rows (a negative height in `info`)
// are taken, all of them at once (`start` 0, `lines` the rows' height), rows counted from the top.
// Returns the lines copied, 0 for anything else.
int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD width, DWORD height, int sx, int sy, UINT start,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);

// --- brushes, pens and shapes ---------------------------------------------------------------------
HBRUSH CreateSolidBrush(COLORREF colour);
HPEN CreatePen(int style, int width, COLORREF colour);
// Fill with the brush (the current ROP2 is not used, as on Windows).
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC hdc, const RECT* rect);
// Pen lines through the current ROP2; the end point itself is not drawn.
BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous);
BOOL LineTo(HDC hdc, int x, int y);
BOOL Polyline(HDC hdc, const POINT* points, int count);
// Outline with the pen, inside with the brush, both through the current ROP2.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);

// --- regions ---------------------------------------------------------------------------------------
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
// `data` holds an RGNDATAHEADER (type RDH_RECTANGLES) followed by nCount rectangles; `size` bounds
// the read. Overlapping rectangles are merged. The transform must be null.
HRGN ExtCreateRegion(const void* transform, DWORD size, const RGNDATA* data);
// The destination must exist already; any of the three may be the same region.
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
int OffsetRgn(HRGN region, int dx, int dy);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, const RECT* rect);
BOOL EqualRgn(HRGN a, HRGN b);
int GetRgnBox(HRGN region, RECT* box);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
// The rectangles of the region, sorted top to bottom then left to right. Returns the bytes needed
// (when `data` is null or too small, nothing is written and the size is still returned).
DWORD GetRegionData(HRGN region, DWORD size, RGNDATA* data);
BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush);

// --- clipping (device coordinates; the context keeps a copy) ---------------------------------------
int SelectClipRgn(HDC hdc, HRGN region);
int ExtSelectClipRgn(HDC hdc, HRGN region, int mode);
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
// 1 and a copy in `region` when the context has a clip region, 0 when it has none, -1 on error.
int GetClipRgn(HDC hdc, HRGN region);
int GetClipBox(HDC hdc, RECT* box);

// --- fonts and text --------------------------------------------------------------------------------
// Height < 0: character height in pixels; > 0: cell height; 0: a default size. Faces are matched
// through fontconfig after substitution of the Windows faces the skins name ("MS Sans Serif",
// "Gulim", ...); characters missing from the face are taken from a face that has them.
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, const char* faceName);
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, const char* faceName);
HFONT CreateFontIndirect(const LOGFONT* font);
// Texts are byte strings in UTF-8 or CP949: a text that is valid UTF-8 is read as UTF-8, any other
// as CP949. A length of -1 means up to the terminating zero.
BOOL TextOut(HDC hdc, int x, int y, const char* text, int length);
BOOL GetTextExtentPoint32(HDC hdc, const char* text, int length, SIZE* size);
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* metrics);
// Returns the height of the text drawn (with DT_CALCRECT: measured, `rect` adjusted, nothing drawn).
int DrawText(HDC hdc, const char* text, int length, RECT* rect, UINT format);
