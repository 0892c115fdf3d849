/*
 * Creates the output windows and turns their messages into actions. Proc finds the object behind a
 * window handle in its user data, offers the message to the main window's shortcuts and then calls
 * the virtual Handle, whose overrides end in the default procedure unless they consume the
 * message. In the preview view a button press picks a frequency handle, mouse moves turn the
 * pointer's height into a limit written to CurrentPreset, and the release ends the drag.
 */
#include "shell/render_windows.h"

#include <algorithm>
#include <cmath>

#include "engine/osd/osd_codes.h"
#include "engine/osd/osd_globals.h"
#include "platform/win/windows.h"
#include "presets/record/preset_record.h"
#include "shell/main_window.h"
#include "shell/shell_globals.h"

CRenderSurface* RenderSurfaceWindow = nullptr;
CRenderFullScreen* RenderFullScreenWindow = nullptr;
CRenderSurfaceSecond* RenderSurfaceSecondWindow = nullptr;

namespace {

// Right and bottom are outside: with left 10 and right 20, x from 10 to 19 hits, and a box of zero
// size is never hit.
bool InRect(const HandleBox& r, int x, int y) {
    return x >= r.left.load(std::memory_order_relaxed) && x < r.right.load(std::memory_order_relaxed) &&
           y >= r.top.load(std::memory_order_relaxed) && y < r.bottom.load(std::memory_order_relaxed);
}

void WriteLive(float& field, float value) {
    std::atomic_ref<float>(field).store(value, std::memory_order_relaxed);
}

} // namespace

CRenderWindowBase::~CRenderWindowBase() {
    if (hwnd_ && IsWindow(hwnd_)) {
        // Messages sent during DestroyWindow would otherwise reach Handle on an object already
        // being torn down; with the user data cleared, Proc gives them to the default procedure.
        SetWindowLongPtr(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

int CRenderWindowBase::Create(const char* name, DWORD style, const RECT& rect, HWND parent, int id) {
    WNDCLASS wc;
    if (!GetClassInfo(nullptr, className_, &wc)) {
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &CRenderWindowBase::Proc;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = className_;
        if (!RegisterClass(&wc)) {
            return 0;
        }
    }
    hwnd_ = CreateWindowEx(0, className_, name, style, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, parent,
                           reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, this);
    return hwnd_ ? 1 : 0;
}

LRESULT CRenderWindowBase::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* created =
            static_cast<CRenderWindowBase*>(reinterpret_cast<const CREATESTRUCT*>(lParam)->lpCreateParams);
        // CreateWindowEx has not returned yet when WM_CREATE arrives, so hwnd_ must be set here
        // for Handle to use it.
        created->hwnd_ = hwnd;
        SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* self = reinterpret_cast<CRenderWindowBase*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (!self) {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    if (MainWindow && MainWindow->DispatchShortcutKey(message, wParam, lParam) == 0) {
        return 0;
    }
    return self->Handle(message, wParam, lParam);
}

LRESULT CRenderWindowBase::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd_, message, wParam, lParam);
}

void CRenderWindowBase::HideOnMove() {
    // ShowCursor counts its calls, so only the first move may hide the pointer; hiding on every
    // move would need as many shows before it came back.
    if (hideOnMove_ == 1) {
        SetFocus(hwnd_);
        ShowCursor(FALSE);
        hideOnMove_ = 0;
    } else {
        TRACKMOUSEEVENT track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = hwnd_;
        TrackMouseEvent(&track);
    }
}

void CRenderWindowBase::ShowOnLeave() {
    ShowCursor(TRUE);
    hideOnMove_ = 1;
}

LRESULT CRenderFullScreen::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MOUSEMOVE) {
        // Swallowed here, a move neither takes the focus nor hides the pointer.
        if (TrackingEnabled != 1) {
            return 0;
        }
        HideOnMove();
    } else if (message == WM_MOUSELEAVE) {
        ShowOnLeave();
    }
    return CRenderWindowBase::Handle(message, wParam, lParam);
}

LRESULT CRenderSurfaceSecond::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) {
        return 0;
    }
    if (message == WM_MOUSEMOVE) {
        HideOnMove();
    } else if (message == WM_MOUSELEAVE) {
        ShowOnLeave();
    }
    return CRenderWindowBase::Handle(message, wParam, lParam);
}

