// Static text and the progress bar: controls that show and never take the focus.
#include <algorithm>

#include "platform/win/internal/control_base.h"
#include "platform/win/internal/dialog_state.h"
#include "platform/win/internal/ui_draw.h"
#include "platform/win/paint.h"
#include "platform/win/window_pos.h"

namespace win {
namespace {

struct StaticText {
    HFONT font = nullptr;
};

// SetPos keeps pos between low and high. The defaults hold until the first PBM_SETRANGE or
// PBM_SETSTEP.
struct Progress {
    int low = 0;
    int high = 100;
    int pos = 0;
    int step = 10;
};

// Messages every control answers the same way; true when `msg` was one of them.
bool CommonMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, HFONT* font, LRESULT* result) {
    // Both procedures call this before their own switch; `result` counts only when it returns
    // true.
    switch (msg) {
    // Reports the background as erased because both paint functions fill the whole client area;
    // erasing as well would flicker.
    case WM_ERASEBKGND:
        *result = 1;
        return true;
    case WM_SETFONT:
        // The progress bar passes a null `font`: it draws no text, so it accepts WM_SETFONT
        // without storing and answers WM_GETFONT with 0.
        if (font)
            *font = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            InvalidateRect(hwnd, nullptr, FALSE);
        *result = 0;
        return true;
    case WM_GETFONT:
        *result = font ? reinterpret_cast<LRESULT>(*font) : 0;
        return true;
    case WM_SETTEXT:
    // The default procedure runs first so that the repaint reads the new text and enabled state.
    case WM_ENABLE:
        *result = DefWindowProc(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return true;
    default:
        return false;
    }
}

void PaintStatic(HWND hwnd, const StaticText& s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillSolid(dc, rc, kFaceColour);
    // Longer text is cut to 1023 bytes plus the terminator.
    char text[1024];
    GetWindowText(hwnd, text, sizeof text);
    const auto style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
    UINT format = DT_WORDBREAK | DT_NOPREFIX;
    // The low five bits are a number, not flags: SS_ICON (3) contains the bit of SS_CENTER (1), so
    // a bit test would centre it.
    if ((style & 0x1F) == SS_CENTER)
        format |= DT_CENTER;
    else if ((style & 0x1F) == SS_RIGHT)
        format |= DT_RIGHT;
    HGDIOBJ old = SelectObject(dc, ControlFont(s.font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, IsWindowEnabled(hwnd) ? kTextColour : kGreyText);
    DrawText(dc, text, -1, &rc, format);
    // The old font goes back before EndPaint releases the DC.
    SelectObject(dc, old);
    EndPaint(hwnd, &ps);
}

void PaintProgress(HWND hwnd, const Progress& p) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillSolid(dc, rc, RGB(230, 230, 230));
    DrawEdge3D(dc, rc, true);
    const int span = p.high - p.low;
    // An empty or reversed range draws just the trough and avoids dividing by zero.
    if (span > 0) {
        const int inner = rc.right - rc.left - 2;
        // The product is 64-bit so that wide ranges don't overflow. With a client width of 102,
        // range 0 to 200 and pos 50, inner is 100 and filled is 100 * 50 / 200 = 25.
        const int filled = static_cast<int>(static_cast<long long>(inner) * (p.pos - p.low) / span);
        FillSolid(dc, RECT{1, 1, 1 + filled, rc.bottom - 1}, RGB(6, 176, 37));
    }
    EndPaint(hwnd, &ps);
}

// Windows keeps the position inside the range.
void SetPos(HWND hwnd, Progress& p, int pos) {
    // std::clamp needs ordered bounds, so a reversed range collapses to low: with low 10 and high
    // 5, pos becomes 10.
    p.pos = std::clamp(pos, p.low, std::max(p.low, p.high));
    InvalidateRect(hwnd, nullptr, FALSE);
}

} // namespace

LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    StaticText* s = ControlLifetime<StaticText>(hwnd, msg);
    if (!s)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    LRESULT result = 0;
    if (CommonMessage(hwnd, msg, wParam, lParam, &s->font, &result))
        return result;
    switch (msg) {
    case WM_PAINT:
        PaintStatic(hwnd, *s);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

LRESULT ProgressProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Progress* p = ControlLifetime<Progress>(hwnd, msg);
    if (!p)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    LRESULT result = 0;
    if (CommonMessage(hwnd, msg, wParam, lParam, nullptr, &result))
        return result;
    switch (msg) {
    case WM_PAINT:
        PaintProgress(hwnd, *p);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
        // The old range is packed before it is overwritten, for both messages, so each bound keeps
        // just its low 16 bits.
        const LRESULT previous = MAKELPARAM(static_cast<WORD>(p->low), static_cast<WORD>(p->high));
        // PBM_SETRANGE packs two unsigned 16-bit bounds into lParam; PBM_SETRANGE32 passes full
        // ints in wParam and lParam.
        if (msg == PBM_SETRANGE) {
            p->low = LOWORD(static_cast<std::uintptr_t>(lParam));
            p->high = HIWORD(static_cast<std::uintptr_t>(lParam));
        } else {
            p->low = static_cast<int>(wParam);
            p->high = static_cast<int>(lParam);
        }
        // Fits the old position into the new range: pos 80 becomes 50 when the range turns into 0
        // to 50.
        SetPos(hwnd, *p, p->pos);
        return previous;
    }
    case PBM_GETRANGE:
        return wParam ? p->low : p->high;
    case PBM_SETPOS: {
        const int previous = p->pos;
        SetPos(hwnd, *p, static_cast<int>(wParam));
        return previous;
    }
    case PBM_DELTAPOS: {
        const int previous = p->pos;
        // The cast to int lets a negative delta move the bar back; SetPos stops it at low.
        SetPos(hwnd, *p, p->pos + static_cast<int>(wParam));
        return previous;
    }
    case PBM_SETSTEP: {
        const int previous = p->step;
        p->step = static_cast<int>(wParam);
        return previous;
    }
    case PBM_STEPIT: {
        // Stepping past the end wraps to the start, as the classic bar does.
        const int previous = p->pos;
        const int next = p->pos + p->step;
        // Wrapping keeps the overshoot: in 0 to 100, pos 95 with step 10 gives 105, then 5.
        // Landing exactly on high doesn't wrap, so 90 goes to a full 100. SetPos then clamps what
        // still lies outside, such as a negative step below low.
        SetPos(hwnd, *p, next > p->high ? p->low + (next - p->high) : next);
        return previous;
    }
    case PBM_GETPOS:
        return p->pos;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace win
