// A fast scroll over a long start page through the real players, an earlier build (old:
// KALEVO_BENCH_OLD_APP, a program folder of `scripts/build-old-release COMMIT`) against the build under
// test (new: KALEVO_BENCH_NEW_APP), in turns, under Xvfb and openbox, as a user's hand does it (XTest),
// the window's pixels read back while it happens (XGetImage).
//
//   Flick/PAGE   150 notches of the wheel down the page, one every 6 ms (0.9 s), from its top.
//   Drag/PAGE    the scroll bar's thumb taken at the top and dragged to the bar's bottom in 150 moves,
//                one every 10 ms (1.5 s).
//   FlickLoaded/PAGE, DragLoaded/PAGE   the same on a busy machine: the players on two cores with
//                eight busy processes.
//
// The pages: the 1,400 paragraphs of the start page benchmarks, each of a colour of its own so that
// every screen differs and tells where on the page it is (43,000 pixels tall in the player's 400 x 300
// view), and pydoc's page of argparse (11,000), each with one rule added that tints the page's
// background, so that white in the view is a part of the page not drawn: a screen "shows white" when a
// whole row of the page's part of the view is white. Every change of the view and its bar the benchmark
// sees is a screen. For each side (the median of its rounds):
//   white_share    the screens that show white, of all the screens seen from the first notch or move
//                  until the view settles (unchanged for 0.5 s);
//   white_ms       how long the view showed white meanwhile;
//   held_share     the screens whose page part, not white, is the one before while the bar moved on;
//   stale_share    (the coloured paragraphs) the screens whose place on the page is not where their
//                  thumb says (the thumb follows the pointer): their top row outside the rows the
//                  thumb's top pixel stands for, give or take a paragraph, of the `placed` screens
//                  whose place and thumb were both found;
//   behind_px      (the same) how far, median, a screen's place was from where the hand had put the
//                  page by then;
//   frozen_ms      the longest the page part stood still while the hand still moved, but at the
//                  screen it settles on (a flick past the page's end) (frozen_max_ms: the longest of
//                  every round);
//   final_ms       from the last notch or move to the first sight of the final screen;
//   trial_cpu_ms   the processor time of the player's trials from the first notch until it settled.
// The figures are reported, never enforced: the program fails only when a run breaks, and without the
// two variables it says what it needs and ends with 77 (skipped).
//
// Measured on 2026-12-17, old 1685d90 against the trial that finishes the screen it began and then
// draws the one asked for last, and the view that shows the drawn screen nearest the one scrolled to
// while its bars stay where the hand put them, on eight cores shared with other builds (load 8-12, two
// rounds; Loaded: the players on two cores with eight busy processes), old -> new:
//   Drag/paragraphs1400          stale 0.014 -> 0, behind 0.5 -> 0.5 px, frozen 43 -> 46 ms
//   Flick/paragraphs1400         stale 0 -> 0, frozen 19 -> 19 ms
//   DragLoaded/paragraphs1400    stale 0.99 -> 0.98, held 0.99 -> 0.38, behind 22,200 -> 1,080 px,
//                                frozen 1,470 -> 36 ms
//   FlickLoaded/paragraphs1400   stale 0 -> 0.009, frozen 27 -> 44 ms (longest 30 -> 50)
//   FlickLoaded/pydoc-argparse   frozen 32 -> 32 ms (longest 49 -> 35)
//   white_share 0 on both sides throughout. With eight more busy processes on every core (load 24,
//   four rounds): FlickLoaded/paragraphs1400 frozen 619 -> 179 ms (longest 858 -> 438),
//   DragLoaded frozen 1,356 -> 63 ms (longest 1,484 -> 91), stale 0.97 -> 0.97.
//
//   scripts/build-release && scripts/build-old-release 1685d90
//   export KALEVO_BENCH_OLD_APP=$PWD/build-old/1685d90/build/app KALEVO_BENCH_NEW_APP=$PWD/build/app
//   build-bench/bench/bench_start_page_scroll --rounds=2
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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
using bench_player::PlayerFolder;
using bench_player::PlayerProcess;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* kPagePath = "/klv_player/defaultpage.html";
// The page's background, and what the view shows where it has not drawn the page.
constexpr std::uint32_t kTint = 0xFAFAF0;
constexpr std::uint32_t kWhite = 0xFFFFFF;
// The view's vertical bar: its track and its thumb, 12 pixels wide right of the page.
constexpr std::uint32_t kThumb = 0xA0A0A0;
constexpr int kBar = 12;
constexpr int kNotches = 150;
constexpr auto kNotchEvery = 6ms;
constexpr int kMoves = 150;
constexpr auto kMoveEvery = 10ms;
// The view unchanged this long: it shows its final screen.
constexpr auto kSettled = 500ms;
constexpr auto kWatchLimit = 20s;