float CRenderSurface::FrequencyAt(float y, float viewHeight) {
    if (viewHeight <= 0.0f) {
        return 22050.0f;
    }
    // h runs from 1 at the top to -1 at the bottom, so the exponent runs from 0 to 1. Halfway
    // down, y = 100 of 200, h is 0 and the result is the square root of 22050 * 40, about 939 Hz.
    // The min keeps a pointer above the view at 22050.
    const float h = std::min(1.0f, 1.0f - 2.0f * y / viewHeight);
    return 22050.0f * std::pow(40.0f / 22050.0f, (1.0f - h) / 2.0f);
}

float CRenderSurface::ViewHeight() const {
    RECT r{};
    GetClientRect(hwnd_, &r);
    return static_cast<float>(r.bottom - r.top);
}

// Upper limit for the minimum: the frequency one pixel below the upper handle. If that handle's
// bottom is 99 in a view 200 high, the minimum can't be dragged above about 939 Hz.
// GetMinFrequency mirrors this one pixel above the lower handle, so neither handle is dragged past
// the other.
float CRenderSurface::GetMaxFrequency() const {
    return FrequencyAt(static_cast<float>(MaxHandleRect.bottom.load(std::memory_order_relaxed) + 1),
                       ViewHeight());
}

float CRenderSurface::GetMinFrequency() const {
    return FrequencyAt(static_cast<float>(MinHandleRect.top.load(std::memory_order_relaxed) - 1),
                       ViewHeight());
}

void CRenderSurface::OnMouseMove(int x, int y) {
    if (FrequencyHandlesFlag.load(std::memory_order_relaxed) != 1) {
        return;
    }
    const auto hover = [this](int handle) {
        Hovered = handle;
        if (TipShown && TipHandle != handle) {
            ShowFrequencyTip(0);
            // Set again so that the show below works on this handle, whatever the hide left in
            // Hovered.
            Hovered = handle;
            ShowFrequencyTip(1);
        } else if (!TipShown) {
            // Setting a timer that already runs restarts it, so the tip waits until the pointer
            // has rested for a second.
            SetTimer(hwnd_, 0, 1000, nullptr);
        }
    };
    if (InRect(MaxHandleRect, x, y) && !DraggingMax) {
        hover(0);
        return;
    }
    if (InRect(MinHandleRect, x, y) && !DraggingMin) {
        hover(1);
        return;
    }
    // Reached off both handles or over the one being dragged, so no tip stays up during a drag.
    ShowFrequencyTip(0);
    const float height = ViewHeight();
    if (DraggingMax) {
        SetOsdCode(kOsdResponseMax);
        if (!(CurrentPreset.fRespFreqMin > CurrentPreset.fRespFreqMax)) {
            const float f = FrequencyAt(static_cast<float>(y), height);
            WriteLive(CurrentPreset.fRespFreqMax, std::max(f, GetMinFrequency()));
        }
    }
    if (DraggingMin) {
        SetOsdCode(kOsdResponseMin);
        if (!(CurrentPreset.fRespFreqMin > CurrentPreset.fRespFreqMax)) {
            // With the mouse captured the pointer can go below the view, where FrequencyAt falls
            // under 40.
            const float f = std::max(40.0f, FrequencyAt(static_cast<float>(std::max(0, y)), height));
            WriteLive(CurrentPreset.fRespFreqMin, std::min(f, GetMaxFrequency()));
        }
    }
}

LRESULT CRenderSurface::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    // The cast to short keeps the sign: during a capture, positions left of or above the view are
    // negative.
    const int x = static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam)));
    const int y = static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)));
    switch (message) {
    case WM_CREATE:
        return OnCreate();
    case WM_MOUSEMOVE:
        OnMouseMove(x, y);
        break;
    case WM_TIMER:
        ShowFrequencyTip(Hovered >= 0 ? 1 : 0);
        KillTimer(hwnd_, 0);
        return 0;
    case WM_LBUTTONDOWN:
        if (GetCapture() != hwnd_) {
            SetCapture(hwnd_);
        }
        if (InRect(MaxHandleRect, x, y)) {
            DraggingMax = 1;
        } else if (InRect(MinHandleRect, x, y)) {
            DraggingMin = 1;
        }
        // A press anywhere in the player closes the preference panel's choice pop-ups.
        if (MainWindow) {
            MainWindow->Panels().ClosePreferPopups();
        }
        break;
    case WM_LBUTTONUP:
        DraggingMax = 0;
        DraggingMin = 0;
        SetOsdCode(kOsdNone);
        if (GetCapture() == hwnd_) {
            ReleaseCapture();
        }
        break;
    default:
        break;
    }
    return CRenderWindowBase::Handle(message, wParam, lParam);
}
