// Dialog windows: creation from templates, the default dialog procedure and the modal loop.
#include "platform/win/dialog.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/base/arith.h"
#include "platform/win/cursor.h"
#include "platform/win/focus.h"
#include "platform/win/input.h"
#include "platform/win/internal/dialog_state.h"
#include "platform/win/internal/ui_draw.h"
#include "platform/win/internal/visual.h"
#include "platform/win/paint.h"
#include "platform/win/window_pos.h"
#include "platform/win/window_tree.h"

namespace win {
namespace {

constexpr LONG kPointsPerInch = 72;
constexpr LONG kPixelsPerInch = 96;

// Carries the state through CreateWindowEx to WM_NCCREATE, where DefDlgProc stores it in the
// window. It is needed just for the length of that call.
struct Creation {
    DialogState* state = nullptr;
};

void RegisterDialogClass() {
    WNDCLASS wc;
    // Registers on the first dialog; later calls find the class and return.
    if (GetClassInfo(nullptr, kDialogClass, &wc))
        return;
    wc = WNDCLASS{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = DefDlgProc;
    // The extra bytes hold the state pointer, the procedure and the message result.
    wc.cbWndExtra = kDialogExtraBytes;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kDialogClass;
    RegisterClass(&wc);
}

// Horizontal base unit: the average width of the Latin letters, rounded; vertical: the font's height.
SIZE BaseUnitsOf(HFONT font) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE extent{};
    GetTextExtentPoint32(dc, letters, 52, &extent);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    // Rounds extent / 52 to the nearest pixel: a width of 338 gives 338 / 26 = 13, then (13 + 1) /
    // 2 = 7 for an average of 6.5. A height of 13 stands in when the font reports none.
    return SIZE{(extent.cx / 26 + 1) / 2, tm.tmHeight > 0 ? tm.tmHeight : 13};
}

HFONT TemplateFont(const DialogTemplate& t) {
    const int points = t.pointSize > 0 ? t.pointSize : 8;
    // A negative height asks for the character height without internal leading: 9 points give 9 *
    // 96 / 72 = 12, passed as -12. The caller owns the font and must delete it.
    return CreateFont(-plat::MulDiv(points, kPixelsPerInch, kPointsPerInch), 0, 0, 0, FW_NORMAL, 0, 0, 0,
                      DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                      DEFAULT_PITCH, t.fontFace && *t.fontFace ? t.fontFace : "MS Sans Serif");
}

RECT ToPixels(const DialogState& s, int x, int y, int cx, int cy) {
    // A horizontal unit is a quarter of the base width, a vertical one an eighth of the base
    // height. Edges are converted rather than sizes, so controls that touch in units also touch in
    // pixels. With base width 8, x 10 and cx 50 give left 20 and right 120.
    return RECT{plat::MulDiv(x, s.baseUnits.cx, 4), plat::MulDiv(y, s.baseUnits.cy, 8),
                plat::MulDiv(x + cx, s.baseUnits.cx, 4), plat::MulDiv(y + cy, s.baseUnits.cy, 8)};
}

void PaintFrame(HWND hwnd, const DialogState& s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillSolid(dc, rc, kFaceColour);
    // The caption is painted inside the client area, which is why controls are shifted by
    // s.origin.
    if (s.framed) {
        const bool active = GetActiveWindow() == hwnd;
        FillSolid(dc, RECT{0, 0, rc.right, kDialogCaption}, active ? RGB(40, 70, 140) : RGB(120, 130, 150));
        char caption[256];
        GetWindowText(hwnd, caption, sizeof caption);
        DrawLabel(dc, caption, RECT{8, 0, rc.right - 8, kDialogCaption}, RGB(255, 255, 255),
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        FrameSolid(dc, rc, RGB(90, 90, 90));
    }
    EndPaint(hwnd, &ps);
}

void FocusInitial(HWND dialog, DialogState& s) {
    HWND target = s.initialFocus;
    // Cleared before use, so the request made by WM_INITDIALOG is honoured once.
    s.initialFocus = nullptr;
    if (target && IsWindow(target)) {
        SetFocus(target);
        // Controls that report DLGC_HASSETSEL get their whole text selected, so typing replaces
        // it.
        if (SendMessage(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
            SendMessage(target, EM_SETSEL, 0, -1);
    } else if (GetFocus() != dialog && !IsChild(dialog, GetFocus())) {
        // Reached when no control was requested. A focus already inside the dialog is left alone;
        // otherwise the dialog takes it, and its WM_SETFOCUS handler passes it on.
        SetFocus(dialog);
    }
}

// The default button's look follows DM_SETDEFID.
void SetDefaultButton(HWND dialog, DialogState& s, int id) {
    // The old button must be reset while s.defId still names it. The type test leaves check boxes,
    // radio buttons and group boxes unchanged.
    if (HWND old = GetDlgItem(dialog, s.defId))
        if ((GetWindowLongPtr(old, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    s.defId = id;
    if (HWND now = GetDlgItem(dialog, id))
        if ((GetWindowLongPtr(now, GWL_STYLE) & BS_TYPEMASK) == BS_PUSHBUTTON)
            SendMessage(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

} // namespace

SIZE TemplateBaseUnits(const DialogTemplate& t) {
    HFONT font = TemplateFont(t);
    const SIZE units = BaseUnitsOf(font);
    DeleteObject(font);
    return units;
}

DialogState* FindDialogState(HWND hwnd) {
    char cls[32];
    // The class is checked before the slot is read, since extra bytes of another class hold other
    // data or don't exist.
    if (!GetClassName(hwnd, cls, sizeof cls) || std::string_view(cls) != kDialogClass)
        return nullptr;
    return reinterpret_cast<DialogState*>(GetWindowLongPtr(hwnd, kDialogStateSlot));
}

void NotifyParent(HWND hwnd, WORD code) {
    // Sent rather than posted, so the parent has handled the notification on return. The id is in
    // the low word, the code in the high word.
    SendMessage(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), code),
                reinterpret_cast<LPARAM>(hwnd));
}

} // namespace win

using namespace win;

// Builds the state, then the window, then the controls, and calls WM_INITDIALOG last, when all
// controls exist. Once created, the window owns the state and its font; WM_NCDESTROY frees both.
HWND CreateDialogIndirectParam(HINSTANCE instance, const DialogTemplate* t, HWND parent, DLGPROC proc,
                               LPARAM initParam) {
    if (!t)
        return nullptr;
    plat::win::RegisterStandardControls();
    RegisterDialogClass();

    // Filled in before the window exists, because messages sent during creation already reach
    // s->proc through DefDlgProc.
    auto* s = new DialogState;
    s->proc = proc;
    s->font = TemplateFont(*t);
    s->baseUnits = BaseUnitsOf(s->font);
    const bool child = (t->style & WS_CHILD) != 0;
    s->framed = !child && (t->style & WS_CAPTION) != 0;
    // Controls are placed relative to this point, which lies below the painted caption and inside
    // the left border.
    s->origin = s->framed ? POINT{kDialogBorder, kDialogCaption} : POINT{0, 0};

    const RECT body = ToPixels(*s, t->x, t->y, t->cx, t->cy);
    // The template gives the size of the body; a frame adds a border on both sides, and below a
    // caption on top and a border at the bottom.
    const int width = body.right - body.left + (s->framed ? 2 * kDialogBorder : 0);
    const int height = body.bottom - body.top + (s->framed ? kDialogCaption + kDialogBorder : 0);
    int x = body.left, y = body.top;
    if (!child) {
        HWND ownerTop = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
        // A popup is placed against its visible owner, or else the screen.
        RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        if (ownerTop && IsWindowVisible(ownerTop))
            GetWindowRect(ownerTop, &area);
        // Centring with area 100 to 900 and width 300 gives 100 + (800 - 300) / 2 = 350. Otherwise
        // the template's position is an offset from the area's corner.
        if ((t->style & DS_CENTER) || !ownerTop) {
            x = area.left + (area.right - area.left - width) / 2;
            y = area.top + (area.bottom - area.top - height) / 2;
        } else {
            x += area.left;
            y += area.top;
        }
        parent = ownerTop;
    }
    // WS_VISIBLE is held back so that the dialog appears only after its controls and WM_INITDIALOG
    // are done.
    const DWORD style = (t->style & ~WS_VISIBLE) | (child ? WS_CHILD : WS_POPUP);
    const DWORD exStyle = t->exStyle | (!child && !parent ? WS_EX_TOPMOST : 0);
    Creation creation{s};
    HWND dialog = CreateWindowEx(exStyle, kDialogClass, t->caption ? t->caption : "", style, x, y, width,
                                 height, parent, nullptr, instance, &creation);
    if (!dialog) {
        DeleteObject(s->font);
        delete s;
        return nullptr;
    }
    // DefDlgProc calls s->proc; this copy serves readers of DWLP_DLGPROC.
    SetWindowLongPtr(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));

    for (const DialogItemTemplate& item : t->items) {
        const RECT r = ToPixels(*s, item.x, item.y, item.cx, item.cy);
        // The id is cut to 16 bits here and sign-extended by GetDlgCtrlID, so -1 is stored as
        // 65535 and read back as -1.
        HWND control = CreateWindowEx(
            item.exStyle, item.className, item.text ? item.text : "", item.style | WS_CHILD,
            s->origin.x + r.left, s->origin.y + r.top, r.right - r.left, r.bottom - r.top, dialog,
            reinterpret_cast<HMENU>(static_cast<std::intptr_t>(static_cast<WORD>(item.id))), instance,
            nullptr);
        if (!control) {
            // Destroying the window also frees the state and font through WM_NCDESTROY, so they
            // must not be deleted here.
            DestroyWindow(dialog);
            return nullptr;
        }
        s->controls.push_back(control);
        SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(s->font), FALSE);
        // The class must be checked too, as style bits differ by class: SS_CENTER on a static text
        // equals BS_DEFPUSHBUTTON.
        if ((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && std::string_view(item.className) == WC_BUTTON)
            s->defId = item.id;
    }

    // The procedure gets the first tab stop in wParam. Nonzero asks for the focus to go there,
    // zero means it chose for itself. The wish is stored because the dialog is still hidden;
    // FocusInitial carries it out after showing.
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (proc && proc(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam))
        s->initialFocus = first;
    if (t->style & WS_VISIBLE) {
        ShowWindow(dialog, SW_SHOW);
        if (!child)
            FocusInitial(dialog, *s);
    }
    return dialog;
}

HWND CreateDialogParam(HINSTANCE instance, const char* name, HWND parent, DLGPROC proc, LPARAM initParam) {
    // A missing resource leaves the template null, and the creation then returns null.
    HRSRC found = FindResource(instance, name, RT_DIALOG);
    const auto* t =
        found ? static_cast<const DialogTemplate*>(LockResource(LoadResource(instance, found))) : nullptr;
    return CreateDialogIndirectParam(instance, t, parent, proc, initParam);
}

// Runs its own message loop until EndDialog sets s->ended or the program quits. Returns -1 for a
// null or child template or when creation fails.
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate* t, HWND owner, DLGPROC proc,
                               LPARAM initParam) {
    if (!t || (t->style & WS_CHILD))
        return -1;
    HWND ownerTop = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    // A local copy without WS_VISIBLE, so the dialog stays hidden until its owner is disabled.
    DialogTemplate hidden = *t;
    hidden.style &= ~WS_VISIBLE;
    HWND dialog = CreateDialogIndirectParam(instance, &hidden, ownerTop, proc, initParam);
    if (!dialog)
        return -1;
    DialogState* s = FindDialogState(dialog);
    // An owner that was already disabled is not recorded, so closing a nested dialog doesn't
    // enable a window that someone else disabled.
    if (ownerTop && IsWindowEnabled(ownerTop)) {
        s->disabledOwner = ownerTop;
        EnableWindow(ownerTop, FALSE);
    }
    MarkModal(dialog);
    // WM_INITDIALOG may already have called EndDialog; the dialog is then never shown and the loop
    // is skipped.
    if (!s->ended) {
        ShowWindow(dialog, SW_SHOW);
        SetActiveWindow(dialog);
        FocusInitial(dialog, *s);
    }
    MSG m;
    while (!s->ended) {
        if (!GetMessage(&m, nullptr, 0, 0)) {
            // Quitting ends the dialog; the request stays for the loop outside.
            PostQuitMessage(static_cast<int>(m.wParam));
            // Leaves s->ended false, which makes the result IDCANCEL below.
            break;
        }
        // Dialog keys are tried first. GetMessage takes messages for any window of the thread, so
        // the others are dispatched as usual.
        if (!IsDialogMessage(dialog, &m)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    const INT_PTR result = s->ended ? s->result : IDCANCEL;
    // Still set after a quit, or when EndDialog ran in WM_INITDIALOG before the owner was
    // disabled. Enabling comes before DestroyWindow so that the owner can be activated.
    if (s->disabledOwner) {
        EnableWindow(s->disabledOwner, TRUE);
        s->disabledOwner = nullptr;
    }
    DestroyWindow(dialog);
    if (ownerTop && IsWindow(ownerTop) && IsWindowVisible(ownerTop))
        SetActiveWindow(ownerTop);
    return result;
}

INT_PTR DialogBoxParam(HINSTANCE instance, const char* name, HWND owner, DLGPROC proc, LPARAM initParam) {
    // A missing resource gives a null template, which ends as -1.
    HRSRC found = FindResource(instance, name, RT_DIALOG);
    const auto* t =
        found ? static_cast<const DialogTemplate*>(LockResource(LoadResource(instance, found))) : nullptr;
    return DialogBoxIndirectParam(instance, t, owner, proc, initParam);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogState* s = FindDialogState(dialog);
    if (!s)
        return FALSE;
    // Nothing is destroyed here: the modal loop sees the flag after the current message and
    // destroys the dialog, so the calling procedure can still use its controls.
    s->ended = true;
    s->result = result;
    // The owner first, so that the activation goes back to it when the dialog hides.
    if (s->disabledOwner) {
        EnableWindow(s->disabledOwner, TRUE);
        s->disabledOwner = nullptr;
    }
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

// The dialog procedure sees each message first, and the switch below handles what it declines.
// WM_NCCREATE is kept from it, and WM_NCDESTROY is always finished here.
LRESULT DefDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        const auto* creation = static_cast<const Creation*>(cs->lpCreateParams);
        SetWindowLongPtr(hwnd, kDialogStateSlot,
                         reinterpret_cast<LONG_PTR>(creation ? creation->state : nullptr));
        return TRUE;
    }
    DialogState* s = reinterpret_cast<DialogState*>(GetWindowLongPtr(hwnd, kDialogStateSlot));
    // Messages sent before WM_NCCREATE or after WM_NCDESTROY find no state.
    if (!s)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    if (msg == WM_NCDESTROY) {
        // The procedure is told while the state still exists. The slot is then cleared before the
        // delete, so a later message can't reach freed memory.
        if (s->proc)
            s->proc(hwnd, msg, wParam, lParam);
        SetWindowLongPtr(hwnd, kDialogStateSlot, 0);
        DeleteObject(s->font);
        delete s;
        return 0;
    }
    if (s->proc) {
        // Clears the answer of the previous message. A message sent back to this dialog clears it
        // as well, so a procedure should set DWLP_MSGRESULT last.
        SetWindowLongPtr(hwnd, DWLP_MSGRESULT, 0);
        if (const INT_PTR handled = s->proc(hwnd, msg, wParam, lParam))
            // These few give their answer as the procedure's result, as dialog procedures expect.
            return msg == WM_INITDIALOG || msg == WM_QUERYDRAGICON ? handled
                                                                   : GetWindowLongPtr(hwnd, DWLP_MSGRESULT);
    }
    switch (msg) {
    case WM_PAINT:
        PaintFrame(hwnd, *s);
        return 0;
    case WM_ERASEBKGND:
        // PaintFrame fills the whole client area, so erasing first would only flicker.
        return 1;
    case WM_ICONERASEBKGND: {
        // Under an icon painted while minimised: the dialog's face.
        RECT rc;
        GetClientRect(hwnd, &rc);
        FillSolid(reinterpret_cast<HDC>(wParam), rc, kFaceColour);
        return 1;
    }
    case WM_CLOSE:
        // Closing acts like pressing Cancel, even without such a button, when lParam is null.
        // Ending the dialog is left to the procedure.
        SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDCANCEL)));
        return 0;
    case DM_GETDEFID:
        return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(s->defId), DC_HASDEFID));
    case DM_SETDEFID:
        SetDefaultButton(hwnd, *s, static_cast<int>(wParam));
        return TRUE;
    case WM_NEXTDLGCTL: {
        // A nonzero low word of lParam means wParam is the control itself; otherwise wParam
        // chooses the previous (nonzero) or next tab stop.
        HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                     : GetNextDlgTabItem(hwnd, GetFocus(), wParam ? TRUE : FALSE);
        if (target) {
            SetFocus(target);
            if (SendMessage(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
                SendMessage(target, EM_SETSEL, 0, -1);
        }
        return 0;
    }
    case WM_ACTIVATE:
        // Remembers the focused control on deactivation and gives it the focus back on activation,
        // unless it was destroyed meanwhile.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(hwnd, focus))
                s->lastFocus = focus;
        } else if (s->lastFocus && IsWindow(s->lastFocus)) {
            SetFocus(s->lastFocus);
        }
        // The caption's colour depends on the activation.
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_SETFOCUS:
        // The dialog itself passes the focus on to its first control.
        if (HWND first = s->lastFocus && IsWindow(s->lastFocus) ? s->lastFocus
                                                                : GetNextDlgTabItem(hwnd, nullptr, FALSE))
            SetFocus(first);
        return 0;
    case WM_LBUTTONDOWN:
        // Dragging the caption moves the dialog.
        if (s->framed && GET_Y_LPARAM(lParam) < kDialogCaption) {
            s->dragging = true;
            // The grip point is in client coordinates, which move with the window, so it stays
            // fixed during the drag.
            s->dragFrom = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            SetCapture(hwnd);
        }
        return 0;
    case WM_MOUSEMOVE:
        if (s->dragging) {
            RECT rc;
            GetWindowRect(hwnd, &rc);
            // Moves by the pointer's distance from the grip point: left 100, grip 20 and pointer
            // 25 give 105, and the pointer is over 20 again.
            SetWindowPos(hwnd, nullptr, rc.left + GET_X_LPARAM(lParam) - s->dragFrom.x,
                         rc.top + GET_Y_LPARAM(lParam) - s->dragFrom.y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (s->dragging) {
            // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back here. When the
            // capture was lost to another window, there is nothing to release.
            s->dragging = false;
            if (msg == WM_LBUTTONUP)
                ReleaseCapture();
        }
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// Converts each edge in place with the dialog's own base units. The frame offset s->origin is not
// added.
BOOL MapDialogRect(HWND dialog, RECT* rect) {
    DialogState* s = FindDialogState(dialog);
    if (!s || !rect)
        return FALSE;
    *rect =
        RECT{plat::MulDiv(rect->left, s->baseUnits.cx, 4), plat::MulDiv(rect->top, s->baseUnits.cy, 8),
             plat::MulDiv(rect->right, s->baseUnits.cx, 4), plat::MulDiv(rect->bottom, s->baseUnits.cy, 8)};
    return TRUE;
}

LONG GetDialogBaseUnits() {
    // Measured once from the interface font, so it can differ from the units of a dialog with its
    // own font. Width is in the low word, height in the high word.
    static const SIZE units = BaseUnitsOf(UiFont());
    return static_cast<LONG>(MAKELONG(static_cast<WORD>(units.cx), static_cast<WORD>(units.cy)));
}

int GetDlgCtrlID(HWND control) {
    return static_cast<int>(static_cast<short>(GetWindowLongPtr(control, GWLP_ID)));
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND control = GetDlgItem(dialog, id);
    // A missing control gives 0, which looks the same as a control answering 0.
    return control ? SendMessage(control, msg, wParam, lParam) : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, const char* text) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SetWindowText(control, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, char* buffer, int size) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) {
        // Leaves an empty string when the control is missing, so the caller can read the buffer
        // either way.
        if (buffer && size > 0)
            buffer[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowText(control, buffer, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    // The same 32 bits print in two ways: 0xFFFFFFFF is "-1" when signed and "4294967295" when
    // not.
    const std::string text =
        isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(static_cast<unsigned>(value));
    return SetDlgItemText(dialog, id, text.c_str());
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    // Set first, so each early return reports failure; without `translated`, a failure looks like
    // the number 0.
    if (translated)
        *translated = FALSE;
    char buffer[64];
    if (!GetDlgItemText(dialog, id, buffer, sizeof buffer))
        return 0;
    const char* p = buffer;
    while (*p == ' ')
        ++p;
    // strtoll would accept the sign, so an unsigned read rejects it here, even for "-0".
    if (!isSigned && *p == '-')
        return 0;
    char* end = nullptr;
    errno = 0;
    // Parsed as 64-bit so that both 32-bit ranges fit and can be checked below.
    const long long v = std::strtoll(p, &end, 10);
    while (end && *end == ' ')
        ++end;
    // Rejects text without digits, anything but spaces after the number, and values beyond 64
    // bits: "12 " passes, "12a" doesn't.
    if (end == p || (end && *end) || errno == ERANGE)
        return 0;
    if (isSigned ? (v < INT32_MIN || v > INT32_MAX) : (v > static_cast<long long>(UINT32_MAX)))
        return 0;
    if (translated)
        *translated = TRUE;
    // A negative value returns as its 32-bit pattern, so the caller casts to int: -5 comes back as
    // 4294967291.
    return static_cast<UINT>(v);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND control = GetDlgItem(dialog, id);
    if (!control)
        return FALSE;
    SendMessage(control, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    // A missing control reads as BST_UNCHECKED.
    return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    // Clears each other id in the range, so the ids of a group must be consecutive. Gaps are
    // skipped, and a checkId outside the range leaves all unchecked.
    for (int id = firstId; id <= lastId; ++id)
        SendDlgItemMessage(dialog, id, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}
