// The start page: what the page trial adds to the opening of an ordinary page, what drawing the first
// screen costs the trial beside drawing the whole page, and the time from a click on a link to the next
// page shown, with the window thread's share of it. An ordinary page is opened in turns by the view (the
// fetch, then the trial, which lays the page out and draws its first screen) and by the same fetch,
// layout and first screen's draw in this process without a trial, so that both see the same machine,
// each first every other time: the counters give each one's time and their ratio. The release before
// is measured as a process, beside this one, by the player's own benchmarks. The pages whose fonts once
// took the machine's memory are opened through the view as well.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "bench/shell/start_pages.h"
#include "platform/base/paths.h"
#include "platform/net/http_request.h"
#include "platform/win/windows.h"
#include "shell/start_page.h"
#include "shell/start_page_bands.h"
#include "shell/start_page_document.h"
#include "shell/start_page_trial.h"
#include "shell/start_page_view.h"
#include "tests/shell/font_heavy_pages.h"
#include "tests/shell/loopback_site.h"
#include "tests/shell/start_page_trial_folder.h"

namespace {

using start_pages::OrdinaryPage;

// A top-level window for the views to belong to.
class Owner {
public:
    Owner() {
        WNDCLASS wc{};
        wc.lpfnWndProc = &DefWindowProc;
        wc.lpszClassName = "StartPageBenchOwner";
        RegisterClass(&wc);
        hwnd_ = CreateWindowEx(0, "StartPageBenchOwner", "owner", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr,
                               nullptr, nullptr);
    }
    ~Owner() { DestroyWindow(hwnd_); }
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;
    HWND Get() const { return hwnd_; }

private:
    HWND hwnd_ = nullptr;
};

// The view's work on a page without the trial: the fetch, the layout and the draw of the view's first
// screen.
bool OpenWithoutTrial(const std::string& address) {
    StartPageBitmap canvas;
    canvas.Create(640, 480);
    StartPageDocument document(canvas.Dc(), canvas.Width(), canvas.Height());
    const plat::net::HttpReply reply = plat::net::Get(address, 1u << 20, 5000);
    const bool opened = reply.status == 200 && document.Open(reply.body, address, [](const std::string&) {
        return StartPagePicture{};
    });
    document.DrawRows(canvas.Dc(), 0, canvas.Height());
    return opened;
}

void StartPageOrdinary(benchmark::State& state) {
    LoopbackSite site({{"/klv_player/defaultpage.html", OrdinaryPage(static_cast<int>(state.range(0)))}});
    const StartPageTrialFolder folder;
    const Owner owner;
    const std::string address = StartPageAddress(site.Address(""));
    using Clock = std::chrono::steady_clock;
    Clock::duration without{};
    Clock::duration with{};
    bool withoutFirst = true;
    for (auto _ : state) {
        for (const bool trial : {!withoutFirst, withoutFirst}) {
            const auto start = Clock::now();
            if (trial) {
                CStartPageView view(site.Address(""), owner.Get());
                view.Create(owner.Get(), RECT{0, 0, 640, 480});
                if (!view.Navigate(address)) {
                    state.SkipWithError(("refused: " + view.Refusal()).c_str());
                    return;
                }
            } else {
                benchmark::DoNotOptimize(OpenWithoutTrial(address));
            }
            (trial ? with : without) += Clock::now() - start;
        }
        withoutFirst = !withoutFirst;
    }
    const auto ms = [&state](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() / static_cast<double>(state.iterations());
    };
    state.counters["without_trial_ms"] = ms(without);
    state.counters["with_trial_ms"] = ms(with);
    state.counters["with/without"] = ms(with) / ms(without);
}
BENCHMARK(StartPageOrdinary)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The trial's draw of an ordinary page's first screen, which is what it draws before the page shows,
// beside the draw of the whole page, which it once drew up front.
void StartPageFirstScreenDraw(benchmark::State& state) {
    StartPageBitmap measure;
    measure.Create(1, 1);
    StartPageDocument document(measure.Dc(), 640, 480);
    document.Open(OrdinaryPage(static_cast<int>(state.range(0))), "http://127.0.0.1/",
                  [](const std::string&) { return StartPagePicture{}; });
    const StartPageBands bands = StartPageBandsFor(document.PageWidth(), document.PageHeight(), 480);
    StartPageBitmap band;
    band.Create(bands.width, bands.bandHeight);
    StartPageBitmap whole;
    whole.Create(document.PageWidth(), document.PageHeight());
    using Clock = std::chrono::steady_clock;
    Clock::duration first{}, all{};
    for (auto _ : state) {
        auto start = Clock::now();
        document.DrawRows(band.Dc(), 0, bands.Rows(0));
        first += Clock::now() - start;
        start = Clock::now();
        document.Draw(whole.Dc());
        all += Clock::now() - start;
    }
    const auto ms = [&state](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() / static_cast<double>(state.iterations());
    };
    state.counters["first_screen_ms"] = ms(first);
    state.counters["whole_page_ms"] = ms(all);
    state.counters["page_height"] = document.PageHeight();
}
BENCHMARK(StartPageFirstScreenDraw)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// An ordinary page with a link in a band at its top to the other of two such pages.
std::string LinkedPage(int which, const std::string& to) {
    const std::string page = OrdinaryPage(which);
    const std::size_t body = page.find("<body>") + 6;
    return page.substr(0, body) + "<a href=\"" + to + "\" style=\"display:block;height:40px\">next</a>" +
           page.substr(body);
}

// From a click on a link of an ordinary page to the next page shown, and the window thread's CPU time
// of the click and of the showing: the fetch and the trial run off it.
void StartPageLinkClick(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    LoopbackSite site({{"/klv_player/defaultpage.html", LinkedPage(which, "/b.html")},
                       {"/b.html", LinkedPage(which, "/klv_player/defaultpage.html")}});
    const StartPageTrialFolder folder;
    const Owner owner;
    const std::string first = StartPageAddress(site.Address(""));
    CStartPageView view(site.Address(""), owner.Get());
    view.Create(owner.Get(), RECT{0, 0, 640, 480});
    if (!view.Navigate(first)) {
        state.SkipWithError(("refused: " + view.Refusal()).c_str());
        return;
    }
    using Clock = std::chrono::steady_clock;
    double shownMs = 0, windowUs = 0;
    for (auto _ : state) {
        // A user reads a page before a click: the trial started ahead is ready by then.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const std::string before = view.Address();
        const auto start = Clock::now();
        view.Click(20, 20);
        const std::uint64_t clickUs = view.LastClickUs();
        if (!view.Finish() || view.Address() == before) {
            state.SkipWithError(("the click was not followed: " + view.Refusal()).c_str());
            return;
        }
        shownMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        windowUs += static_cast<double>(clickUs + view.LastShowUs());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["click_to_shown_ms"] = shownMs / n;
    state.counters["window_thread_ms"] = windowUs / n / 1000.0;
}
BENCHMARK(StartPageLinkClick)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The pages whose fonts once took the machine's memory, opened through the view.
void StartPageOfHeavyFonts(benchmark::State& state) {
    LoopbackSite site(
        {{"/klv_player/defaultpage.html", fontpages::Pages()[static_cast<std::size_t>(state.range(0))]}});
    const StartPageTrialFolder folder;
    const Owner owner;
    for (auto _ : state) {
        CStartPageView view(site.Address(""), owner.Get());
        view.Create(owner.Get(), RECT{0, 0, 640, 480});
        benchmark::DoNotOptimize(view.Navigate(StartPageAddress(site.Address(""))));
    }
}
BENCHMARK(StartPageOfHeavyFonts)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
