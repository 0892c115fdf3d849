// The start page: what the page trial adds to the opening of an ordinary page, and what a redraw of an
// accepted page costs. An ordinary page is opened in turns by the view (the fetch, then the trial,
// which lays the page out and draws it; the view's own layout follows later, from a message) and by
// the same fetch, layout and draw in this process without a trial, so that both see the same machine,
// each first every other time: the counters give each one's time and their ratio. The pages whose
// fonts once took the machine's memory are opened through the view as well.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "platform/base/paths.h"
#include "platform/net/http_request.h"
#include "platform/win/windows.h"
#include "shell/start_page.h"
#include "shell/start_page_document.h"
#include "shell/start_page_view.h"
#include "tests/shell/font_heavy_pages.h"
#include "tests/shell/loopback_site.h"
#include "tests/shell/start_page_trial_folder.h"

namespace {

std::string Repeat(const std::string& text, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

// Ordinary start pages: a short one, a longer one with bullets and link targets its style sheet adds,
// a common reset over 1,400 paragraphs, and a table of 3,000 cells.
std::string OrdinaryPage(int which) {
    const std::string head = "<html><head><title>Kalevo Start</title><style>body { font-family: sans-serif; "
                             "color: #303030 } h1 { text-align: center } .news td { padding: 4px }";
    switch (which) {
    case 0:
        return head + "</style></head><body><h1>Welcome</h1><p>New presets this week: <b>Aurora</b>, " +
               "<i>Tide</i> and <a href=\"/presets.html\">more</a>.</p><ul><li><a "
               "href=\"news.html\">News</a>" +
               "</li><li><a href=\"/bye.html#CMD_QUIT\">Quit</a></li></ul><table "
               "class=news><tr><td>12/01</td>" +
               "<td>Player 1.2.3.4</td></tr></table></body></html>";
    case 1:
        return head + " li::before { content: \"\\2022  \" } a::after { content: \" (\" attr(href) \")\" }" +
               "</style></head><body><h1>Welcome</h1>" +
               Repeat("<h2>News</h2>\n  <p>New presets this week: <b>Aurora</b>, <i>Tide</i> and more.</p>\n"
                      "  <ul><li><a href=\"/news.html\">News</a></li><li>Help</li></ul>\n",
                      40) +
               "</body></html>";
    case 2:
        return head + " *, *::before, *::after { box-sizing: border-box }</style></head><body>" +
               Repeat("<p>word</p>", 1400) + "</body></html>";
    default:
        return head + "</style></head><body><table class=news>" +
               Repeat("<tr>" + Repeat("<td>12.5</td>", 30) + "</tr>", 100) + "</table></body></html>";
    }
}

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

// The view's work on a page without the trial: the fetch, the layout and the first draw.
bool OpenWithoutTrial(const std::string& address) {
    StartPageBitmap canvas;
    canvas.Create(640, 480);
    StartPageDocument document(canvas.Dc(), canvas.Width(), canvas.Height());
    const plat::net::HttpReply reply = plat::net::Get(address, 1u << 20, 5000);
    const bool opened = reply.status == 200 && document.Open(reply.body, address, [](const std::string&) {
        return StartPagePicture{};
    });
    document.Draw();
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

// One redraw of an accepted page: what scrolling, exposing or a click costs the window's thread.
void StartPageRedraw(benchmark::State& state) {
    StartPageBitmap canvas;
    canvas.Create(640, 480);
    StartPageDocument document(canvas.Dc(), canvas.Width(), canvas.Height());
    document.Open(OrdinaryPage(static_cast<int>(state.range(0))), "http://127.0.0.1/",
                  [](const std::string&) { return StartPagePicture{}; });
    for (auto _ : state) {
        document.Draw();
    }
}
BENCHMARK(StartPageRedraw)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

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
