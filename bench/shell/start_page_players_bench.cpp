// The start page through the real players, the last release before the trial drew whole pages (old:
// KALEVO_BENCH_OLD_APP, a program folder of `scripts/build-old-release e5528c3`) against the build under
// test (new: KALEVO_BENCH_NEW_APP, e.g. build/app of scripts/build-release), each start and each click
// of one side followed by the other's, the first side changing every time, on the same machine in one
// run. The pages come from a loopback site: pydoc's HTML of standard modules, made at the start, and
// the long pages of the in-process start page benchmark (40 sections, 1,400 paragraphs, 3,000 cells);
// and pages of one costly picture that convert makes at the start (picture_pages.h), and of JPEGs whose
// header comes late (late_header_pages.h), started only.
//
//   StartUp/PAGE        a start until the player's "start-up done": its time, the processor time of
//                       the player and its trials (TERM 100 ms after, all of them reaped), the page
//                       shown or refused, and the time the trial counted against its bound.
//   StartUpLoaded/PAGE  the same with eight busy processes on the player's cores: shown or refused.
//                       Both give the trial's memory as the player last saw it (trial_mb) and the
//                       starts in which a picture stayed blank, too costly to draw (blank).
//   ClickToShown/PAGE   under Xvfb and openbox, an XTest click on a link in a band at the top of the
//                       page until the next page's band shows in the window's pixels, and the window
//                       thread's processor time for the click until the page shows (window_to_shown)
//                       and with what it does in the 300 ms after (window: old lays the page out
//                       again then), less what it spends while nothing happens.
//   *AllPages           the figures over all pages: the geometric means of the pages' medians new/old,
//                       and the pages old shows that new refuses.
//
// What is claimed for the start page, and measured here: start-up and processor time at most 1.10 of
// old (geometric mean of the pages' medians); no page old shows refused by new, quiet or loaded; click
// to shown at most old's, and at most 10 ms of the window thread's time per click. The ratios are
// reported, never enforced: the program fails only when a run breaks (a player that does not start or
// end, a page that cannot be made, a variable naming a folder without a player), and says so. Without
// the two variables it says what it needs and ends with 77, which CTest counts as skipped.
//
// Measured on 2026-12-16, default options, on eight cores shared with other builds (load 10-17), old
// e5528c3 against:
//   3fd93da (the trial draws whole pages): start-up 1.36-1.49 of old, processor time 1.18-1.25
//     (geometric means; single pages 0.95-1.99), the trial's counted time 1.2-2.4 times old's; no page
//     refused by either, quiet or loaded; click to shown 1.06 of old (0.45 on the short page, up to 1.85),
//     the window thread 26-68 ms a click on the long pages (old 9-121 ms, with its second layout), 2 ms on
//     the short one.
//   7f99425 (the trial draws bands the view maps, clicks off the window's thread): start-up 0.97,
//     processor time 0.91; no page refused; click to shown 0.46 of old (0.40-0.54), the window thread
//     at most 2.3 ms a click (median of a page; 5.5 ms the most of any click).
//
// The picture pages, measured on 2026-12-17 (load 20-25 on eight cores), three starts a side, against
// fe50654 (the trial decoded a picture drawn past 4 Mi pixels whole): the PNG of 4,096 x 4,096 at its
// own size refused by old ("took more than 160 MB") every time, shown by new every time with the
// picture blank (its decode of some 0.3 s given up), the trial at 37 MB; the JPEG of 4,000 x 3,000
// refused by old 2 or 3 times of 3 ("took more than 600 ms"; 116 MB when shown), shown by new with it
// at 47 MB; the PNG drawn at 40 x 40 blank in old, drawn in new. The same on two cores busy with three
// other processes.
//
// The pages of JPEGs whose frame header comes behind 4 MB of the smallest segments and fill bytes
// (late_header_pages.h), measured on 2026-12-17 (load 5-10 on eight cores), five starts a side quiet and
// two loaded, the header looked for at every piece of the bytes from where the last look stopped:
//   against 23fa805 (a look from the file's start each time its bytes had grown by a quarter): one
//     picture, start-up 0.66 of old and processor time 0.63, the trial's counted time 39 ms against 145;
//     eight pictures refused by old every time ("took more than 600 ms"), quiet and loaded, shown by new
//     every time (start-up 0.29 and processor time 0.43 of old's refusals).
//   against e5528c3 (a picture fetched whole and decoded as it came): one picture, start-up 1.07,
//     processor time 1.14, the trial's time 41 ms against 47; eight, start-up 0.90, processor time 1.18,
//     the trial's time 219 ms against 260, both shown every time; loaded, start-up 0.64 and 0.86.
//
// The PNG behind compressed text chunks and the GIF of clear codes, measured on 2026-12-17 (load 6-9 on
// eight cores), three starts a side and one loaded, against 23fa805 (the decoder inflated a PNG's text
// chunks and decoded every code of a GIF's frame): both refused by old every time ("took more than
// 1000 ms with its pictures' decoding"), shown by new every time, start-up 0.11-0.15 of old's; the PNG
// drawn, the GIF left blank (refused as damaged, its codes past what its pixels can need).
//
// How many starts of each side a page has: --starts=N (quiet), --loaded_starts=N; how many clicks:
// --clicks=N in each of --click_rounds=N starts of a side. scripts/test runs a short configuration.
//
//   scripts/build-release && scripts/build-old-release e5528c3
//   export KALEVO_BENCH_OLD_APP=$PWD/build-old/e5528c3/build/app KALEVO_BENCH_NEW_APP=$PWD/build/app
//   build-bench/bench/bench_start_page_players   (a tree with KALEVO_BENCH=ON, as scripts/test makes)
#include <benchmark/benchmark.h>