struct Setup {
    std::string oldApp;
    std::string newApp;
    int rounds = 3;
    std::unique_ptr<testsupport::TempFolder> work;
    std::vector<std::pair<std::string, std::string>> pages; // name, tinted HTML
    std::unique_ptr<bench_x::Desktop> desktop;
    bool broken = false;
};
Setup& S() {
    static Setup setup;
    return setup;
}

// The 1,400 paragraphs of the start page benchmarks, each of a colour of its own, so that every screen
// differs from every other and says where on the page it is: a screen held where the page moved on
// shows, where one of the plain paragraphs looks like the next.
constexpr int kParagraphs = 1400;
std::uint32_t ParagraphColour(int i) {
    return (static_cast<std::uint32_t>(0x20 + i % 200) << 16) |
           (static_cast<std::uint32_t>(0x20 + 8 * (i / 200)) << 8) | 0x60;
}
// The paragraph of a colour, or -1.
int ParagraphOf(std::uint32_t colour) {
    const int r = static_cast<int>(colour >> 16 & 0xFF) - 0x20;
    const int g = static_cast<int>(colour >> 8 & 0xFF) - 0x20;
    if ((colour & 0xFF) != 0x60 || r < 0 || r >= 200 || g < 0 || g % 8 != 0) {
        return -1;
    }
    const int i = r + 200 * (g / 8);
    return i < kParagraphs ? i : -1;
}
std::string ColouredParagraphs() {
    std::string html = start_pages::OrdinaryPage(2);
    const std::size_t body = html.find("<body>") + 6;
    std::string paragraphs;
    for (int i = 0; i < kParagraphs; ++i) {
        char p[64];
        std::snprintf(p, sizeof(p), "<p style=\"background-color:#%06X\">word</p>", ParagraphColour(i));
        paragraphs += p;
    }
    return html.substr(0, body) + paragraphs + html.substr(html.find("</body>"));
}

std::string Tinted(const std::string& html) {
    char rule[64];
    std::snprintf(rule, sizeof(rule), "<style>html { background-color: #%06X }</style>", kTint);
    const std::size_t head = html.find("</head>");
    return head == std::string::npos ? rule + html : html.substr(0, head) + rule + html.substr(head);
}

// The page's part of the view in the window, and the bar right of it.
struct Region {
    int x = 0;
    int y = 0;
    int width = 0; // of the page's part; the bar follows
    int height = 0;
};

// The page's part: where the window shows the page's background.
bool FindRegion(const bench_x::Picture& picture, Region* region) {
    int left = picture.width, right = -1, top = picture.height, bottom = -1;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.At(x, y) == kTint) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right - left < 100 || bottom - top < 100 || right + 1 + kBar > picture.width) {
        return false;
    }
    *region = {left, top, right - left + 1, bottom - top + 1};
    return true;
}

bench_x::Picture Capture(bench_x::Desktop& desktop, bench_x::Window window, const Region& region) {
    return desktop.Pixels(window, region.x, region.y, region.width + kBar, region.height);
}

// Whether a whole row of the page's part is white.
bool ShowsWhite(const bench_x::Picture& picture, int pageWidth) {
    for (int y = 0; y < picture.height; ++y) {
        bool white = true;
        for (int x = 0; x < pageWidth && white; ++x) {
            white = picture.At(x, y) == kWhite;
        }
        if (white) {
            return true;
        }
    }
    return false;
}

