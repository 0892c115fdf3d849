#include "shell/start_page_view.h"

#include <algorithm>
#include <cstdint>

#include "platform/base/clock.h"
#include "platform/base/debug.h"
#include "platform/gdi/gdi.h"
#include "platform/net/http_request.h"
#include "platform/win/windows.h"
#include "shell/start_page.h"

namespace {

constexpr std::size_t kMaxPageBytes = 1u << 20;
// One page with all its images is fetched within this time: a slow host cannot hold the window's
// thread once per image.
constexpr long kFetchMs = 5000;
// An arrow key's step; the wheel moves two of them a notch, a page key the view less one of them.
constexpr int kLineStep = 40;
constexpr int kWheelLines = 2;
constexpr COLORREF kPageWhite = 0x00FFFFFF;
constexpr COLORREF kTrackColour = 0x00E8E8E8;
constexpr COLORREF kThumbColour = 0x00A0A0A0;

// A bar's thumb along a track of `track` pixels, for `visible` of `page` pixels scrolled by `scroll`.
struct Thumb {
    int start = 0;
    int length = 0;
};
Thumb ThumbOf(int track, int visible, int page, int scroll) {
    Thumb thumb;
    if (page <= visible || track <= 0) {
        thumb.length = track;
        return thumb;
    }
    thumb.length = std::clamp(static_cast<int>(static_cast<std::int64_t>(track) * visible / page),
                              std::min(track, 2 * kStartPageScrollBar), track);
    thumb.start = static_cast<int>(static_cast<std::int64_t>(track - thumb.length) * scroll /
                                   std::max(1, page - visible));
    return thumb;
}

} // namespace

CStartPageView::CStartPageView(std::string host, HWND closeTarget)
    : host_(std::move(host)), closeTarget_(closeTarget), canvas_(std::make_unique<YImage>()) {}