#include <signal.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/shell/late_header_pages.h"
#include "bench/shell/picture_pages.h"
#include "bench/shell/pydoc_pages.h"
#include "bench/shell/start_page_settings.h"
#include "bench/shell/start_pages.h"
#include "bench/support/player_process.h"
#include "bench/support/x_desktop.h"
#include "tests/shell/loopback_site.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using bench_player::Median;
using bench_player::PlayerEnd;
using bench_player::PlayerFolder;
using bench_player::PlayerProcess;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* kPagePath = "/klv_player/defaultpage.html";
constexpr const char* kOtherPath = "/other.html";
// The link bands of the two pages a click goes between, and their colours as the window shows them.
constexpr const char* kBandA = "#ff00ff";
constexpr const char* kBandB = "#00ff00";
constexpr std::uint32_t kPixelA = 0xFF00FF;
constexpr std::uint32_t kPixelB = 0x00FF00;
// A user reads a page before the next click; the window's thread is looked at a moment after the
// page shows too, for what it does once the page is up.
constexpr auto kReading = 500ms;
constexpr auto kAfterShown = 300ms;
// A start's TERM comes a moment after "start-up done", once the player runs its window: what it
// closes is a started player, and the page's work left for the window's thread is done.
constexpr auto kBeforeTerm = 100ms;

struct Options {
    int starts = 5;
    int loadedStarts = 2;
    int clicks = 5;
    int clickRounds = 2;
};

// The two builds compared, and the pages.
struct Setup {
    std::string oldApp;
    std::string newApp;
    Options options;
    std::unique_ptr<testsupport::TempFolder> work;
    std::vector<std::pair<std::string, std::string>> pages; // name, HTML
    std::vector<start_pages::PicturePage> picturePages;     // started, not clicked
    std::unique_ptr<bench_x::Desktop> desktop;
    bool desktopTried = false;
    bool broken = false;
};
Setup& S() {
    static Setup setup;
    return setup;
}

double GeometricMean(const std::vector<double>& values) {
    if (values.empty()) {
        return 0;
    }
    double logs = 0;
    for (const double v : values) {
        logs += std::log(v);
    }
    return std::exp(logs / static_cast<double>(values.size()));
}

