// The tip of the preview's response-frequency handles: which text it shows and where it stands.
#include "engine/osd/osd_globals.h"
#include "platform/win/windows.h"
#include "shell/render_windows.h"

namespace {

// The arrows are the up and down keys that move the handle.
constexpr const char* kMaxTipText = "Max Frequency Rate (Alt + R + \xe2\x86\x91\xe2\x86\x93)";
constexpr const char* kMinTipText = "Min Frequency Rate (Ctrl + R + \xe2\x86\x91\xe2\x86\x93)";
// The maximum tip stands this far above its handle, clear of the pointer that rests on it.
constexpr int kMaxTipLift = 40;

} // namespace

int CRenderSurface::OnCreate() {
    if (!Tip.Create(hwnd_)) {
        return 0; // the view works without its tip
    }
    Tip.SetWidth(108);
    Tip.backgroundColour = RGB(255, 255, 225);
    return 0;
}

void CRenderSurface::ShowFrequencyTip(int show) {
    if (show != 1 || (Hovered != 0 && Hovered != 1) || !Tip.m_hWnd) {
        Hovered = -1;
        TipHandle = -1;
        TipShown = 0;
        if (Tip.m_hWnd) {
            ShowWindow(Tip.m_hWnd, SW_HIDE);
        }
        return;
    }
    RECT window{};
    GetWindowRect(hwnd_, &window);
    const HandleBox& box = Hovered == 0 ? MaxHandleRect : MinHandleRect;
    const int x = window.left + box.left.load(std::memory_order_relaxed);
    const int y = Hovered == 0 ? window.top + box.top.load(std::memory_order_relaxed) - kMaxTipLift
                               : window.top + box.bottom.load(std::memory_order_relaxed);
    Tip.SetText(Hovered == 0 ? kMaxTipText : kMinTipText);
    Tip.Redraw();
    SetWindowPos(Tip.m_hWnd, HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    TipShown = 1;
    TipHandle = Hovered;
}
