// Message boxes: a topmost popup with the text, an icon and push buttons (child windows with the
// answer as their id), run in a modal loop with the owner disabled.
#include "platform/win/message_box.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/debug.h"
#include "platform/win/cursor.h"
#include "platform/win/focus.h"
#include "platform/win/input.h"
#include "platform/win/internal/ui_draw.h"
#include "platform/win/internal/unanswered_box.h"
#include "platform/win/internal/visual.h"
#include "platform/win/paint.h"
#include "platform/win/window_pos.h"
#include "platform/win/window_tree.h"

namespace {

// Builds a message box window from its type bits, runs it until an answer is chosen and returns
// that answer's id. MessageBox keeps the state in a Box on its own stack, lays out text and
// buttons, and pumps messages until the Box is marked done. A button click reaches BoxProc as a
// posted WM_COMMAND, and a key pressed on a button is passed up to it; both end in Finish, which
// sets the flag that the loop tests. The Box has to outlive the window, so the window is destroyed
// before MessageBox returns.
constexpr const char* kButtonClass = "#32770Button";
constexpr COLORREF kFace = RGB(240, 240, 240);
constexpr COLORREF kCaption = RGB(40, 70, 140);
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr int kCaptionHeight = 22;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kMargin = 12;
constexpr int kIconSize = 32;

// Lives on the stack of MessageBox; the box window holds a bare pointer to it in GWLP_USERDATA.
// The order of answers is the order of the buttons from left to right.
struct Box {
    std::string text;
    std::string caption;
    UINT type = 0;
    std::vector<int> answers;
    int result = 0;
    bool done = false;
    RECT textRect{};
};

// Null until WM_NCCREATE has stored the pointer, so the handling of earlier messages must not use
// the result.
Box* BoxOf(HWND hwnd) {
    return reinterpret_cast<Box*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
}

const char* Label(int id) {
    switch (id) {
    case IDOK:
        return "OK";
    case IDCANCEL:
        return "Cancel";
    case IDYES:
        return "Yes";
    case IDNO:
        return "No";
    default:
        return "";
    }
}

// The low four bits choose the buttons. A value without a case here, MB_OK included, gives a lone
// OK button, so the list is never empty and index 0 can be used without a check.
std::vector<int> Answers(UINT type) {
    switch (type & 0xF) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    default:
        return {IDOK};
    }
}

void Finish(Box* box, int result) {
    // The first answer wins: a second click or key that arrives before the loop ends changes
    // nothing.
    if (box && !box->done) {
        box->result = result;
        box->done = true;
    }
}

// What Escape (or closing the box) answers; 0 when the box cannot be dismissed that way.
int DismissAnswer(const Box& box) {
    // A Cancel button takes precedence, then a lone OK. Of the sets from Answers only Yes/No gives
    // 0, so there Escape and WM_CLOSE do nothing and the user has to choose.
    if (std::find(box.answers.begin(), box.answers.end(), IDCANCEL) != box.answers.end())
        return IDCANCEL;
    return box.answers.size() == 1 ? IDOK : 0;
}

