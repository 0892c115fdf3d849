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
// Posted to the view by a navigation: the view's own layout of the page shown, once the start (or the
// click) that opened it is over.
constexpr UINT kLayOutMessage = WM_USER + 1;

} // namespace

CStartPageView::CStartPageView(std::string host, HWND closeTarget)
    : host_(std::move(host)), closeTarget_(closeTarget),
      document_(std::make_unique<StartPageDocument>(nullptr, 0, 0)) {}

CStartPageView::~CStartPageView() {
    document_.reset();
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
    const int width = std::max(1, static_cast<int>(rect.right - rect.left));
    const int height = std::max(1, static_cast<int>(rect.bottom - rect.top));
    if (!canvas_.Create(width, height, 32)) {
        return false;
    }
    canvas_.Fill(0x00FFFFFF);
    document_ = std::make_unique<StartPageDocument>(canvas_.GetSafeHdc(), width, height);
    hwnd_ = CreateWindowEx(0, "CMyVw", "StartPage", WS_CHILD, rect.left, rect.top, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<std::intptr_t>(0xE900)), nullptr, this);
    return hwnd_ != nullptr;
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
    const std::uint64_t deadline = plat::TickCount64() + kFetchMs;
    plat::net::HttpReply reply = plat::net::Get(address, kMaxPageBytes, kFetchMs);
    if (!reply.sent || reply.status != 200) {
        if (!reply.sent) {
            plat::DebugOut("start page: %s could not be fetched: no answer\n", address.c_str());
        } else {
            plat::DebugOut("start page: %s could not be fetched: HTTP status %ld\n", address.c_str(),
                           reply.status);
        }
        return false;
    }
    // The page is shown only after the trial has laid it out and drawn it within the bounds, as the
    // trial drew it; its pictures are the ones the trial fetched, so a layout here is the one the trial
    // measured.
    const std::uint64_t now = plat::TickCount64();
    auto trial = std::make_unique<StartPageTrial>(
        StartPageTrialPage{reply.body, address, host_, canvas_.Width(), canvas_.Height(),
                           now < deadline ? static_cast<long>(deadline - now) : 0L});
    opening_ = {std::move(reply.body), address, std::move(trial)};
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
    const std::string& address = opening.address;
    StartPageTrialResult trial = opening.trial->Collect();
    if (!trial.accepted) {
        refusal_ = trial.why;
        plat::DebugOut("start page: %s refused: its trial %s\n", address.c_str(), trial.why.c_str());
        return false;
    }
    plat::DebugOut("start page: %s: its trial took %llu ms, %llu MB, a draw %llu ms\n", address.c_str(),
                   static_cast<unsigned long long>(trial.cpuUs / 1000),
                   static_cast<unsigned long long>(trial.peakBytes >> 20),
                   static_cast<unsigned long long>(trial.drawUs / 1000));
    refusal_.clear();
    address_ = address;
    work_ = {};
    fonts_ = trial.fonts;
    pictures_ = {};
    for (const auto& [picture, use] : trial.pictures) {
        pictures_.decoded += use.state == StartPagePicture::State::Decoded ? 1 : 0;
        pictures_.refused += use.state == StartPagePicture::State::Refused ? 1 : 0;
        pictures_.pixels += static_cast<std::int64_t>(use.width) * use.height;
    }
    page_ = {std::move(opening.html), address, std::move(trial.pictures)};
    laidOut_ = false;
    canvas_.CopyPixels(0, 0, trial.canvas.data(), canvas_.Width() * 4, canvas_.Width(), canvas_.Height(), 32);
    if (hwnd_) {
        InvalidateRect(hwnd_, nullptr, FALSE);
        PostMessage(hwnd_, kLayOutMessage, 0, 0);
    }
    return true;
}

void CStartPageView::LayOut() {
    if (laidOut_) {
        return;
    }
    laidOut_ = true;
    const std::uint64_t start = StartPageThreadCpuUs();
    document_->Open(page_.html, page_.address, [this](const std::string& picture) {
        const auto it = page_.pictures.find(picture);
        return it == page_.pictures.end() ? StartPagePicture{} : it->second;
    });
    work_.layoutUs = StartPageThreadCpuUs() - start;
    page_ = {};
}

void CStartPageView::Draw() {
    LayOut();
    const std::uint64_t start = StartPageThreadCpuUs();
    document_->Draw();
    work_.drawUs = StartPageThreadCpuUs() - start;
    if (hwnd_) {
        InvalidateRect(hwnd_, nullptr, FALSE);
    }
}

void CStartPageView::Click(int x, int y) {
    LayOut();
    const std::string target = document_->LinkAt(x, y);
    if (!target.empty()) {
        // The navigation goes on after a close request, as the page asked for both.
        if (!Navigate(target)) {
            Draw();
        }
    }
}

LRESULT CStartPageView::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* view =
            static_cast<CStartPageView*>(reinterpret_cast<const CREATESTRUCT*>(lParam)->lpCreateParams);
        view->hwnd_ = hwnd;
        SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
    }
    auto* view = reinterpret_cast<CStartPageView*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (view) {
        if (message == WM_PAINT) {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            BitBlt(dc, 0, 0, view->canvas_.Width(), view->canvas_.Height(), view->canvas_.GetSafeHdc(), 0, 0,
                   SRCCOPY);
            EndPaint(hwnd, &ps);
            return 0;
        }
        if (message == kLayOutMessage) {
            view->LayOut();
            return 0;
        }
        if (message == WM_LBUTTONUP) {
            view->Click(static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                        static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam))));
            return 0;
        }
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}
