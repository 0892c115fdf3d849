// Arbitrary bytes as the start page a server sends: its title is checked, and a loopback site answers
// every request of the page view (the page, its images, the pages its links lead to) with the input;
// the view has the page trial try it and shows it as the trial draws it, at a few scroll positions
// once the bands there are drawn, and clicks at a few points follow the links the trial found there. A
// page the trial accepted must then be within the bounds of a page, its pictures and its fonts, and
// every paint of the view within a redraw's time (twice, for a machine busy with other work). The layout
// library reads a page up to its first NUL byte: what follows one in the input is what the site answers for
// every other address, the page's pictures among them. The same bytes are read as a trial's report
// too, which the player takes from a process that has read a hostile page.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/base/paths.h"
#include "platform/win/test_hooks.h"
#include "platform/win/windows.h"
#include "shell/start_page.h"
#include "shell/start_page_bands.h"
#include "shell/start_page_fonts.h"
#include "shell/start_page_trial.h"
#include "shell/start_page_trial_report.h"
#include "shell/start_page_view.h"

namespace {

// Serves the current input to every request for the whole run: for the start page's address all of
// it, for any other what follows its first NUL byte, if it has one.
class InputSite {
public:
    InputSite() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(addr);
        if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || listen(fd_, 8) != 0) {
            std::abort();
        }
        host_ = "127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
        std::thread([this] { Serve(); }).detach();
    }
    void SetBody(std::string body) {
        const std::lock_guard lock(mutex_);
        body_ = std::move(body);
        const std::size_t nul = body_.find('\0');
        other_ = nul == std::string::npos ? body_ : body_.substr(nul + 1);
    }
    const std::string& Host() const { return host_; }

private:
    void Serve() {
        for (;;) {
            const int c = accept(fd_, nullptr, nullptr);
            if (c < 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t n = read(c, buffer, sizeof(buffer));
            const std::string request(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
            const bool page = request.find(std::string(" /") + kStartPageObject + " ") != std::string::npos;
            std::string reply;
            {
                const std::lock_guard lock(mutex_);
                const std::string& body = page ? body_ : other_;
                reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                        "\r\nConnection: close\r\n\r\n" + body;
            }
            (void)!write(c, reply.data(), reply.size());
            close(c);
        }
    }

    int fd_ = -1;
    std::string host_;
    std::mutex mutex_;
    std::string body_;
    std::string other_;
};

// A top-level window of a class of its own, made once.
HWND MakeWindow(const char* className, WNDPROC procedure, DWORD style) {
    WNDCLASS wc{};
    wc.lpfnWndProc = procedure;
    wc.lpszClassName = className;
    RegisterClass(&wc);
    return CreateWindowEx(0, className, className, WS_POPUP | style, 0, 0, 320, 240, nullptr, nullptr,
                          nullptr, nullptr);
}

HWND Owner() {
    static HWND owner = MakeWindow("StartPageFuzzOwner", &DefWindowProc, WS_VISIBLE);
    return owner;
}

// In the player a quit link closes the main window. Here the close is taken and nothing closes: were
// it the owner, every later input would open its view in a window that is gone.
LRESULT KeepOpen(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return message == WM_CLOSE ? 0 : DefWindowProc(hwnd, message, wParam, lParam);
}

HWND CloseTarget() {
    static HWND target = MakeWindow("StartPageFuzzCloseTarget", &KeepOpen, 0);
    return target;
}

} // namespace

// The page trial is found in the build's program folder; without it every page would be refused.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* app = std::getenv("KALEVO_APP_DIR");
    if (!app || !plat::FileExists(plat::JoinPath(app, kStartPageTrialProgram))) {
        std::abort();
    }
    plat::OverrideProgramFolder(app);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static InputSite site;
    const std::string body(reinterpret_cast<const char*>(data), size);
    // The title check reads the first bytes the server answers.
    StartPageTitleMatches(body.substr(0, 1024), "Kalevo Start");
    // A report holds a page within its bounds, or none, its first screen on it, and no more links or
    // places than their bounds.
    StartPageTrialReport report;
    if (DecodeStartPageTrialReport(body, &report)) {
        if (report.width > kMaxStartPageWidth || report.height > kMaxStartPageHeight ||
            (report.width == 0) != (report.height == 0) || report.links.size() > kMaxStartPageLinkAreas ||
            report.anchors.size() > kMaxStartPageAnchors ||
            (report.top != 0 && report.top >= report.height) ||
            static_cast<std::uint64_t>(report.firstBands) > kMaxStartPageFirstBands) {
            std::abort();
        }
    }
    site.SetBody(body);
    const std::string host = "http://" + site.Host();
    CStartPageView view(host, CloseTarget());
    if (!view.Create(Owner(), RECT{0, 0, 320, 240})) {
        std::abort();
    }
    ShowWindow(view.Window(), SW_SHOW);
    if (!view.Navigate(StartPageAddress(host))) {
        return 0;
    }
    // Whichever page shows, its drawn page, its pictures and its fonts stay within their bounds, and
    // the view paints it at any position within a redraw's time.
    const auto withinBounds = [&view] {
        const StartPageFonts::Use& fonts = view.Fonts();
        return view.PageWidth() <= kMaxStartPageWidth && view.PageHeight() <= kMaxStartPageHeight &&
               view.Pictures().pixels <= kMaxStartPagePicturePixels && fonts.largest <= 240 &&
               fonts.fonts <= kMaxStartPageFonts && fonts.families <= kMaxStartPageFontFamilies &&
               view.Anchors().size() <= kMaxStartPageAnchors;
    };
    for (const POINT scroll : {POINT{0, 0}, POINT{1 << 20, 1 << 20}, POINT{100, 300}}) {
        view.ScrollTo(scroll.x, scroll.y);
        while (!view.ShownDrawn()) {
            WaitMessage();
            plat::win::PumpPending();
        }
        InvalidateRect(view.Window(), nullptr, FALSE);
        UpdateWindow(view.Window());
        if (!withinBounds() || view.LastPaintUs() > 2 * kStartPageDrawUs) {
            std::fprintf(stderr, "a paint of an accepted page took %llu us\n",
                         static_cast<unsigned long long>(view.LastPaintUs()));
            std::abort();
        }
        for (const POINT p : {POINT{10, 10}, POINT{160, 120}}) {
            view.Click(p.x, p.y);
            view.Finish();
            if (!withinBounds()) {
                std::abort();
            }
        }
    }
    return 0;
}