void DrawIcon(HDC dc, RECT rc, UINT type) {
    switch (type & 0xF0) {
    case MB_ICONERROR: {
        win::FillDisc(dc, rc, RGB(200, 30, 30));
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
        HGDIOBJ old = SelectObject(dc, pen);
        // Three one-pixel strokes, each one pixel further right, make up each arm of the cross. In
        // a 32-pixel square at 0, 0 the first pair runs from 10, 10 towards 23, 23 and from 21, 10
        // towards 8, 23; LineTo leaves out its end point.
        for (int d = 0; d < 3; ++d) {
            MoveToEx(dc, rc.left + 10 + d, rc.top + 10, nullptr);
            LineTo(dc, rc.right - 9 + d, rc.bottom - 9);
            MoveToEx(dc, rc.right - 11 + d, rc.top + 10, nullptr);
            LineTo(dc, rc.left + 8 + d, rc.bottom - 9);
        }
        SelectObject(dc, old);
        DeleteObject(pen);
        break;
    }
    case MB_ICONQUESTION:
        win::FillDisc(dc, rc, RGB(40, 90, 200));
        win::DrawLabel(dc, "?", rc, RGB(255, 255, 255), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        break;
    case MB_ICONWARNING:
        win::FillDisc(dc, rc, RGB(240, 190, 20));
        win::DrawLabel(dc, "!", rc, kText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        break;
    case MB_ICONINFORMATION:
        win::FillDisc(dc, rc, RGB(40, 90, 200));
        win::DrawLabel(dc, "i", rc, RGB(255, 255, 255), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        break;
    default:
        break;
    }
}

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        win::FillSolid(dc, rc, RGB(225, 225, 225));
        // MessageBox stores 1 here for the default button, which gets the blue frame.
        win::FrameSolid(dc, rc, GetWindowLongPtr(hwnd, GWLP_USERDATA) ? RGB(0, 90, 200) : RGB(110, 110, 110));
        char label[16];
        GetWindowText(hwnd, label, sizeof label);
        win::DrawLabel(dc, label, rc, kText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
        // With the capture held, the release comes to this button even when the pointer has left
        // it.
        SetCapture(hwnd);
        return 0;
    case WM_LBUTTONUP: {
        // Read before ReleaseCapture clears it. A click counts only when this button still holds
        // the capture from the press and the release is inside it, so dragging off cancels.
        const bool mine = GetCapture() == hwnd;
        ReleaseCapture();
        RECT rc;
        GetClientRect(hwnd, &rc);
        if (mine && PtInRect(&rc, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}))
            PostMessage(GetParent(hwnd), WM_COMMAND, static_cast<WPARAM>(GetWindowLongPtr(hwnd, GWLP_ID)),
                        reinterpret_cast<LPARAM>(hwnd));
        return 0;
    }
    case WM_KEYDOWN:
        // The box answers keys whichever of its windows has the focus.
        return SendMessage(GetParent(hwnd), msg, wParam, lParam);
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

LRESULT BoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Box* box = BoxOf(hwnd);
    switch (msg) {
    case WM_NCCREATE:
        SetWindowLongPtr(hwnd, GWLP_USERDATA,
                         reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams));
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        win::FillSolid(dc, rc, kFace);
        win::FillSolid(dc, RECT{0, 0, rc.right, kCaptionHeight}, kCaption);
        win::DrawLabel(dc, box->caption, RECT{8, 0, rc.right - 8, kCaptionHeight}, RGB(255, 255, 255),
                       DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        win::FrameSolid(dc, rc, RGB(90, 90, 90));
        if (box->type & 0xF0)
            DrawIcon(dc,
                     RECT{kMargin, kCaptionHeight + kMargin, kMargin + kIconSize,
                          kCaptionHeight + kMargin + kIconSize},
                     box->type);
        win::DrawLabel(dc, box->text, box->textRect, kText, DT_LEFT | DT_WORDBREAK);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_COMMAND:
        Finish(box, LOWORD(wParam));
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN) {
            // Must pick the same index as the button marked as default in MessageBox. With
            // MB_DEFBUTTON2 and Yes/No that is index 1, No; with a single button the flag is
            // ignored.
            Finish(box, box->answers[(box->type & MB_DEFBUTTON2) && box->answers.size() > 1 ? 1 : 0]);
        } else if (wParam == VK_ESCAPE) {
            if (int a = DismissAnswer(*box))
                Finish(box, a);
        } else if ((box->type & 0xF) == MB_YESNO || (box->type & 0xF) == MB_YESNOCANCEL) {
            if (wParam == 'Y')
                Finish(box, IDYES);
            else if (wParam == 'N')
                Finish(box, IDNO);
        }
        return 0;
    case WM_CLOSE:
        if (int a = DismissAnswer(*box))
            Finish(box, a);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

void RegisterClasses() {
    WNDCLASS wc;
    // Both classes are registered together, so finding the first stands for both.
    if (!GetClassInfo(nullptr, kMessageBoxClass, &wc)) {
        wc = WNDCLASS{};
        wc.lpfnWndProc = BoxProc;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = kMessageBoxClass;
        RegisterClass(&wc);
        wc.lpfnWndProc = ButtonProc;
        wc.lpszClassName = kButtonClass;
        RegisterClass(&wc);
    }
}

} // namespace

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    plat::DebugOut("win: message box: [%s] %s\n", caption ? caption : "Error", text ? text : "");
    win::EndIfUnanswered(caption ? caption : "Error", text);
    RegisterClasses();
    Box box;
    box.text = text ? text : "";
    box.caption = caption ? caption : "Error";
    box.type = type;
    box.answers = Answers(type);

    const int iconSpace = (type & 0xF0) ? kIconSize + kMargin : 0;
    const SIZE textSize = win::MeasureLabel(box.text, 400);
    // Each button takes 83 pixels with its gap, and the last gap is dropped: two buttons need 2 *
    // 83 - 8 = 158, and the box is then at least 158 + 24 + 2 = 184 wide.
    const int buttonsWidth = static_cast<int>(box.answers.size()) * (kButtonWidth + 8) - 8;
    const int width = std::max<int>(2 * kMargin + iconSpace + textSize.cx, buttonsWidth + 2 * kMargin) + 2;
    // The body is as tall as the larger of text and icon, and shorter text is centred beside the
    // icon: 16 pixels of text in a body of 32 start 8 lower, at 22 + 12 + 8 = 42.
    const int body = std::max<int>(textSize.cy, iconSpace ? kIconSize : 0);
    const int height = kCaptionHeight + kMargin + body + kMargin + kButtonHeight + kMargin;
    box.textRect =
        RECT{kMargin + iconSpace, kCaptionHeight + kMargin + std::max<int>(0, (body - textSize.cy) / 2),
             kMargin + iconSpace + textSize.cx + 1, kCaptionHeight + kMargin + body};

    // A box given no owner belongs to the window the user is working in when the box comes up, as
    // the boxes of an application framework do: it is disabled while the box runs, so its shortcuts
    // cannot act behind the box.
    if (!owner)
        owner = win::ThreadActiveWindow();
    HWND ownerTop = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (ownerTop && IsWindowVisible(ownerTop))
        GetWindowRect(ownerTop, &area);
    const int x = area.left + (area.right - area.left - width) / 2;
    const int y = area.top + (area.bottom - area.top - height) / 2;
    const DWORD exStyle = (!ownerTop || (type & (MB_TOPMOST | MB_SYSTEMMODAL))) ? WS_EX_TOPMOST : 0;
    HWND hwnd = CreateWindowEx(exStyle, kMessageBoxClass, box.caption.c_str(), WS_POPUP, x, y, width, height,
                               ownerTop, nullptr, nullptr, &box);
    if (!hwnd)
        return 0;
    int bx = (width - buttonsWidth) / 2;
    for (size_t i = 0; i < box.answers.size(); ++i, bx += kButtonWidth + 8) {
        const int id = box.answers[i];
        HWND b = CreateWindowEx(0, kButtonClass, Label(id), WS_CHILD | WS_VISIBLE, bx,
                                height - kMargin - kButtonHeight, kButtonWidth, kButtonHeight, hwnd,
                                reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
        const bool isDefault = i == ((type & MB_DEFBUTTON2) && box.answers.size() > 1 ? 1u : 0u);
        SetWindowLongPtr(b, GWLP_USERDATA, isDefault ? 1 : 0);
    }

    // An owner that was already disabled, say by an outer modal window, must stay so afterwards;
    // only what is disabled here is enabled again.
    const bool disableOwner = ownerTop && IsWindowEnabled(ownerTop);
    if (disableOwner)
        EnableWindow(ownerTop, FALSE);
    win::MarkModal(hwnd);
    ShowWindow(hwnd, SW_SHOW);
    SetFocus(hwnd);

    MSG m;
    while (!box.done) {
        if (!GetMessage(&m, nullptr, 0, 0)) {
            // Quitting ends the box; the request stays for the loop outside.
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    // Enabled before the box is destroyed, because a disabled window cannot become active when the
    // box goes away.
    if (disableOwner)
        EnableWindow(ownerTop, TRUE);
    DestroyWindow(hwnd);
    return box.done ? box.result : 0;
}