enum class Outcome { Shown, Refused, Other };

struct PageOutcome {
    Outcome outcome = Outcome::Other;
    double trialMs = -1; // what the trial counted, when shown
    double trialMb = -1; // the trial's memory as the player last saw it, when shown
    bool blank = false;  // a picture stayed blank, too costly to draw
    std::string why;     // the refusal, or the last line about the page
};

// What the debug output says of the start page: both players write "start page: ADDRESS: its trial
// took N ms, M MB" for a page shown and "start page: ADDRESS refused: its trial WHY" for one refused,
// and a line of a picture that ends "it stays blank" for one given up (too costly to draw, on the
// pages measured here).
PageOutcome OutcomeOf(const std::string& log) {
    PageOutcome page;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("start page: ", 0) != 0) {
            continue;
        }
        page.why = line;
        if (const std::size_t refused = line.find(" refused: its trial "); refused != std::string::npos) {
            page.outcome = Outcome::Refused;
            page.why = line.substr(refused + 20);
        } else if (const std::size_t took = line.find(": its trial took "); took != std::string::npos) {
            page.outcome = Outcome::Shown;
            page.trialMs = std::atof(line.c_str() + took + 17);
            if (const std::size_t ms = line.find(" ms, ", took); ms != std::string::npos) {
                page.trialMb = std::atof(line.c_str() + ms + 5);
            }
            page.why.clear();
        }
        page.blank = page.blank || line.find("it stays blank") != std::string::npos;
    }
    return page;
}

// One side of a comparison: a player folder of its own for the benchmark, set to the page's site.
struct Side {
    const char* name;
    std::unique_ptr<PlayerFolder> folder;
    std::string settings;
};

struct Sides {
    Side old{"old", nullptr, {}};
    Side now{"new", nullptr, {}};
};

Sides MakeSides(const std::string& benchmark, const LoopbackSite& site, const std::string& title) {
    Sides sides;
    const std::string work = S().work->File(benchmark);
    sides.old.folder = std::make_unique<PlayerFolder>(S().oldApp, work + "-old");
    sides.now.folder = std::make_unique<PlayerFolder>(S().newApp, work + "-new");
    sides.old.settings = start_pages::SettingsFor(S().oldApp, site.Address(""), title);
    sides.now.settings = start_pages::SettingsFor(S().newApp, site.Address(""), title);
    return sides;
}