bool SamePage(const bench_x::Picture& a, const bench_x::Picture& b, int pageWidth) {
    if (a.width != b.width || a.height != b.height) {
        return false;
    }
    for (int y = 0; y < a.height; ++y) {
        if (!std::equal(a.pixels.begin() + static_cast<std::ptrdiff_t>(y) * a.width,
                        a.pixels.begin() + static_cast<std::ptrdiff_t>(y) * a.width + pageWidth,
                        b.pixels.begin() + static_cast<std::ptrdiff_t>(y) * b.width)) {
            return false;
        }
    }
    return true;
}

// The processor time of the player's trials (its children running the trial program), milliseconds.
double TrialsCpuMs(pid_t player) {
    double ms = 0;
    DIR* proc = opendir("/proc");
    if (!proc) {
        return 0;
    }
    while (const dirent* entry = readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0) {
            continue;
        }
        const std::string stat = bench_player::ReadAll("/proc/" + std::to_string(pid) + "/stat");
        const std::size_t open = stat.find('(');
        const std::size_t close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos ||
            stat.compare(open + 1, close - open - 1, "kalevo-pagetria") != 0) {
            continue;
        }
        std::istringstream fields(stat.substr(close + 2));
        std::string field;
        pid_t parent = 0;
        unsigned long long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 4) {
                parent = static_cast<pid_t>(std::atoi(field.c_str()));
            } else if (i == 14) {
                utime = std::stoull(field);
            } else if (i == 15) {
                stime = std::stoull(field);
            }
        }
        if (parent == player) {
            ms += 1000.0 * static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
        }
    }
    closedir(proc);
    return ms;
}

enum class Kind { Flick, Drag };

// Where a screen of the coloured paragraphs is on the page: the page's row at its top, from the first
// paragraph that starts on it and the paragraphs' first top and pitch (`where` of the page's top
// screen); -1 for a screen of another page.
struct Pitch {
    int first = -1; // the row the first paragraph starts on
    int pitch = 0;
};
int PageRowOf(const bench_x::Picture& picture, int pageWidth, const Pitch& where) {
    const int x = pageWidth - 20;
    for (int y = 1; y < picture.height && where.pitch > 0; ++y) {
        const int i = ParagraphOf(picture.At(x, y));
        if (i >= 0 && ParagraphOf(picture.At(x, y - 1)) != i) {
            return where.first + i * where.pitch - y;
        }
    }
    return -1;
}
Pitch PitchOf(const bench_x::Picture& top, int pageWidth) {
    Pitch where;
    std::vector<int> starts;
    for (int y = 1; y < top.height && starts.size() < 2; ++y) {
        const int i = ParagraphOf(top.At(pageWidth - 20, y));
        if (i == static_cast<int>(starts.size()) && ParagraphOf(top.At(pageWidth - 20, y - 1)) != i) {
            starts.push_back(y);
        }
    }
    if (starts.size() == 2) {
        where = {starts[0], starts[1] - starts[0]};
    }
    return where;
}
// The thumb of the view's vertical bar in a sight of the window.
struct Thumb {
    int top = -1;
    int length = 0;
};
Thumb ThumbIn(const bench_x::Picture& window, const Region& region) {
    Thumb thumb;
    const int x = region.x + region.width + kBar / 2;
    if (x >= window.width) {
        return thumb;
    }
    for (int y = region.y; y < region.y + region.height && y < window.height; ++y) {
        if (window.At(x, y) == kThumb) {
            thumb.top = thumb.top < 0 ? y - region.y : thumb.top;
            ++thumb.length;
        } else if (thumb.top >= 0) {
            break;
        }
    }
    return thumb;
}

// The top of the bar's thumb in a screen of the page's part and its bar, or -1.
int ThumbTopOf(const bench_x::Picture& picture, int pageWidth) {
    return ThumbIn(picture, Region{0, 0, pageWidth, picture.height}).top;
}

