// Buttons: push buttons (the default one framed darker), check boxes, radio buttons and group boxes.
#include "platform/win/dialog.h"
#include "platform/win/focus.h"
#include "platform/win/input.h"
#include "platform/win/internal/control_base.h"
#include "platform/win/internal/dialog_state.h"
#include "platform/win/internal/ui_draw.h"
#include "platform/win/paint.h"
#include "platform/win/window_pos.h"
#include "platform/win/window_tree.h"

namespace win {
namespace {

// The state of one button window, which ButtonProc obtains through ControlLifetime for each
// message. The button's type is not kept here but read from the window style.
struct Button {
    HFONT font = nullptr;
    WPARAM check = BST_UNCHECKED;
    // Drawn pressed. During a mouse press this follows whether the pointer is inside the button.
    bool pushed = false;
    bool focused = false;
    // A mouse press that began on this button is still going on, whether or not the pointer has
    // left it.
    bool tracking = false;
};

// Read afresh on each use because BM_SETSTYLE can change the type of a living button.
DWORD TypeOf(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)) & BS_TYPEMASK;
}

bool IsRadioType(DWORD type) {
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

bool IsCheckType(DWORD type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX;
}

// The buffer holds 511 bytes and the closing NUL, so a longer caption is cut when drawn.
std::string TextOf(HWND hwnd) {
    char text[512];
    GetWindowText(hwnd, text, sizeof text);
    return text;
}

// This name hides the global DrawText inside the namespace, so the call below needs its leading
// colons. DT_NOPREFIX draws an ampersand as it stands.
void DrawText(HDC dc, HWND hwnd, const Button& b, RECT rc, UINT format) {
    HGDIOBJ old = SelectObject(dc, ControlFont(b.font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, IsWindowEnabled(hwnd) ? kTextColour : kGreyText);
    const std::string text = TextOf(hwnd);
    ::DrawText(dc, text.c_str(), static_cast<int>(text.size()), &rc, format | DT_NOPREFIX);
    SelectObject(dc, old);
}

void Paint(HWND hwnd, Button& b) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    const DWORD type = TypeOf(hwnd);
    if (type == BS_GROUPBOX) {
        HGDIOBJ old = SelectObject(dc, ControlFont(b.font));
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        SelectObject(dc, old);
        // The top edge of the frame runs through the middle of the caption: a text height of 13
        // puts it at y = 6.
        const int mid = tm.tmHeight / 2;
        DrawEdge3D(dc, RECT{rc.left, rc.top + mid, rc.right, rc.bottom}, true);
        DrawEdge3D(dc, RECT{rc.left + 1, rc.top + mid + 1, rc.right, rc.bottom}, false);
        const std::string text = TextOf(hwnd);
        if (!text.empty()) {
            const SIZE size = MeasureLabel(text, 0);
            // Blanks the piece of the frame behind the caption. The inside of a group box is not
            // filled, so the controls within it are not painted over.
            FillSolid(dc, RECT{8, 0, 8 + size.cx + 4, tm.tmHeight}, kFaceColour);
            DrawText(dc, hwnd, b, RECT{10, 0, rc.right - 4, tm.tmHeight}, DT_LEFT | DT_TOP | DT_SINGLELINE);
        }
    } else if (IsCheckType(type) || IsRadioType(type)) {
        FillSolid(dc, rc, kFaceColour);
        const int box = 13;
        // Centres the mark: in a client area 20 high, top is (20 - 13) / 2 = 3 and the mark covers
        // rows 3 to 15.
        const int top = (rc.bottom - box) / 2;
        const RECT mark{0, top, box, top + box};
        if (IsRadioType(type)) {
            FillDisc(dc, mark, kShadow);
            FillDisc(dc, RECT{1, top + 1, box - 1, top + box - 1}, b.pushed ? kFaceColour : kWindowColour);
            if (b.check == BST_CHECKED)
                FillDisc(dc, RECT{4, top + 4, box - 4, top + box - 4}, kTextColour);
        } else {
            FillSolid(dc, mark, b.pushed ? kFaceColour : kWindowColour);
            FrameSolid(dc, mark, kDarkShadow);
            if (b.check == BST_CHECKED) {
                // A tick of short strokes.
                for (int i = 0; i < 3; ++i) {
                    // Each fill is one pixel wide and three high. Columns 3 to 5 step down from
                    // top + 6, columns 6 to 8 step up from top + 7, and columns 9 and 10 end the
                    // tick at top + 5 and top + 4.
                    FillSolid(dc, RECT{3 + i, top + 6 + i, 4 + i, top + 9 + i}, kTextColour);
                    FillSolid(dc, RECT{6 + i, top + 7 - i, 7 + i, top + 10 - i}, kTextColour);
                    FillSolid(dc, RECT{9 + i / 2, top + 4 - i / 2 + 1, 10 + i / 2, top + 7 - i / 2 + 1},
                              kTextColour);
                }
            }
        }
        RECT text{box + 4, 0, rc.right, rc.bottom};
        DrawText(dc, hwnd, b, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        if (b.focused)
            FrameSolid(dc, RECT{box + 2, 0, rc.right, rc.bottom}, kShadow);
    } else {
        FillSolid(dc, rc, b.pushed ? RGB(204, 228, 247) : RGB(225, 225, 225));
        const bool isDefault = type == BS_DEFPUSHBUTTON;
        // Focus and the default style share the outer frame colour; the second, inner frame is
        // what sets the default button apart.
        FrameSolid(dc, rc, isDefault || b.focused ? kHighlight : RGB(173, 173, 173));
        if (isDefault)
            FrameSolid(dc, RECT{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1}, kHighlight);
        DrawText(dc, hwnd, b, rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    EndPaint(hwnd, &ps);
}

// Repaints only on a real change, so mouse moves within the button and repeated key-downs cost no
// drawing.
void SetPushed(HWND hwnd, Button& b, bool pushed) {
    if (b.pushed != pushed) {
        b.pushed = pushed;
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

// A click: automatic buttons change their check first, then the parent hears BN_CLICKED.
void Click(HWND hwnd, Button& b) {
    const DWORD type = TypeOf(hwnd);
    if (type == BS_AUTOCHECKBOX) {
        SendMessage(hwnd, BM_SETCHECK, b.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
    } else if (type == BS_AUTORADIOBUTTON) {
        HWND dialog = OwningDialog(hwnd);
        SendMessage(hwnd, BM_SETCHECK, BST_CHECKED, 0);
        if (dialog) {
            // The walk goes round the group and ends when it comes back to hwnd. With radio
            // buttons A, B and C and a click on B, it clears C, then A, and stops at B.
            for (HWND other = GetNextDlgGroupItem(dialog, hwnd, FALSE); other && other != hwnd;
                 other = GetNextDlgGroupItem(dialog, other, FALSE)) {
                if (IsRadioType(TypeOf(other)))
                    SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
            }
        }
    }
    // This comes last, here and in the callers, so b is not touched after a BN_CLICKED handler
    // that may have destroyed the button.
    NotifyParent(hwnd, BN_CLICKED);
}

} // namespace

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Button* b = ControlLifetime<Button>(hwnd, msg);
    if (!b)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    const DWORD type = TypeOf(hwnd);
    switch (msg) {
    case WM_PAINT:
        Paint(hwnd, *b);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFONT:
        b->font = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(b->font);
    case WM_SETTEXT: {
        // The default procedure stores the new text first, so the repaint that follows draws it.
        const LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return r;
    }
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    // These codes let the dialog manager treat radio buttons as a group and tell the default push
    // button from the plain ones.
    case WM_GETDLGCODE:
        if (type == BS_GROUPBOX)
            return DLGC_STATIC;
        if (IsRadioType(type))
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (IsCheckType(type))
            return DLGC_BUTTON;
        return DLGC_BUTTON | (type == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case BM_GETCHECK:
        return static_cast<LRESULT>(b->check);
    case BM_SETCHECK:
        if (IsCheckType(type) || IsRadioType(type)) {
            // There is no third state: a value other than BST_CHECKED clears the check. Push
            // buttons and group boxes ignore the message.
            b->check = wParam == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case BM_GETSTATE:
        return static_cast<LRESULT>(b->check) | (b->pushed ? BST_PUSHED : 0) | (b->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
        SetPushed(hwnd, *b, wParam != 0);
        return 0;
    case BM_SETSTYLE: {
        const auto style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
        // Only the low 16 bits, which hold the button styles, are replaced; the window styles
        // above them stay. Style 0x50010000 with wParam 1 becomes 0x50010001.
        SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>((style & ~0xFFFFu) | (wParam & 0xFFFF)));
        if (lParam)
            InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    case BM_CLICK:
        if (IsWindowEnabled(hwnd))
            Click(hwnd, *b);
        return 0;
    case WM_NCHITTEST:
        // Lets the mouse reach the controls that a group box surrounds.
        return type == BS_GROUPBOX ? HTTRANSPARENT : HTCLIENT;
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click, and handling it as a press keeps
    // it from being lost.
    case WM_LBUTTONDBLCLK:
        if (type == BS_GROUPBOX)
            return 0;
        SetFocus(hwnd);
        SetCapture(hwnd);
        b->tracking = true;
        SetPushed(hwnd, *b, true);
        return 0;
    case WM_MOUSEMOVE:
        // The capture keeps moves coming from outside the button, so dragging out lifts it and
        // dragging back presses it again.
        if (b->tracking) {
            RECT rc;
            GetClientRect(hwnd, &rc);
            SetPushed(hwnd, *b, PtInRect(&rc, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
        }
        return 0;
    case WM_LBUTTONUP:
        if (b->tracking) {
            b->tracking = false;
            // The state has to be read before ReleaseCapture, which brings WM_CAPTURECHANGED and
            // clears pushed. Releasing outside the button therefore makes no click.
            const bool inside = b->pushed;
            SetPushed(hwnd, *b, false);
            ReleaseCapture();
            if (inside)
                Click(hwnd, *b);
        }
        return 0;
    // Losing the capture to another window cancels the press without a click.
    case WM_CAPTURECHANGED:
        b->tracking = false;
        SetPushed(hwnd, *b, false);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && type != BS_GROUPBOX)
            SetPushed(hwnd, *b, true);
        return 0;
    case WM_KEYUP:
        // The click comes on release, and only if the press is still standing.
        if (wParam == VK_SPACE && b->pushed) {
            SetPushed(hwnd, *b, false);
            Click(hwnd, *b);
        }
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        b->focused = msg == WM_SETFOCUS;
        // Drops a press held with the space bar, so that its later key-up does not click.
        if (!b->focused)
            SetPushed(hwnd, *b, false);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace win