std::string SafeName(std::string name) {
    for (char& c : name) {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

// TERM closes a running player (0); one still on its last step of the start-up ends at once (128 +
// TERM), as the player does for a TERM before its window runs.
bool EndedAsAsked(const PlayerEnd& end) {
    return end.exited && (end.status == 0 || end.status == 128 + SIGTERM);
}

// A run that breaks is reported, and the program ends with a failure.
void Broken(benchmark::State& state, const std::string& why) {
    S().broken = true;
    std::fprintf(stderr, "broken run: %s\n", why.c_str());
    state.SkipWithError(("broken run: " + why).c_str());
}

// ---- starts ----

struct StartFigures {
    std::vector<double> startupMs;
    std::vector<double> cpuMs;
    std::vector<double> trialMs;
    std::vector<double> trialMb;
    int blank = 0; // starts with a picture left blank
    int shown = 0;
    int refused = 0;
    int other = 0;
    std::string why; // the last refusal
};

struct Start {
    bool ok = false;
    std::string broke;
    double startupMs = 0;
    double cpuMs = 0;
    PageOutcome page;
};

Start RunStart(const Side& side, std::chrono::milliseconds limit) {
    Start start;
    if (!side.folder->WriteData("config.ini", side.settings)) {
        start.broke = "cannot write the settings of " + side.folder->Path();
        return start;
    }
    PlayerProcess player(*side.folder, {}, {});
    start.startupMs = player.WaitForLog("start-up done", limit);
    std::this_thread::sleep_for(kBeforeTerm);
    const std::string log = player.Log();
    player.Term();
    const PlayerEnd end = player.Wait();
    start.cpuMs = end.cpuMs + end.orphansCpuMs;
    start.page = OutcomeOf(log);
    start.ok = start.startupMs >= 0 && EndedAsAsked(end);
    if (!start.ok) {
        start.broke = std::string(side.name) + " player: " +
                      (start.startupMs < 0 ? "no \"start-up done\" within the limit"
                                           : "ended with status " + std::to_string(end.status)) +
                      "; the end of its log:\n" + bench_player::LogTail(log);
    }
    return start;
}

void Add(StartFigures& figures, const Start& start) {
    figures.startupMs.push_back(start.startupMs);
    figures.cpuMs.push_back(start.cpuMs);
    switch (start.page.outcome) {
    case Outcome::Shown:
        ++figures.shown;
        figures.trialMs.push_back(start.page.trialMs);
        if (start.page.trialMb >= 0) {
            figures.trialMb.push_back(start.page.trialMb);
        }
        figures.blank += start.page.blank ? 1 : 0;
        break;
    case Outcome::Refused:
        ++figures.refused;
        figures.why = start.page.why;
        break;
    case Outcome::Other:
        ++figures.other;
        figures.why = start.page.why.empty() ? "no line about the page" : start.page.why;
        break;
    }
}

struct PageStarts {
    StartFigures old;
    StartFigures now;
};
std::map<std::string, PageStarts>& QuietStarts() {
    static std::map<std::string, PageStarts> figures;
    return figures;
}
std::map<std::string, PageStarts>& LoadedStarts() {
    static std::map<std::string, PageStarts> figures;
    return figures;
}

void ShownCounters(benchmark::State& state, const PageStarts& figures) {
    state.counters["old_shown"] = figures.old.shown;
    state.counters["old_refused"] = figures.old.refused;
    state.counters["new_shown"] = figures.now.shown;
    state.counters["new_refused"] = figures.now.refused;
    std::string label;
    if (figures.old.refused + figures.old.other > 0) {
        label += "old: " + figures.old.why + " ";
    }
    if (figures.now.refused + figures.now.other > 0) {
        label += "new: " + figures.now.why;
    }
    state.SetLabel(label);
}

// Starts old and new in turns on one page (with the site's other `files`), each once per iteration;
// `loaded` with busy processes on the players' cores.
void StartsOf(benchmark::State& state, const std::string& name, const std::string& html, bool loaded,
              std::map<std::string, std::string> files = {}) {
    files[kPagePath] = html;
    LoopbackSite site(std::move(files));
    const Sides sides =
        MakeSides((loaded ? "loaded-" : "quiet-") + SafeName(name), site, start_pages::TitleOf(html));
    PageStarts& figures = (loaded ? LoadedStarts() : QuietStarts())[name];
    figures = {};
    std::optional<bench_player::BusyMachine> busy;
    if (loaded) {
        busy.emplace();
    }
    const auto limit = loaded ? std::chrono::milliseconds(180s) : std::chrono::milliseconds(60s);
    int turn = 0;
    for (auto _ : state) {
        const bool oldFirst = turn++ % 2 == 0;
        for (const Side* side : {oldFirst ? &sides.old : &sides.now, oldFirst ? &sides.now : &sides.old}) {
            const Start start = RunStart(*side, limit);
            if (!start.ok) {
                Broken(state, name + ": " + start.broke);
                return;
            }
            Add(side == &sides.old ? figures.old : figures.now, start);
        }
    }
    const double oldStartup = Median(figures.old.startupMs);
    const double newStartup = Median(figures.now.startupMs);
    state.counters["old_startup_ms"] = oldStartup;
    state.counters["new_startup_ms"] = newStartup;
    state.counters["startup_new/old"] = newStartup / oldStartup;
    if (!loaded) {
        const double oldCpu = Median(figures.old.cpuMs);
        const double newCpu = Median(figures.now.cpuMs);
        state.counters["old_cpu_ms"] = oldCpu;
        state.counters["new_cpu_ms"] = newCpu;
        state.counters["cpu_new/old"] = newCpu / oldCpu;
    }
    if (!figures.old.trialMs.empty() && !figures.now.trialMs.empty()) {
        state.counters["old_trial_ms"] = Median(figures.old.trialMs);
        state.counters["new_trial_ms"] = Median(figures.now.trialMs);
    }
    // Each side's, as a side that refused the page has none.
    for (const auto& [side, mb] :
         {std::pair{"old_trial_mb", &figures.old.trialMb}, std::pair{"new_trial_mb", &figures.now.trialMb}}) {
        if (!mb->empty()) {
            state.counters[side] = Median(*mb);
        }
    }
    state.counters["old_blank"] = figures.old.blank;
    state.counters["new_blank"] = figures.now.blank;
    ShownCounters(state, figures);
}

// The geometric means of the pages' medians, new over old.
void StartUpAllPages(benchmark::State& state) {
    std::vector<double> startup, cpu;
    for (auto _ : state) {
        for (const auto& [page, figures] : QuietStarts()) {
            // The pages of one costly picture are each a case of their own.
            if (page.rfind("picture-", 0) == 0) {
                continue;
            }
            if (!figures.old.startupMs.empty() && !figures.now.startupMs.empty()) {
                startup.push_back(Median(figures.now.startupMs) / Median(figures.old.startupMs));
                cpu.push_back(Median(figures.now.cpuMs) / Median(figures.old.cpuMs));
            }
        }
    }
    if (startup.empty()) {
        state.SkipWithError("no StartUp case ran");
        return;
    }
    state.counters["pages"] = static_cast<double>(startup.size());
    state.counters["startup_new/old"] = GeometricMean(startup);
    state.counters["cpu_new/old"] = GeometricMean(cpu);
}

// The pages old showed that new refused (or did not show) at least once, quiet and loaded.
void RefusedAllPages(benchmark::State& state) {
    int quiet = 0, loaded = 0, pages = 0;
    std::string names;
    for (auto _ : state) {
        for (const auto* starts : {&QuietStarts(), &LoadedStarts()}) {
            for (const auto& [page, figures] : *starts) {
                ++pages;
                if (figures.old.shown > 0 && figures.now.refused + figures.now.other > 0) {
                    (starts == &QuietStarts() ? quiet : loaded) += 1;
                    names += (starts == &QuietStarts() ? "quiet:" : "loaded:") + page + " ";
                }
            }
        }
    }
    if (pages == 0) {
        state.SkipWithError("no StartUp or StartUpLoaded case ran");
        return;
    }
    state.counters["refused_by_new_quiet"] = quiet;
    state.counters["refused_by_new_loaded"] = loaded;
    state.SetLabel(names.empty() ? "new shows every page old shows" : "refused by new: " + names);
}

// ---- clicks ----

struct ClickFigures {
    std::vector<double> shownMs;
    std::vector<double> windowMs;        // until a moment after the page shows
    std::vector<double> windowToShownMs; // until it shows
    int missed = 0;                      // clicks whose page did not show
    int notShown = 0;                    // starts whose first page did not show
};
struct PageClicks {
    ClickFigures old;
    ClickFigures now;
};
std::map<std::string, PageClicks>& Clicks() {
    static std::map<std::string, PageClicks> figures;
    return figures;
}

bench_x::Desktop* Desktop() {
    if (!S().desktopTried) {
        S().desktopTried = true;
        S().desktop = std::make_unique<bench_x::Desktop>();
    }
    return S().desktop->Ok() ? S().desktop.get() : nullptr;
}

// The middle of the band of `colour` in the window, where a click follows the link and where the next
// page's band shows, right of the link's text.
struct Point {
    int x = -1;
    int y = -1;
};
Point BandIn(const bench_x::Picture& picture, std::uint32_t colour) {
    int left = picture.width, right = -1, top = picture.height, bottom = -1;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.At(x, y) == colour) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right - left < 40 || bottom - top < 10) {
        return {};
    }
    return {left + 3 * (right - left) / 4, (top + bottom) / 2};
}