struct Seen {
    int screens = 0;
    int white = 0;
    int held = 0;
    // Of the coloured paragraphs: the screens whose place on the page is not where their thumb says,
    // and how far each screen was from where the hand had put the page by then, pixels.
    int placed = 0;
    int stale = 0;
    std::vector<double> behind;
    double frozenMs = 0; // the longest the page part stood still while the hand moved, but at its end
    double whiteMs = 0;
    double finalMs = -1;
    double trialCpuMs = 0;
};

// Runs the hand's `act` on a thread of its own (it gives the time of its last input) and reads the view
// meanwhile and until it settles.
// `act` moves the hand, and keeps in `progress` how far: notches turned, or the pointer's row (a drag:
// `grip` rows down the view, the pointer holds the thumb at the page's top).
bool Watch(bench_x::Desktop& desktop, bench_x::Window window, const Region& region, pid_t player,
           const std::function<Clock::time_point(std::atomic<int>&)>& act, Kind kind, int grip, Seen& seen) {
    const double cpuFrom = TrialsCpuMs(player);
    std::atomic<bool> done{false};
    std::atomic<int> progress{0};
    Clock::time_point last;
    std::thread hand([&] {
        last = act(progress);
        done.store(true);
    });
    bench_x::Picture shown = Capture(desktop, window, region);
    const Pitch where = PitchOf(shown, region.width);
    // The thumb's top as drawn at the page's top: a thumb's place is counted from there.
    const int thumbFrom = ThumbTopOf(shown, region.width);
    const auto thumbAt = [&](const bench_x::Picture& picture) {
        const int top = ThumbTopOf(picture, region.width);
        return top < 0 || thumbFrom < 0 ? -1 : top - thumbFrom;
    };
    auto shownAt = Clock::now();
    auto pageAt = shownAt;
    bool white = ShowsWhite(shown, region.width);
    // Each screen's place, its thumb's and the hand's at the time, once the end shows the scale.
    struct Sample {
        int row;
        int thumb;
        int hand;
    };
    std::vector<Sample> samples;
    // How long the page part has stood still while the hand moved; the long stretches are kept with
    // their page, so that the page standing at its end (a flick past it) counts for nothing.
    double still = 0;
    std::vector<std::pair<double, bench_x::Picture>> longStill;
    const auto endStill = [&](const bench_x::Picture& page) {
        if (still >= 50) {
            longStill.emplace_back(still, page);
        } else {
            seen.frozenMs = std::max(seen.frozenMs, still);
        }
        still = 0;
    };
    const auto end = Clock::now() + kWatchLimit;
    while (Clock::now() < end && !(done.load() && Clock::now() - shownAt >= kSettled)) {
        std::this_thread::sleep_for(1ms);
        bench_x::Picture picture = Capture(desktop, window, region);
        const auto now = Clock::now();
        if (!done.load()) {
            still = std::max(still, std::chrono::duration<double, std::milli>(now - pageAt).count());
        }
        if (picture.pixels.empty() || picture.pixels == shown.pixels) {
            continue;
        }
        if (white) {
            seen.whiteMs += std::chrono::duration<double, std::milli>(now - shownAt).count();
        }
        white = ShowsWhite(picture, region.width);
        ++seen.screens;
        seen.white += white ? 1 : 0;
        const bool samePage = SamePage(picture, shown, region.width);
        seen.held += !white && samePage ? 1 : 0;
        if (!samePage) {
            endStill(shown);
            pageAt = now;
        }
        samples.push_back({PageRowOf(picture, region.width, where), thumbAt(picture), progress.load()});
        shown = std::move(picture);
        shownAt = now;
    }
    hand.join();
    if (!done.load() || Clock::now() >= end) {
        return false;
    }
    endStill(shown);
    for (const auto& [ms, page] : longStill) {
        if (!SamePage(page, shown, region.width)) {
            seen.frozenMs = std::max(seen.frozenMs, ms);
        }
    }
    // The last screen gives the scale: its row, its thumb's top and where the hand left the page.
    const int finalRow = PageRowOf(shown, region.width, where);
    const int finalThumb = thumbAt(shown);
    if (finalRow > 0 && finalThumb > 0) {
        // A pixel of the thumb's way stands for k rows of the page, and a thumb whose top is at pixel t
        // says the page's row at the view's top is from t k to (t + 1) k. The last screen tells k
        // within (finalRow / (finalThumb + 1), finalRow / finalThumb]. A screen is where its thumb
        // says when its row, give or take a paragraph, fits its thumb for some such k; one a thumb's
        // pixel behind does not.
        const double perPixel = static_cast<double>(finalRow) / finalThumb;
        const double leastPerPixel = static_cast<double>(finalRow) / (finalThumb + 1);
        for (const Sample& sample : samples) {
            if (sample.row < 0 || sample.thumb < 0) {
                continue;
            }
            ++seen.placed;
            const int least = static_cast<int>(std::floor(std::max(0, sample.row - where.pitch) / perPixel));
            const int most = static_cast<int>(std::floor((sample.row + where.pitch) / leastPerPixel));
            seen.stale += sample.thumb < least || sample.thumb > most ? 1 : 0;
            const double put = kind == Kind::Flick
                                   ? std::min<double>(finalRow, sample.hand * 80.0)
                                   : std::min<double>(finalRow, std::max(0, sample.hand - grip) * perPixel);
            seen.behind.push_back(std::abs(put - sample.row));
        }
    }
    seen.finalMs = std::max(0.0, std::chrono::duration<double, std::milli>(shownAt - last).count());
    seen.trialCpuMs = TrialsCpuMs(player) - cpuFrom;
    return !white;
}

