// Arbitrary bytes as the start page a server sends: its title is checked, and a loopback site answers
// every request of the page view (the page, its images, the pages its links lead to) with the input;
// the view has the page trial try it and shows it as the trial drew it; clicks at a few points lay it
// out in the view and follow the links under them. A page the trial accepted must then take the view
// no more than the trial's bounds: its layout within the trial's time, every draw within a redraw's
// (twice each, for a machine busy with other work). The layout library reads a page up to its first
// NUL byte: what follows one in the input is what the site answers for every other address, the page's
// pictures among them, which the view may decode no more of than its own pixels. The same bytes are read
// as a trial's report too, which the player takes from a process that has read a hostile page.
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
#include "platform/gdi/font_cache.h"
#include "platform/win/windows.h"
#include "shell/start_page.h"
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

HWND Owner() {
    static HWND owner = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = &DefWindowProc;
        wc.lpszClassName = "StartPageFuzzOwner";
        RegisterClass(&wc);
        return CreateWindowEx(0, "StartPageFuzzOwner", "owner", WS_POPUP, 0, 0, 320, 240, nullptr, nullptr,
                              nullptr, nullptr);
    }();
    return owner;
}

} // namespace

// Font names from the page reach the system's font matching, which keeps what it learns about
// them for the rest of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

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
    // A report holds no more pictures than the view's pixels and the whole drawn page or none.
    constexpr std::size_t kCanvasBytes = 320 * 240 * 4;
    StartPageTrialReport report;
    if (DecodeStartPageTrialReport(body, 320 * 240, kCanvasBytes, &report)) {
        std::int64_t pixels = 0;
        for (const auto& [address, picture] : report.pictures) {
            const std::int64_t area = static_cast<std::int64_t>(picture.width) * picture.height;
            pixels += area;
            if (picture.pixels.size() != static_cast<std::size_t>(area) * 4) {
                std::abort();
            }
        }
        if (pixels > 320 * 240 || (!report.canvas.empty() && report.canvas.size() != kCanvasBytes)) {
            std::abort();
        }
    }
    site.SetBody(body);
    const std::string host = "http://" + site.Host();
    CStartPageView view(host, Owner());
    if (!view.Create(Owner(), RECT{0, 0, 320, 240})) {
        std::abort();
    }
    gdi::ResetFontCachePeak();
    if (!view.Navigate(StartPageAddress(host))) {
        return 0;
    }
    const auto withinTime = [&view] {
        const CStartPageView::Work& work = view.LastWork();
        if (work.layoutUs <= 2 * kStartPageTrialCpuUs && work.drawUs <= 2 * kStartPageRedrawUs) {
            return true;
        }
        std::fprintf(stderr, "an accepted page took the view %llu us to lay out and %llu us to draw\n",
                     static_cast<unsigned long long>(work.layoutUs),
                     static_cast<unsigned long long>(work.drawUs));
        return false;
    };
    if (!withinTime()) {
        std::abort();
    }
    // Whichever page shows, its pictures have no more than the view's pixels, its fonts stay within
    // their bounds, and the text caches within their bytes.
    const auto withinBudget = [&view] {
        const StartPageFonts::Use& fonts = view.Fonts();
        const gdi::FontCacheUse cache = gdi::FontCacheUsage();
        return view.Pictures().pixels <= 320 * 240 && fonts.largest <= 240 &&
               fonts.fonts <= kMaxStartPageFonts && fonts.families <= kMaxStartPageFontFamilies &&
               cache.peakBytes <= cache.limit;
    };
    if (!withinBudget()) {
        std::abort();
    }
    for (const POINT p : {POINT{10, 10}, POINT{160, 120}}) {
        view.Click(p.x, p.y);
        if (!withinBudget() || !withinTime()) {
            std::abort();
        }
    }
    return 0;
}