// Waits until the window shows `colour` at `at`; the milliseconds from `from`, or -1.
double WaitForPixel(bench_x::Desktop& desktop, bench_x::Window window, Point at, std::uint32_t colour,
                    Clock::time_point from, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        if (desktop.Pixel(window, at.x, at.y) == colour) {
            return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
        }
        std::this_thread::sleep_for(500us);
    }
    return -1;
}

// One player started on the desktop and clicked `clicks` times between the two pages.
bool RunClicks(bench_x::Desktop& desktop, const Side& side, int clicks, ClickFigures& figures,
               std::string& broke) {
    if (!side.folder->WriteData("config.ini", side.settings)) {
        broke = "cannot write the settings of " + side.folder->Path();
        return false;
    }
    PlayerProcess player(*side.folder, {"SDL_VIDEODRIVER=x11", "DISPLAY=" + desktop.Name()}, {});
    const auto fail = [&](const std::string& why) {
        broke = std::string(side.name) + " player: " + why + "; the end of its log:\n" +
                bench_player::LogTail(player.Log());
        return false;
    };
    if (player.WaitForLog("start-up done", 60s) < 0) {
        return fail("no \"start-up done\" within the limit");
    }
    if (OutcomeOf(player.Log()).outcome != Outcome::Shown) {
        ++figures.notShown;
    } else {
        const bench_x::Window window = desktop.WindowOf(player.Pid());
        if (window == 0) {
            return fail("no window on the desktop");
        }
        Point band;
        const auto end = Clock::now() + 10s;
        while ((band = BandIn(desktop.Pixels(window), kPixelA)).x < 0 && Clock::now() < end) {
            std::this_thread::sleep_for(10ms);
        }
        if (band.x < 0) {
            return fail("the page's band did not show in its window");
        }
        std::uint32_t next = kPixelB;
        for (int i = 0; i < clicks; ++i) {
            // The window thread's own time while the user reads: what it spends on nothing, taken off
            // the click's.
            const double idleFrom = player.WindowThreadRunMs();
            const auto readFrom = Clock::now();
            std::this_thread::sleep_for(kReading);
            const double idlePerMs =
                (player.WindowThreadRunMs() - idleFrom) /
                std::chrono::duration<double, std::milli>(Clock::now() - readFrom).count();
            const double cpuFrom = player.WindowThreadRunMs();
            const auto clickAt = Clock::now();
            if (!desktop.Click(window, band.x, band.y)) {
                return fail("the click could not be sent");
            }
            const double shownMs = WaitForPixel(desktop, window, band, next, clickAt, 15s);
            if (shownMs < 0) {
                ++figures.missed;
                break;
            }
            const double toShownMs = player.WindowThreadRunMs() - cpuFrom - idlePerMs * shownMs;
            std::this_thread::sleep_for(kAfterShown);
            const double spanMs = std::chrono::duration<double, std::milli>(Clock::now() - clickAt).count();
            figures.shownMs.push_back(shownMs);
            figures.windowToShownMs.push_back(std::max(0.0, toShownMs));
            figures.windowMs.push_back(
                std::max(0.0, player.WindowThreadRunMs() - cpuFrom - idlePerMs * spanMs));
            next = next == kPixelB ? kPixelA : kPixelB;
        }
    }
    player.Term();
    const PlayerEnd end = player.Wait();
    if (!EndedAsAsked(end)) {
        return fail("ended with status " + std::to_string(end.status));
    }
    return true;
}

