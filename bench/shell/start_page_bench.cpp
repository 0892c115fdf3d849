// The start page: what the page trial adds to the opening of an ordinary page, what drawing a whole page
// costs the trial, and the time from a click on a link to the next page shown. An ordinary page is
// opened in turns by the view (the fetch, then the trial, which lays the page out and draws it) and by
// the same fetch, layout and draw in this process without a trial, so that both see the same machine,
// each first every other time: the counters give each one's time and their ratio. A click is followed in
// turns by the view as it is (a trial started ahead and waiting, the link found by its area) and as it
// was (the link found by the layout library in this process, a trial started for the click, and the
// page laid out again in this process once shown). The pages whose fonts once took the machine's memory
// are opened through the view as well.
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
    document.Draw(canvas.Dc());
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

// The trial's draw of a whole ordinary page, which the view then only copies from.
void StartPageWholeDraw(benchmark::State& state) {
    StartPageBitmap measure;
    measure.Create(1, 1);
    StartPageDocument document(measure.Dc(), 640, 480);
    document.Open(OrdinaryPage(static_cast<int>(state.range(0))), "http://127.0.0.1/",
                  [](const std::string&) { return StartPagePicture{}; });
    StartPageBitmap canvas;
    canvas.Create(document.PageWidth(), document.PageHeight());
    for (auto _ : state) {
        document.Draw(canvas.Dc());
    }
    state.counters["page_height"] = document.PageHeight();
}
BENCHMARK(StartPageWholeDraw)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// An ordinary page with a link in a band at its top to the other of two such pages.
std::string LinkedPage(int which, const std::string& to) {
    const std::string page = OrdinaryPage(which);
    const std::size_t body = page.find("<body>") + 6;
    return page.substr(0, body) + "<a href=\"" + to + "\" style=\"display:block;height:40px\">next</a>" +
           page.substr(body);
}

// A click as the view followed it before: the link found by the layout library over the page laid out
// in the player, a trial started for the page, and the page laid out again in the player once shown.
struct PageAsItWas {
    StartPageBitmap measure;
    std::unique_ptr<StartPageDocument> document;
    YImage canvas;
    std::string address;

    // The time until the page showed, and until the window was free again.
    std::pair<double, double> Click(const std::string& host, int x, int y) {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        const std::string target = document->LinkAt(x, y);
        plat::net::HttpReply reply = plat::net::Get(target, 1u << 20, 5000);
        StartPageTrial trial(640, 480, host, {reply.body, target, 5000});
        StartPageTrialResult result = trial.Collect();
        canvas.Release();
        canvas.Create(result.width, result.height, 32);
        canvas.CopyPixels(0, 0, result.canvas.data(), result.width * 4, result.width, result.height, 32);
        const auto shown = Clock::now();
        document = std::make_unique<StartPageDocument>(measure.Dc(), 640, 480);
        document->Open(reply.body, target, [](const std::string&) { return StartPagePicture{}; });
        address = target;
        const auto free = Clock::now();
        const auto ms = [](Clock::duration d) {
            return std::chrono::duration<double, std::milli>(d).count();
        };
        return {ms(shown - start), ms(free - start)};
    }
};

// From a click on a link of an ordinary page to the next page shown, before and now.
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
    PageAsItWas old;
    old.measure.Create(1, 1);
    old.document = std::make_unique<StartPageDocument>(old.measure.Dc(), 640, 480);
    old.document->Open(LinkedPage(which, "/b.html"), first, {});
    using Clock = std::chrono::steady_clock;
    double nowMs = 0, oldShownMs = 0, oldFreeMs = 0;
    bool oldFirst = true;
    for (auto _ : state) {
        for (const bool asItWas : {oldFirst, !oldFirst}) {
            // A user reads a page before a click: the trial started ahead is ready by then.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            if (asItWas) {
                const auto [shown, free] = old.Click(site.Address(""), 20, 20);
                oldShownMs += shown;
                oldFreeMs += free;
            } else {
                const std::string before = view.Address();
                const auto start = Clock::now();
                view.Click(20, 20);
                nowMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                if (view.Address() == before) {
                    state.SkipWithError(("the click was not followed: " + view.Refusal()).c_str());
                    return;
                }
            }
        }
        oldFirst = !oldFirst;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["before_shown_ms"] = oldShownMs / n;
    state.counters["before_free_ms"] = oldFreeMs / n;
    state.counters["now_ms"] = nowMs / n;
    state.counters["before/now"] = oldShownMs / nowMs;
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
