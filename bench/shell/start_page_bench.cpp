// The start page at its limits: the check, the layout and the drawing of pages built to cost the
// most the limits allow (the deepest nesting, the most boxes, rules and styled pairs, the costliest
// selectors, the most words, the largest and the most fonts and characters, the most text the style
// sheets and lists may add, the most blanks and ideographs), served by a loopback site. Each must stay
// a moment on the window's thread. The check of ordinary pages is timed against the check as it stood
// before it counted generated text.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>

#include "bench/shell/start_page_limits_before.h"
#include "platform/win/windows.h"
#include "shell/start_page.h"
#include "shell/start_page_limits.h"
#include "shell/start_page_view.h"
#include "tests/shell/font_heavy_pages.h"
#include "tests/shell/loopback_site.h"

namespace {

std::string Words(std::size_t count) {
    std::string words = "w";
    for (std::size_t i = 1; i < count; ++i) {
        words += " w";
    }
    return words;
}

std::string Repeat(const std::string& text, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

// `count` rules, each a class of its own.
std::string Rules(std::size_t count) {
    std::string sheet;
    for (std::size_t i = 0; i < count; ++i) {
        sheet += "div.c" + std::to_string(i) + " { color: #" + std::to_string(100 + i % 800) + " }\n";
    }
    return sheet;
}

// `rules` rules over as many boxes of `classes` classes each as the matching work allows.
std::string StyledBoxes(std::size_t rules, std::size_t classes) {
    const std::size_t boxes = static_cast<std::size_t>(kMaxStartPageSelectorWork) / rules / (classes + 1) - 8;
    std::string names;
    for (std::size_t i = 0; i < classes; ++i) {
        names += " c" + std::to_string(i);
    }
    return "<html><head><style>" + Rules(rules) + "</style></head><body>" +
           Repeat("<div class=\"" + names + "\">a</div>", boxes) + "</body></html>";
}

std::string Page(int which) {
    const std::size_t depth = static_cast<std::size_t>(kMaxStartPageDepth) - 2;
    switch (which) {
    case 0: // nested as deep as allowed
        return "<html><body>" + Repeat("<div>", depth) + "x</body></html>";
    case 1: // the most rules
        return StyledBoxes(kMaxStartPageStyleRules, 3);
    case 2: { // descendant selectors over a deep chain, just within the matching budget
        std::string sheet;
        for (std::size_t i = 0; i < 4; ++i) {
            sheet += "p div div { color: red }\n";
        }
        return "<html><head><style>" + sheet + "</style></head><body>" + Repeat("<div>", depth) +
               "x</body></html>";
    }
    case 4: // the most styled pairs: few rules, many classes
        return StyledBoxes(static_cast<std::size_t>(kMaxStartPageStyledPairs) / 800, 24);
    case 5: { // one table as wide and long as its grid may be
        const std::size_t rows = static_cast<std::size_t>(kMaxStartPageGridCells / kMaxStartPageSpan);
        return "<html><body><table><tr><td colspan=" + std::to_string(kMaxStartPageSpan) + ">a</td></tr>" +
               Repeat("<tr><td>a</td></tr>", rows - 1) + "</table></body></html>";
    }
    case 6: { // cells spanning every row below, looked for from as many rows as the checks allow
        const std::size_t spanning = 20;
        const auto rows = static_cast<std::size_t>(std::sqrt(2 * kMaxStartPageSpanChecks / (spanning + 1)));
        return "<html><body><table><tr>" + Repeat("<td rowspan=1000></td>", spanning) + "</tr>" +
               Repeat("<tr><td></td></tr>", rows) + "</table></body></html>";
    }
    case 7: // a table made by style rules, as large as its bound allows
        return "<html><head><style>.t { display: table } .r { display: table-row } .c { display: table-cell }"
               "</style></head><body><div class=t>" +
               Repeat("<div class=r><p class=c>a</p><p class=c>b</p></div>", 100) + "</div></body></html>";
    case 8: // fonts: a thousand syllables at the largest size, a thousand sizes, eight hundred
    case 9: // family names at the largest size, every syllable in words of ten
    case 10:
    case 11:
        return fontpages::Pages()[static_cast<std::size_t>(which - 8)];
    case 12: // generated words on every paragraph, as many as the boxes allow
        return "<html><head><style>p::before { content: \"" + Words(kMaxStartPageNodes / 40 - 4) +
               "\" }</style></head><body>" + Repeat("<p>x</p>", 20) + "</body></html>";
    case 13: { // generated characters: a long word on every paragraph, as many as allowed
        const std::size_t word = kMaxStartPageCharacters / 200;
        return "<html><head><style>p::after { content: \"" + std::string(word, 'a') +
               "\" }</style></head><body>" + Repeat("<p>x</p>", 190) + "</body></html>";
    }
    case 14: { // list markers as long as the characters allow, in roman numerals
        const std::size_t items = 100;
        const long start = static_cast<long>(kMaxStartPageCharacters / items - 20) * 1000;
        return "<html><body><ol start=\"" + std::to_string(start) +
               "\" style=\"list-style-type: upper-roman\">" + Repeat("<li>x</li>", items) +
               "</ol></body></html>";
    }
    case 15: // blanks, each a box of its own
        return "<html><body><p>a" + std::string(kMaxStartPageCharacterBoxes - 10, ' ') +
               "b</p></body></html>";
    case 16: // ideographs, each a box of its own
        return "<html><body><p>" + Repeat("\xE4\xB8\x80", kMaxStartPageCharacterBoxes - 10) +
               "</p></body></html>";
    default: // as many words as allowed
        return "<html><body><p>" + Repeat("word ", kMaxStartPageNodes / 2 - 4) + "</p></body></html>";
    }
}

// Ordinary start pages: a short one, and a longer one with bullets and link targets its style sheet
// adds.
std::string OrdinaryPage(int which) {
    const std::string head = "<html><head><title>Kalevo Start</title><style>body { font-family: sans-serif; "
                             "color: #e0e0e0 } h1 { text-align: center } .news td { padding: 4px }";
    if (which == 0) {
        return head + "</style></head><body><h1>Welcome</h1><p>New presets this week: <b>Aurora</b>, " +
               "<i>Tide</i> and <a href=\"/presets.html\">more</a>.</p><ul><li><a "
               "href=\"news.html\">News</a>" +
               "</li><li><a href=\"/bye.html#CMD_QUIT\">Quit</a></li></ul><table "
               "class=news><tr><td>12/01</td>" +
               "<td>Player 1.2.3.4</td></tr></table></body></html>";
    }
    return head + " li::before { content: \"\\2022  \" } a::after { content: \" (\" attr(href) \")\" }" +
           "</style></head><body><h1>Welcome</h1>" +
           Repeat("<h2>News</h2>\n  <p>New presets this week: <b>Aurora</b>, <i>Tide</i> and more.</p>\n"
                  "  <ul><li><a href=\"/news.html\">News</a></li><li>Help</li></ul>\n",
                  40) +
           "</body></html>";
}

// The check alone on an ordinary page as it stood and as it is, taken in turns so that both see the
// same machine, each first every other time: the counters give each one's time and their ratio.
void StartPageCheckOfAnOrdinaryPage(benchmark::State& state) {
    const std::string page = OrdinaryPage(static_cast<int>(state.range(0)));
    using Clock = std::chrono::steady_clock;
    Clock::duration before{};
    Clock::duration now{};
    bool beforeFirst = true; // each goes first every other time round
    for (auto _ : state) {
        for (const bool old : {beforeFirst, !beforeFirst}) {
            const auto start = Clock::now();
            benchmark::DoNotOptimize(old ? StartPageWithinLimitsBefore(page, nullptr)
                                         : StartPageWithinLimits(page, nullptr));
            (old ? before : now) += Clock::now() - start;
        }
        beforeFirst = !beforeFirst;
    }
    const auto us = [&state](Clock::duration d) {
        return std::chrono::duration<double, std::micro>(d).count() / static_cast<double>(state.iterations());
    };
    state.counters["before_us"] = us(before);
    state.counters["now_us"] = us(now);
    state.counters["now/before"] = us(now) / us(before);
}
BENCHMARK(StartPageCheckOfAnOrdinaryPage)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// Checks, lays out and draws `page` in a view of its own each time round.
void ShowPage(benchmark::State& state, const std::string& page) {
    if (!StartPageWithinLimits(page, nullptr)) {
        state.SkipWithError("the page is over the limits");
        return;
    }
    LoopbackSite site({{"/klv_player/defaultpage.html", page}});
    const std::string host = site.Address("");
    WNDCLASS wc{};
    wc.lpfnWndProc = &DefWindowProc;
    wc.lpszClassName = "StartPageBenchOwner";
    RegisterClass(&wc);
    HWND owner = CreateWindowEx(0, "StartPageBenchOwner", "owner", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr,
                                nullptr, nullptr);
    for (auto _ : state) {
        CStartPageView view(host, owner);
        view.Create(owner, RECT{0, 0, 640, 480});
        benchmark::DoNotOptimize(view.Navigate(StartPageAddress(host)));
    }
    DestroyWindow(owner);
}

void StartPageAtItsLimits(benchmark::State& state) {
    ShowPage(state, Page(static_cast<int>(state.range(0))));
}
BENCHMARK(StartPageAtItsLimits)->DenseRange(0, 16)->Unit(benchmark::kMillisecond);

void StartPageOrdinary(benchmark::State& state) {
    ShowPage(state, OrdinaryPage(static_cast<int>(state.range(0))));
}
BENCHMARK(StartPageOrdinary)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

} // namespace