// Old and new in turns on one pair of pages: a round of each per iteration.
void ClicksOf(benchmark::State& state, const std::string& name, const std::string& html) {
    bench_x::Desktop* desktop = Desktop();
    if (!desktop) {
        state.SkipWithError(("skipped: no X desktop to click on: " + S().desktop->Why()).c_str());
        return;
    }
    LoopbackSite site({{kPagePath, start_pages::PageWithLinkBand(html, kOtherPath, kBandA)},
                       {kOtherPath, start_pages::PageWithLinkBand(html, kPagePath, kBandB)}});
    const Sides sides = MakeSides("clicks-" + SafeName(name), site, start_pages::TitleOf(html));
    PageClicks& figures = Clicks()[name];
    figures = {};
    int turn = 0;
    for (auto _ : state) {
        const bool oldFirst = turn++ % 2 == 0;
        for (const Side* side : {oldFirst ? &sides.old : &sides.now, oldFirst ? &sides.now : &sides.old}) {
            std::string broke;
            if (!RunClicks(*desktop, *side, S().options.clicks,
                           side == &sides.old ? figures.old : figures.now, broke)) {
                Broken(state, name + ": " + broke);
                return;
            }
        }
    }
    state.counters["old_shown_ms"] = Median(figures.old.shownMs);
    state.counters["new_shown_ms"] = Median(figures.now.shownMs);
    if (!figures.old.shownMs.empty() && !figures.now.shownMs.empty()) {
        state.counters["shown_new/old"] = Median(figures.now.shownMs) / Median(figures.old.shownMs);
    }
    state.counters["old_window_to_shown_ms"] = Median(figures.old.windowToShownMs);
    state.counters["new_window_to_shown_ms"] = Median(figures.now.windowToShownMs);
    state.counters["old_window_ms"] = Median(figures.old.windowMs);
    state.counters["new_window_ms"] = Median(figures.now.windowMs);
    state.counters["new_window_max_ms"] =
        figures.now.windowMs.empty()
            ? 0
            : *std::max_element(figures.now.windowMs.begin(), figures.now.windowMs.end());
    state.counters["old_missed"] = figures.old.missed + figures.old.notShown;
    state.counters["new_missed"] = figures.now.missed + figures.now.notShown;
}