struct Figures {
    std::vector<double> whiteShare;
    std::vector<double> whiteMs;
    std::vector<double> heldShare;
    std::vector<double> finalMs;
    std::vector<double> trialCpuMs;
    std::vector<double> screens;
    std::vector<double> frozenMs;
    std::vector<double> staleShare;
    std::vector<double> behindPx;
    std::vector<double> placed;
};

struct Side {
    const char* name;
    std::unique_ptr<PlayerFolder> folder;
    std::string settings;
};

// Waits until the window shows the page's part and its bar's thumb, the same in two sights in a row.
bool WaitForPage(bench_x::Desktop& desktop, bench_x::Window window, Region* region, Thumb* thumb) {
    const auto end = Clock::now() + 30s;
    Region last;
    Thumb lastThumb;
    while (Clock::now() < end) {
        const bench_x::Picture picture = desktop.Pixels(window);
        Region found;
        if (FindRegion(picture, &found)) {
            *region = found;
            const Thumb seen = ThumbIn(picture, found);
            if (seen.length > 0 && found.x == last.x && found.y == last.y && found.width == last.width &&
                found.height == last.height && seen.top == lastThumb.top && seen.length == lastThumb.length) {
                *thumb = seen;
                return true;
            }
            last = found;
            lastThumb = seen;
        }
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// Waits, within a limit, until the player's trials take no processor time for a while.
void WaitForIdleTrials(pid_t player) {
    const auto end = Clock::now() + 20s;
    double cpu = TrialsCpuMs(player);
    auto still = Clock::now();
    while (Clock::now() < end && Clock::now() - still < 300ms) {
        std::this_thread::sleep_for(50ms);
        const double now = TrialsCpuMs(player);
        if (now != cpu) {
            cpu = now;
            still = Clock::now();
        }
    }
}

// One player started on the desktop with the page, and one flick or drag.
bool RunOnce(bench_x::Desktop& desktop, const Side& side, Kind kind, Figures& figures, std::string& broke) {
    if (!side.folder->WriteData("config.ini", side.settings)) {
        broke = "cannot write the settings of " + side.folder->Path();
        return false;
    }
    PlayerProcess player(*side.folder, {"SDL_VIDEODRIVER=x11", "DISPLAY=" + desktop.Name()}, {});
    const auto fail = [&](const std::string& why) {
        broke = std::string(side.name) + " player: " + why + "; the end of its log:\n" +
                bench_player::LogTail(player.Log(), 8);
        return false;
    };
    if (player.WaitForLog("start-up done", 60s) < 0) {
        return fail("no \"start-up done\" within the limit");
    }
    if (player.Log().find(": its trial took ") == std::string::npos) {
        return fail("its page was not shown");
    }
    const bench_x::Window window = desktop.WindowOf(player.Pid());
    if (window == 0) {
        return fail("no window on the desktop");
    }
    // The page's part and the thumb at the top of its bar, the same in two sights one after the other:
    // on a busy machine the window manager may still be placing the window, or the view painting it.
    Region region;
    Thumb thumb;
    if (!WaitForPage(desktop, window, &region, &thumb)) {
        return fail(region.width == 0 ? "the page's background did not show in its window"
                                      : "no thumb on the bar");
    }
    // What the trial draws ahead of the first screen is done before the hand moves: its trials' processor
    // time stands still.
    WaitForIdleTrials(player.Pid());
    bench_x::Hand hand(desktop);
    if (!hand.Ok()) {
        return fail("no second connection to the desktop");
    }
    Seen seen;
    bool settled = false;
    if (kind == Kind::Flick) {
        hand.MoveTo(window, region.x + region.width / 2, region.y + region.height / 2);
        settled = Watch(
            desktop, window, region, player.Pid(),
            [&hand](std::atomic<int>& progress) {
                const auto from = Clock::now();
                for (int i = 0; i < kNotches; ++i) {
                    std::this_thread::sleep_until(from + i * kNotchEvery);
                    hand.Notch(true);
                    progress.store(i + 1);
                }
                return Clock::now();
            },
            kind, 0, seen);
    } else {
        // The thumb at the bar's top: taken at its middle.
        const int length = thumb.length;
        const int x = region.x + region.width + kBar / 2;
        const int from = region.y + thumb.top + length / 2;
        const int to = region.y + region.height - 1;
        hand.MoveTo(window, x, from);
        hand.Button(true);
        settled = Watch(
            desktop, window, region, player.Pid(),
            [&](std::atomic<int>& progress) {
                const auto start = Clock::now();
                for (int i = 1; i <= kMoves; ++i) {
                    std::this_thread::sleep_until(start + i * kMoveEvery);
                    const int y = from + (to - from) * i / kMoves;
                    hand.MoveTo(window, x, y);
                    progress.store(y - region.y);
                }
                hand.Button(false);
                return Clock::now();
            },
            kind, from - region.y, seen);
    }
    player.Term();
    player.Wait();
    if (!settled) {
        return fail("the view did not settle on a screen without white");
    }
    const double screens = std::max(1, seen.screens);
    figures.whiteShare.push_back(seen.white / screens);
    figures.whiteMs.push_back(seen.whiteMs);
    figures.heldShare.push_back(seen.held / screens);
    figures.finalMs.push_back(seen.finalMs);
    figures.trialCpuMs.push_back(seen.trialCpuMs);
    figures.screens.push_back(seen.screens);
    figures.frozenMs.push_back(seen.frozenMs);
    if (seen.placed > 0) {
        figures.staleShare.push_back(static_cast<double>(seen.stale) / seen.placed);
        figures.behindPx.push_back(Median(seen.behind));
        figures.placed.push_back(seen.placed);
    }
    return true;
}

void Report(benchmark::State& state, const char* side, const Figures& figures) {
    const std::string s = side;
    state.counters[s + "_white_share"] = Median(figures.whiteShare);
    state.counters[s + "_white_ms"] = Median(figures.whiteMs);
    state.counters[s + "_held_share"] = Median(figures.heldShare);
    state.counters[s + "_final_ms"] = Median(figures.finalMs);
    state.counters[s + "_trial_cpu_ms"] = Median(figures.trialCpuMs);
    state.counters[s + "_screens"] = Median(figures.screens);
    state.counters[s + "_frozen_ms"] = Median(figures.frozenMs);
    state.counters[s + "_frozen_max_ms"] =
        figures.frozenMs.empty() ? 0 : *std::max_element(figures.frozenMs.begin(), figures.frozenMs.end());
    if (!figures.staleShare.empty()) {
        state.counters[s + "_stale_share"] = Median(figures.staleShare);
        state.counters[s + "_behind_px"] = Median(figures.behindPx);
        state.counters[s + "_placed"] = Median(figures.placed);
    }
}

void Scroll(benchmark::State& state, Kind kind, const std::string& name, const std::string& html,
            bool loaded) {
    if (!S().desktop) {
        S().desktop = std::make_unique<bench_x::Desktop>();
    }
    bench_x::Desktop& desktop = *S().desktop;
    if (!desktop.Ok()) {
        state.SkipWithError(("skipped: no X desktop: " + desktop.Why()).c_str());
        return;
    }
    // The desktop is started before the load, so that only the players and the hand share its cores.
    std::optional<bench_player::BusyMachine> busy;
    if (loaded) {
        busy.emplace();
    }
    LoopbackSite site({{kPagePath, html}});
    const std::string work =
        S().work->File((kind == Kind::Flick ? "flick-" : "drag-") + name + (loaded ? "-loaded" : ""));
    Side old{"old", std::make_unique<PlayerFolder>(S().oldApp, work + "-old"),
             start_pages::SettingsFor(S().oldApp, site.Address(""), start_pages::TitleOf(html))};
    Side now{"new", std::make_unique<PlayerFolder>(S().newApp, work + "-new"),
             start_pages::SettingsFor(S().newApp, site.Address(""), start_pages::TitleOf(html))};
    Figures oldFigures, newFigures;
    int turn = 0;
    for (auto _ : state) {
        const bool oldFirst = turn++ % 2 == 0;
        for (const Side* side : {oldFirst ? &old : &now, oldFirst ? &now : &old}) {
            std::string broke;
            if (!RunOnce(desktop, *side, kind, side == &old ? oldFigures : newFigures, broke)) {
                S().broken = true;
                std::fprintf(stderr, "broken run: %s: %s\n", name.c_str(), broke.c_str());
                state.SkipWithError(("broken run: " + broke).c_str());
                return;
            }
        }
    }
    Report(state, "old", oldFigures);
    Report(state, "new", newFigures);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<char*> kept;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!bench_player::TakeCountOption(arg, "rounds", &S().rounds)) {
            kept.push_back(argv[i]);
        }
    }
    int keptCount = static_cast<int>(kept.size());
    benchmark::Initialize(&keptCount, kept.data());
    if (benchmark::ReportUnrecognizedArguments(keptCount, kept.data())) {
        return 1;
    }
    if (const int status = bench_player::TakeBothPlayers("start page scroll benchmark", "1685d90",
                                                         &S().oldApp, &S().newApp)) {
        return status;
    }
    S().work = std::make_unique<testsupport::TempFolder>("kalevo-scrollbench");
    S().pages = {{"paragraphs1400", Tinted(ColouredParagraphs())}};
    const start_pages::PydocPages pydoc =
        start_pages::MakePydocPages(S().work->Path().string(), {"argparse"});
    if (!pydoc.why.empty()) {
        std::fprintf(stderr, "broken run: %s\n", pydoc.why.c_str());
        return 1;
    }
    for (const auto& [module, html] : pydoc.pages) {
        S().pages.emplace_back("pydoc-" + module, Tinted(html));
    }
    benchmark::AddCustomContext("old", S().oldApp);
    benchmark::AddCustomContext("new", S().newApp);
    benchmark::AddCustomContext("load average", bench_player::ReadAll("/proc/loadavg"));
    benchmark::AddCustomContext("loaded cores", bench_player::BusyMachine::Described());
    for (const bool loaded : {false, true}) {
        const std::string suffix = loaded ? "Loaded/" : "/";
        for (const auto& [name, html] : S().pages) {
            benchmark::RegisterBenchmark(("Flick" + suffix + name).c_str(),
                                         [name = name, html = html, loaded](benchmark::State& state) {
                                             Scroll(state, Kind::Flick, name, html, loaded);
                                         })
                ->Iterations(S().rounds)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
        const std::string& tall = S().pages.front().second;
        benchmark::RegisterBenchmark(("Drag" + suffix + "paragraphs1400").c_str(),
                                     [&tall, loaded](benchmark::State& state) {
                                         Scroll(state, Kind::Drag, "paragraphs1400", tall, loaded);
                                     })
            ->Iterations(S().rounds)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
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
