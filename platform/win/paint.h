// Invalidation and painting. Every top-level window has one 32-bit surface; its children draw into
// it through contexts clipped to what of them is visible (siblings above, window regions, the
// parent's area), children over their parents. WM_PAINT goes to parents before their children.
#pragma once

#include "platform/gdi/gdi_types.h"
#include "platform/win/window.h"

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;
    RECT rcPaint{};
    BOOL fRestore = FALSE;
    BOOL fIncUpdate = FALSE;
    BYTE rgbReserved[32] = {};
};

// RedrawWindow flags.
constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_INTERNALPAINT = 0x0002;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
constexpr UINT RDW_NOERASE = 0x0020;
constexpr UINT RDW_NOCHILDREN = 0x0040;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;
constexpr UINT RDW_NOFRAME = 0x0800;

// A null rectangle means the whole client area. Children are included unless the window has
// WS_CLIPCHILDREN (their pixels would otherwise be painted over). Hidden windows take no update.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL ValidateRgn(HWND hwnd, HRGN region);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);
// Sends WM_PAINT at once to the window and then its descendants that need painting.
BOOL UpdateWindow(HWND hwnd);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase);

// The context covers the update region; EndPaint validates nothing more and shows the result.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
// A context over the window's visible area for drawing outside WM_PAINT (what it draws stays until
// the window is painted again: XOR drawing twice leaves the picture as it was).
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);

// Window regions, in window coordinates. The window owns the region from then on (it deletes it when
// replaced or when the window goes). A null region removes the shape (the whole rectangle shows); an
// empty region makes the window invisible and lets clicks through.
int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw);
// Copies the window region into `region`; its type (NULLREGION for an empty one, SIMPLEREGION,
// COMPLEXREGION), or ERROR (0) when the window has no region.
int GetWindowRgn(HWND hwnd, HRGN region);