// The geometric mean of the pages' click to shown, new over old, and the window thread's time of the
// page where it was longest.
void ClickAllPages(benchmark::State& state) {
    std::vector<double> shown;
    double oldWindowMs = 0, newWindowMs = 0;
    for (auto _ : state) {
        for (const auto& [page, figures] : Clicks()) {
            if (!figures.old.shownMs.empty() && !figures.now.shownMs.empty()) {
                shown.push_back(Median(figures.now.shownMs) / Median(figures.old.shownMs));
                oldWindowMs = std::max(oldWindowMs, Median(figures.old.windowMs));
                newWindowMs = std::max(newWindowMs, Median(figures.now.windowMs));
            }
        }
    }
    if (shown.empty()) {
        state.SkipWithError("no ClickToShown case showed its pages on both sides");
        return;
    }
    state.counters["pages"] = static_cast<double>(shown.size());
    state.counters["shown_new/old"] = GeometricMean(shown);
    state.counters["old_window_ms_worst_page"] = oldWindowMs;
    state.counters["new_window_ms_worst_page"] = newWindowMs;
}

// ---- the program ----

void Register() {
    const Options& o = S().options;
    for (const bool loaded : {false, true}) {
        const std::string kind = loaded ? "StartUpLoaded/" : "StartUp/";
        for (const auto& [name, html] : S().pages) {
            benchmark::RegisterBenchmark((kind + name).c_str(),
                                         [name = name, html = html, loaded](benchmark::State& state) {
                                             StartsOf(state, name, html, loaded);
                                         })
                ->Iterations(loaded ? o.loadedStarts : o.starts)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
        for (const start_pages::PicturePage& page : S().picturePages) {
            benchmark::RegisterBenchmark((kind + "picture-" + page.name).c_str(),
                                         [page, loaded](benchmark::State& state) {
                                             StartsOf(state, "picture-" + page.name, page.html, loaded,
                                                      page.files);
                                         })
                ->Iterations(loaded ? o.loadedStarts : o.starts)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
        if (!loaded) {
            benchmark::RegisterBenchmark("StartUpAllPages", StartUpAllPages)->Iterations(1);
        }
    }
    benchmark::RegisterBenchmark("RefusedAllPages", RefusedAllPages)->Iterations(1);
    std::vector<std::pair<std::string, std::string>> clicked = {{"ordinary", start_pages::OrdinaryPage(0)}};
    clicked.insert(clicked.end(), S().pages.begin(), S().pages.end());
    for (const auto& [name, html] : clicked) {
        benchmark::RegisterBenchmark(
            ("ClickToShown/" + name).c_str(),
            [name = name, html = html](benchmark::State& state) { ClicksOf(state, name, html); })
            ->Iterations(o.clickRounds)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark("ClickAllPages", ClickAllPages)->Iterations(1);
}

} // namespace

int main(int argc, char** argv) {
    Options& options = S().options;
    std::vector<char*> kept;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!bench_player::TakeCountOption(arg, "starts", &options.starts) &&
            !bench_player::TakeCountOption(arg, "loaded_starts", &options.loadedStarts) &&
            !bench_player::TakeCountOption(arg, "clicks", &options.clicks) &&
            !bench_player::TakeCountOption(arg, "click_rounds", &options.clickRounds)) {
            kept.push_back(argv[i]);
        }
    }
    int keptCount = static_cast<int>(kept.size());
    benchmark::Initialize(&keptCount, kept.data());
    if (benchmark::ReportUnrecognizedArguments(keptCount, kept.data())) {
        return 1;
    }
    if (const int status = bench_player::TakeBothPlayers("start page players' benchmark", "e5528c3",
                                                         &S().oldApp, &S().newApp)) {
        return status;
    }
    bench_player::AdoptOrphans();
    S().work = std::make_unique<testsupport::TempFolder>("kalevo-pagebench");
    S().pages = {{"sections40", start_pages::OrdinaryPage(1)},
                 {"paragraphs1400", start_pages::OrdinaryPage(2)},
                 {"cells3000", start_pages::OrdinaryPage(3)}};
    const start_pages::PydocPages pydoc = start_pages::MakePydocPages(
        S().work->Path().string(), {"argparse", "collections", "email.message", "http.client", "typing"});
    if (!pydoc.why.empty()) {
        std::fprintf(stderr, "broken run: %s\n", pydoc.why.c_str());
        return 1;
    }
    for (const auto& [module, html] : pydoc.pages) {
        S().pages.emplace_back("pydoc-" + module, html);
    }
    start_pages::PicturePages pictures = start_pages::MakePicturePages(S().work->Path().string());
    if (!pictures.why.empty()) {
        std::fprintf(stderr, "broken run: %s\n", pictures.why.c_str());
        return 1;
    }
    S().picturePages = std::move(pictures.pages);
    start_pages::PicturePages late = start_pages::MakeLateHeaderPages(S().work->Path().string());
    if (!late.why.empty()) {
        std::fprintf(stderr, "broken run: %s\n", late.why.c_str());
        return 1;
    }
    S().picturePages.insert(S().picturePages.end(), late.pages.begin(), late.pages.end());
    benchmark::AddCustomContext("old", S().oldApp);
    benchmark::AddCustomContext("new", S().newApp);
    benchmark::AddCustomContext("load average", bench_player::ReadAll("/proc/loadavg"));
    benchmark::AddCustomContext("loaded cores", bench_player::BusyMachine::Described());
    Register();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    S().desktop.reset();
    S().work.reset();
    if (S().broken) {
        std::fprintf(stderr, "The run broke: see the \"broken run\" lines above.\n");
        return 1;
    }
    return 0;
}