CStartPageView::~CStartPageView() {
    if (hwnd_ && IsWindow(hwnd_)) {
        SetWindowLongPtr(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

bool CStartPageView::Create(HWND parent, const RECT& rect) {
    WNDCLASS wc;
    if (!GetClassInfo(nullptr, "CMyVw", &wc)) {
        wc.lpfnWndProc = &CStartPageView::Proc;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = "CMyVw";
        if (!RegisterClass(&wc)) {
            return false;
        }
    }
    width_ = std::max(1, static_cast<int>(rect.right - rect.left));
    height_ = std::max(1, static_cast<int>(rect.bottom - rect.top));
    if (!canvas_->Create(width_, height_, 32)) {
        return false;
    }
    canvas_->Fill(kPageWhite);
    hwnd_ = CreateWindowEx(0, "CMyVw", "StartPage", WS_CHILD, rect.left, rect.top, width_, height_, parent,
                           reinterpret_cast<HMENU>(static_cast<std::intptr_t>(0xE900)), nullptr, this);
    return hwnd_ != nullptr;
}

std::unique_ptr<StartPageTrial> CStartPageView::TakeTrial() {
    std::unique_ptr<StartPageTrial> trial = std::move(spare_);
    if (!trial || !trial->Ready(StartPageTrialProgram(), width_, height_)) {
        trial = std::make_unique<StartPageTrial>(width_, height_, host_);
    }
    return trial;
}

bool CStartPageView::Begin(const std::string& address) {
    opening_ = {};
    if (StartPageAsksToQuit(host_, address)) {
        PostMessage(closeTarget_, WM_CLOSE, 0, 0);
    }
    if (!StartPageMayOpen(host_, address)) {
        plat::DebugOut("start page: %s is not on the start page's host\n", address.c_str());
        return false;
    }
    // The trial starts up while the page is fetched.
    std::unique_ptr<StartPageTrial> trial = TakeTrial();
    const std::uint64_t deadline = plat::TickCount64() + kFetchMs;
    plat::net::HttpReply reply = plat::net::Get(address, kMaxPageBytes, kFetchMs);
    if (!reply.sent || reply.status != 200) {
        if (!reply.sent) {
            plat::DebugOut("start page: %s could not be fetched: no answer\n", address.c_str());
        } else {
            plat::DebugOut("start page: %s could not be fetched: HTTP status %ld\n", address.c_str(),
                           reply.status);
        }
        spare_ = std::move(trial);
        return false;
    }
    const std::uint64_t now = plat::TickCount64();
    trial->Give({std::move(reply.body), address, now < deadline ? static_cast<long>(deadline - now) : 0L});
    opening_ = {address, std::move(trial)};
    return true;
}

bool CStartPageView::Navigate(const std::string& address) {
    return Begin(address) && Finish();
}

bool CStartPageView::Finish() {
    if (!opening_.trial) {
        return false;
    }
    Opening opening = std::move(opening_);
    opening_ = {};
    StartPageTrialResult trial = opening.trial->Collect();
    opening.trial.reset();
    // The next page's trial starts now, while this one is read.
    if (!spare_) {
        spare_ = std::make_unique<StartPageTrial>(width_, height_, host_);
    }
    const std::string& address = opening.address;
    auto canvas = std::make_unique<YImage>();
    if (trial.accepted && !canvas->Create(trial.width, trial.height, 32)) {
        trial.accepted = false;
        trial.why = "drew a page the player had no room for";
    }
    if (!trial.accepted) {
        refusal_ = trial.why;
        plat::DebugOut("start page: %s refused: its trial %s\n", address.c_str(), trial.why.c_str());
        return false;
    }
    plat::DebugOut("start page: %s: its trial took %llu ms, %llu MB, a draw of %dx%d %llu ms\n",
                   address.c_str(), static_cast<unsigned long long>(trial.cpuUs / 1000),
                   static_cast<unsigned long long>(trial.peakBytes >> 20), trial.width, trial.height,
                   static_cast<unsigned long long>(trial.drawUs / 1000));
    canvas->CopyPixels(0, 0, trial.canvas.data(), trial.width * 4, trial.width, trial.height, 32);
    canvas_ = std::move(canvas);
    refusal_.clear();
    address_ = address;
    fonts_ = trial.fonts;
    pictures_ = trial.pictures;
    links_ = std::move(trial.links);
    scrollX_ = 0;
    scrollY_ = 0;
    dragging_ = {};
    if (hwnd_) {
        InvalidateRect(hwnd_, nullptr, FALSE);
    }
    return true;
}

StartPageBars CStartPageView::Bars() const {
    return StartPageBarsFor(width_, height_, canvas_->Width(), canvas_->Height());
}

int CStartPageView::VisibleWidth() const {
    return std::max(1, width_ - (Bars().vertical ? kStartPageScrollBar : 0));
}

int CStartPageView::VisibleHeight() const {
    return std::max(1, height_ - (Bars().horizontal ? kStartPageScrollBar : 0));
}

void CStartPageView::ScrollTo(int x, int y) {
    const int x2 = std::clamp(x, 0, std::max(0, canvas_->Width() - VisibleWidth()));
    const int y2 = std::clamp(y, 0, std::max(0, canvas_->Height() - VisibleHeight()));
    if (x2 != scrollX_ || y2 != scrollY_) {
        scrollX_ = x2;
        scrollY_ = y2;
        if (hwnd_) {
            InvalidateRect(hwnd_, nullptr, FALSE);
        }
    }
}

void CStartPageView::ScrollBy(int dx, int dy) {
    ScrollTo(scrollX_ + dx, scrollY_ + dy);
}

void CStartPageView::Click(int x, int y) {
    if (x < 0 || y < 0 || x >= VisibleWidth() || y >= VisibleHeight()) {
        return;
    }
    const std::string target = StartPageLinkAt(links_, x + scrollX_, y + scrollY_);
    if (!target.empty()) {
        // The navigation goes on after a close request, as the page asked for both.
        const std::uint64_t start = plat::TickCount64();
        if (Navigate(target)) {
            plat::DebugOut("start page: %s shown %llu ms after the click\n", target.c_str(),
                           static_cast<unsigned long long>(plat::TickCount64() - start));
        }
    }
}

bool CStartPageView::OnKey(UINT key) {
    const int page = std::max(kLineStep, VisibleHeight() - kLineStep);
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    // A chord is no scrolling key, but Ctrl+Home and Ctrl+End go to the page's ends as in a browser.
    if ((GetKeyState(VK_CONTROL) < 0 && key != VK_HOME && key != VK_END) || GetKeyState(VK_MENU) < 0) {
        return false;
    }
    switch (key) {
    case VK_UP:
        ScrollBy(0, -kLineStep);
        return true;
    case VK_DOWN:
        ScrollBy(0, kLineStep);
        return true;
    case VK_LEFT:
        ScrollBy(-kLineStep, 0);
        return true;
    case VK_RIGHT:
        ScrollBy(kLineStep, 0);
        return true;
    case VK_PRIOR:
        ScrollBy(0, -page);
        return true;
    case VK_NEXT:
        ScrollBy(0, page);
        return true;
    case VK_SPACE:
        ScrollBy(0, shift ? -page : page);
        return true;
    case VK_HOME:
        ScrollTo(scrollX_, 0);
        return true;
    case VK_END:
        ScrollTo(scrollX_, canvas_->Height());
        return true;
    default:
        return false;
    }
}

bool CStartPageView::PressBar(int x, int y) {
    const StartPageBars bars = Bars();
    const bool onVertical = bars.vertical && x >= VisibleWidth() && y < VisibleHeight();
    const bool onHorizontal = bars.horizontal && y >= VisibleHeight() && x < VisibleWidth();
    if (!onVertical && !onHorizontal) {
        return bars.vertical && bars.horizontal && x >= VisibleWidth() && y >= VisibleHeight();
    }
    const int along = onVertical ? y : x;
    const int visible = onVertical ? VisibleHeight() : VisibleWidth();
    const int scroll = onVertical ? scrollY_ : scrollX_;
    const Thumb thumb = ThumbOf(visible, visible, onVertical ? canvas_->Height() : canvas_->Width(), scroll);
    const int step = along < thumb.start                   ? -std::max(kLineStep, visible - kLineStep)
                     : along >= thumb.start + thumb.length ? std::max(kLineStep, visible - kLineStep)
                                                           : 0;
    if (step != 0) {
        ScrollBy(onVertical ? 0 : step, onVertical ? step : 0);
        return true;
    }
    dragging_ = {onVertical, true, along - thumb.start};
    SetCapture(hwnd_);
    return true;
}

void CStartPageView::Drag(int x, int y) {
    const bool vertical = dragging_.vertical;
    const int visible = vertical ? VisibleHeight() : VisibleWidth();
    const int page = vertical ? canvas_->Height() : canvas_->Width();
    const Thumb thumb = ThumbOf(visible, visible, page, 0);
    const int free = visible - thumb.length;
    if (free <= 0) {
        return;
    }
    const int start = (vertical ? y : x) - dragging_.grip;
    const int scroll = static_cast<int>(static_cast<std::int64_t>(start) * (page - visible) / free);
    ScrollTo(vertical ? scrollX_ : scroll, vertical ? scroll : scrollY_);
}

void CStartPageView::Paint(HDC dc) {
    const std::uint64_t start = StartPageThreadCpuUs();
    const int visibleWidth = VisibleWidth();
    const int visibleHeight = VisibleHeight();
    const int shownWidth = std::min(visibleWidth, canvas_->Width() - scrollX_);
    const int shownHeight = std::min(visibleHeight, canvas_->Height() - scrollY_);
    BitBlt(dc, 0, 0, shownWidth, shownHeight, canvas_->GetSafeHdc(), scrollX_, scrollY_, SRCCOPY);
    FillStartPageRect(dc, shownWidth, 0, visibleWidth - shownWidth, visibleHeight, kPageWhite);
    FillStartPageRect(dc, 0, shownHeight, shownWidth, visibleHeight - shownHeight, kPageWhite);
    const StartPageBars bars = Bars();
    if (bars.vertical) {
        const Thumb thumb = ThumbOf(visibleHeight, visibleHeight, canvas_->Height(), scrollY_);
        FillStartPageRect(dc, visibleWidth, 0, kStartPageScrollBar, height_, kTrackColour);
        FillStartPageRect(dc, visibleWidth + 2, thumb.start + 1, kStartPageScrollBar - 4, thumb.length - 2,
                          kThumbColour);
    }
    if (bars.horizontal) {
        const Thumb thumb = ThumbOf(visibleWidth, visibleWidth, canvas_->Width(), scrollX_);
        FillStartPageRect(dc, 0, visibleHeight, width_, kStartPageScrollBar, kTrackColour);
        FillStartPageRect(dc, thumb.start + 1, visibleHeight + 2, thumb.length - 2, kStartPageScrollBar - 4,
                          kThumbColour);
    }
    paintUs_ = StartPageThreadCpuUs() - start;
}

LRESULT CStartPageView::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* view =
            static_cast<CStartPageView*>(reinterpret_cast<const CREATESTRUCT*>(lParam)->lpCreateParams);
        view->hwnd_ = hwnd;
        SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
    }
    auto* view = reinterpret_cast<CStartPageView*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (!view) {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    const int x = static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam)));
    const int y = static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)));
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        view->Paint(dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
        // As a browser's view, it takes the keys once clicked.
        SetFocus(hwnd);
        view->PressBar(x, y);
        return 0;
    case WM_MOUSEMOVE:
        if (view->dragging_.active) {
            view->Drag(x, y);
        }
        return 0;
    case WM_LBUTTONUP:
        if (view->dragging_.active) {
            view->dragging_.active = false;
            ReleaseCapture();
            return 0;
        }
        view->Click(x, y);
        return 0;
    case WM_CAPTURECHANGED:
        view->dragging_.active = false;
        return 0;
    case WM_MOUSEWHEEL: {
        // The wheel scrolls the page only while the pointer is over it; elsewhere the main window
        // sends it by the pointer.
        RECT shown{};
        GetWindowRect(hwnd, &shown);
        if (!PtInRect(&shown, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) {
            return view->closeTarget_ ? SendMessage(view->closeTarget_, message, wParam, lParam) : 0;
        }
        const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        const int step = -notches * kWheelLines * kLineStep;
        if (LOWORD(wParam) & MK_SHIFT) {
            view->ScrollBy(step, 0);
        } else {
            view->ScrollBy(0, step);
        }
        return 0;
    }
    case WM_KEYDOWN:
        // The player's shortcuts have had the key before the view (the main window's loop runs them
        // first): what comes here is a key the player has no use for.
        if (view->OnKey(static_cast<UINT>(wParam))) {
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}
