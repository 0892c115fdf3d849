/*
 * Pops up a small text box below the pointer some time after the pointer enters a registered
 * window. The owner passes its mouse messages to RelayEvent, which starts a timer; the timer
 * message reaches Proc, and Show then sizes the box through Layout and paints it. Three handles
 * carry the state: pending_ waits for its timer, shown_ has its tip up, and spent_ has had its tip
 * and gets no other until the pointer leaves it. Until Create has made the window, relayed
 * messages do nothing.
 */
#include "shell/tool_tip_ctrl.h"

#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/win/windows.h"

namespace {

constexpr const char* kTipClass = "KalevoToolTip";
constexpr UINT_PTR kTimerShow = 1;
constexpr UINT_PTR kTimerPop = 2;
// The box sits this far below the pointer, so the pointer never covers its text.
constexpr int kBelowPointer = 20;
// Frame plus the space between the frame and the text.
constexpr int kPadX = 4;
constexpr int kPadY = 2;

// The wheel counts as a button here: turning it dismisses a tip just as a click does.
bool IsButtonMessage(UINT message) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
        return true;
    default:
        return false;
    }
}

} // namespace

CToolTipCtrl::~CToolTipCtrl() {
    if (hwnd_ && IsWindow(hwnd_)) {
        // Cut the link first: the messages DestroyWindow sends then go to DefWindowProc instead of
        // an object being destroyed.
        SetWindowLongPtr(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

BOOL CToolTipCtrl::Create(HWND owner, DWORD style) {
    WNDCLASS wc;
    if (!GetClassInfo(nullptr, kTipClass, &wc)) {
        wc.lpfnWndProc = &CToolTipCtrl::Proc;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = kTipClass;
        if (!RegisterClass(&wc)) {
            return FALSE;
        }
    }
    style_ = style;
    // WS_VISIBLE is masked out so that the box appears only through Show. The last argument hands
    // this object to Proc in WM_NCCREATE.
    hwnd_ = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kTipClass, "",
                           (style | WS_POPUP) & ~WS_VISIBLE, 0, 0, 0, 0, owner, nullptr, nullptr, this);
    return hwnd_ ? TRUE : FALSE;
}

LRESULT CToolTipCtrl::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<CToolTipCtrl*>(reinterpret_cast<const CREATESTRUCT*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<CToolTipCtrl*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    // Some messages arrive before WM_NCCREATE has stored the object, and others after the
    // destructor has cleared it.
    if (!self) {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    switch (message) {
    case WM_PAINT:
        self->Paint();
        return 0;
    case WM_ERASEBKGND:
        // Paint fills the whole client area, so erasing first would only add flicker.
        return 1;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
        // A tip never stays under the pointer.
        self->Hide();
        return 0;
    case WM_TIMER:
        // Windows timers repeat; killing this one makes it fire once.
        KillTimer(hwnd, static_cast<UINT_PTR>(wParam));
        if (wParam == kTimerShow) {
            self->Show(self->pending_);
        } else if (wParam == kTimerPop && self->shown_) {
            // Recorded before Hide, which clears shown_. Without it the next small move over the
            // same tool would bring the tip back.
            self->spent_ = self->shown_;
            self->Hide();
        }
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// A negative width keeps the text on one line; otherwise it is the width at which words wrap. A
// tip already up keeps its size until its next Layout.
int CToolTipCtrl::SetMaxTipWidth(int width) {
    const int previous = maxWidth_;
    maxWidth_ = width;
    return previous;
}

void CToolTipCtrl::SetTipBkColor(COLORREF colour) {
    background_ = colour;
    if (hwnd_) {
        InvalidateRect(hwnd_, nullptr, FALSE);
    }
}

void CToolTipCtrl::SetTipTextColor(COLORREF colour) {
    textColour_ = colour;
    if (hwnd_) {
        InvalidateRect(hwnd_, nullptr, FALSE);
    }
}

// Turning tips off also cancels one still waiting. Turning them on shows nothing until the next
// relayed move over a tool.
void CToolTipCtrl::Activate(BOOL active) {
    active_ = active != FALSE;
    if (!active_) {
        Hide();
    }
}

void CToolTipCtrl::SetDelayTime(DWORD which, int ms) {
    const int value = std::max(ms, 1);
    if (which == TTDT_INITIAL) {
        initialMs_ = value;
    } else if (which == TTDT_AUTOPOP) {
        autoPopMs_ = value;
    } else if (which == TTDT_RESHOW) {
        reshowMs_ = value;
    }
}

// The pointer returned leads into tools_, so it must not be kept across AddTool or DelTool.
CToolTipCtrl::Tool* CToolTipCtrl::Find(HWND window) {
    if (!window) {
        return nullptr;
    }
    const auto it =
        std::find_if(tools_.begin(), tools_.end(), [window](const Tool& t) { return t.window == window; });
    return it == tools_.end() ? nullptr : &*it;
}

BOOL CToolTipCtrl::AddTool(HWND tool, const char* text) {
    if (!tool || !IsWindow(tool)) {
        return FALSE;
    }
    // A window has one entry at most: adding it again replaces its text.
    if (Tool* existing = Find(tool)) {
        existing->text = text ? text : "";
        return TRUE;
    }
    // Windows that went away leave their entries behind; drop them as new ones come.
    std::erase_if(tools_, [](const Tool& t) { return !IsWindow(t.window); });
    tools_.push_back(Tool{tool, text ? text : ""});
    return TRUE;
}

void CToolTipCtrl::UpdateTipText(const char* text, HWND tool) {
    Tool* t = Find(tool);
    if (!t) {
        return;
    }
    t->text = text ? text : "";
    // Only a visible tip needs resizing; a pending one has its text looked up when its timer
    // fires.
    if (shown_ == tool) {
        Layout(t->text, pointer_);
        InvalidateRect(hwnd_, nullptr, FALSE);
    }
}

void CToolTipCtrl::DelTool(HWND tool) {
    if (shown_ == tool || pending_ == tool) {
        Hide();
    }
    std::erase_if(tools_, [tool](const Tool& t) { return t.window == tool; });
}

std::string CToolTipCtrl::GetText(HWND tool) const {
    const auto it =
        std::find_if(tools_.begin(), tools_.end(), [tool](const Tool& t) { return t.window == tool; });
    return it == tools_.end() ? std::string() : it->text;
}

void CToolTipCtrl::RelayEvent(const MSG* msg) {
    if (!msg || !hwnd_ || !active_) {
        return;
    }
    if (msg->message == WM_MOUSEMOVE) {
        // MSG::pt is in screen coordinates, as Layout needs. It is updated on moves that change
        // nothing else, so a tip opens where the pointer is by then.
        pointer_ = msg->pt;
        Tool* tool = Find(msg->hwnd);
        HWND target = tool ? tool->window : nullptr;
        // Moving to another tool, or to a window that is none, lets the spent tool show its tip
        // again.
        if (target != spent_) {
            spent_ = nullptr;
        }
        if (!target || target == spent_) {
            Hide();
            return;
        }
        // Moves within the same tool don't restart the timer, so the delay runs from entering it.
        if (target == shown_ || target == pending_) {
            return;
        }
        // Another tool while a tip is up: its tip follows quickly.
        const int delay = shown_ ? reshowMs_ : initialMs_;
        // Hide clears shown_ and pending_, so the delay is chosen before it and the new target set
        // after it.
        Hide();
        pending_ = target;
        SetTimer(hwnd_, kTimerShow, static_cast<UINT>(delay), nullptr);
        return;
    }
    if (msg->message == WM_MOUSELEAVE && Find(msg->hwnd)) {
        spent_ = nullptr;
        Hide();
        return;
    }
    if (IsButtonMessage(msg->message)) {
        Tool* tool = Find(msg->hwnd);
        // A press or wheel turn silences the tool until the pointer leaves it.
        spent_ = tool ? tool->window : nullptr;
        Hide();
    }
}

UINT CToolTipCtrl::TextFormat() const {
    UINT format = DT_LEFT | DT_NOPREFIX;
    format |= maxWidth_ < 0 ? DT_SINGLELINE : DT_WORDBREAK;
    return format;
}

// Measures the text with the font and format Paint uses, then adds the padding on both sides: text
// 100 wide gives a box 108 wide.
void CToolTipCtrl::Layout(const std::string& text, POINT at) {
    HDC dc = GetDC(hwnd_);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    RECT r{0, 0, maxWidth_ < 0 ? 10000 : maxWidth_, 0};
    DrawText(dc, text.c_str(), -1, &r, TextFormat() | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    const int width = r.right - r.left + 2 * kPadX;
    const int height = r.bottom - r.top + 2 * kPadY;
    int x = at.x;
    int y = at.y + kBelowPointer;
    // Inside the screen: to the left of a right edge, above the pointer at the bottom.
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    if (screenWidth > 0 && x + width > screenWidth) {
        // On a screen 1920 wide, a box of 108 at x 1900 moves to 1812.
        x = std::max(0, screenWidth - width);
    }
    if (screenHeight > 0 && y + height > screenHeight) {
        // With a screen height of 1080, the pointer at 1070 and a box 20 high, the top would be
        // 1090; it becomes 1050 instead.
        y = std::max(0, at.y - height);
    }
    SetWindowPos(hwnd_, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE);
}

void CToolTipCtrl::Show(HWND tool) {
    pending_ = nullptr;
    const Tool* t = Find(tool);
    // Checked again because the tool may have gone or lost its text during the delay.
    if (!t || !active_ || !IsWindow(tool) || t->text.empty()) {
        return;
    }
    Layout(t->text, pointer_);
    // Set before the window is painted, since Paint finds its text through shown_.
    shown_ = tool;
    SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(hwnd_, nullptr, FALSE);
    UpdateWindow(hwnd_);
    SetTimer(hwnd_, kTimerPop, static_cast<UINT>(autoPopMs_), nullptr);
}

// Drops both the waiting and the visible tip with their timers, but leaves spent_ to the callers.
void CToolTipCtrl::Hide() {
    pending_ = nullptr;
    shown_ = nullptr;
    if (!hwnd_) {
        return;
    }
    KillTimer(hwnd_, kTimerShow);
    KillTimer(hwnd_, kTimerPop);
    if (IsWindowVisible(hwnd_)) {
        ShowWindow(hwnd_, SW_HIDE);
    }
}

void CToolTipCtrl::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    RECT client;
    GetClientRect(hwnd_, &client);
    HBRUSH fill = CreateSolidBrush(background_);
    FillRect(dc, &client, fill);
    DeleteObject(fill);
    HBRUSH frame = CreateSolidBrush(RGB(0, 0, 0));
    FrameRect(dc, &client, frame);
    DeleteObject(frame);
    const Tool* t = Find(shown_);
    if (t) {
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, textColour_);
        // Takes off the padding Layout added, leaving the text the size it was measured at.
        RECT text{kPadX, kPadY, client.right - kPadX, client.bottom - kPadY};
        DrawText(dc, t->text.c_str(), -1, &text, TextFormat());
        SelectObject(dc, old);
    }
    EndPaint(hwnd_, &ps);
}
