#include "bench/soak/soak_routes.h"

#include <cstdio>
#include <functional>
#include <sstream>
#include <thread>

namespace soak {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct NamedStep {
    Step step;
    const char* name;
};

constexpr NamedStep kNames[] = {
    {Step::Play, "play"},     {Step::Right, "right"}, {Step::Minimise, "minimise"}, {Step::Mini, "mini"},
    {Step::Simple, "simple"}, {Step::Open, "open"},   {Step::Close, "close"},
};

// The player's buttons, in its window, from the skin's layout (data/skin/skin.table): the title bar's
// scale button in the standard scale, the scale button where the mini scale moves it,
// and the simple scale's bar button, which only the mini and simple scales show.
struct Point {
    int x;
    int y;
};
constexpr Point kMiniButton{383, 8};
constexpr Point kStandardButtonInMini{383 - 176, 8};
constexpr Point kSimpleButton{119, 9};

// One run's driving: each action names the step it belongs to, and the progress keeps the last one
// that reached a live window.
class Driver {
public:
    Driver(SharedDesktop& desktop, pid_t pid, bench_x::Window window, std::mt19937& random,
           RouteProgress* progress)
        : desktop_(desktop), pid_(pid), window_(window), random_(random), progress_(progress) {}

    bool Run(Step step) {
        switch (step) {
        case Step::Play:
            return Play();
        case Step::Right:
            Pause(300, 2000);
            return Keys("Right", "right");
        case Step::Minimise:
            return Minimise();
        case Step::Mini:
            Pause(500, 1500);
            return ToMini("mini") && (Pause(500, 1500), ToStandard("mini"));
        case Step::Simple:
            return Simple();
        case Step::Open:
            return Open();
        case Step::Close:
            Pause(300, 1500);
            return Keys("Alt_L+F4", "close");
        }
        return false;
    }

private:
    void Pause(int lowMs, int highMs) {
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(lowMs, highMs)(random_)));
    }

    bool Fail(const std::string& why) {
        progress_->notDriven = why;
        return false;
    }

    bool Keys(const std::string& chord, const std::string& step, bench_x::Window to = 0) {
        if (!desktop_.Keys(to ? to : window_, chord)) {
            return Fail(step + ": " + chord + " reached no window");
        }
        progress_->Reached(step);
        return true;
    }

    bool Click(Point at, const std::string& step, const char* what) {
        if (!desktop_.Click(window_, at.x, at.y)) {
            return Fail(step + ": the click on " + what + " reached no window");
        }
        progress_->Reached(step);
        return true;
    }

    // Play a second or so after the start; the view then shows the preset in place of the help pages.
    bool Play() {
        Pause(1000, 1500);
        const bench_x::Picture help = desktop_.Pixels(window_);
        if (!Keys("x", "play")) {
            return false;
        }
        progress_->played =
            bench_x::WaitFor([&] { return desktop_.Pixels(window_).pixels != help.pixels; }, 30s);
        return true;
    }

    // A minimise through the window manager (its menu, a task bar), a while minimised (frames drawn
    // and never shown), and the window shown again as a task bar does it. Not the player's own
    // minimise button: its press is never let go while the window is away, and the first click after
    // the window shows again minimises it once more.
    bool Minimise() {
        Pause(300, 1500);
        if (!desktop_.Minimise(window_)) {
            return Fail(desktop_.Exists(window_) ? "minimise: the window did not minimise"
                                                 : "minimise: the window went");
        }
        progress_->Reached("minimise");
        Pause(500, 1500);
        if (!desktop_.Restore(window_)) {
            return Fail(desktop_.Exists(window_) ? "minimise: the window did not show again"
                                                 : "minimise: the window went");
        }
        progress_->Reached("minimise");
        return true;
    }

    // The mini scale makes the window smaller, the standard one larger again.
    bool ToMini(const std::string& step) {
        const int before = desktop_.Width(window_);
        if (!Click(kMiniButton, step, "the mini scale button")) {
            return false;
        }
        if (!bench_x::WaitFor([&] { return desktop_.Width(window_) < before; }, 5s)) {
            return Fail(step + ": the mini scale did not show");
        }
        return true;
    }
    bool ToStandard(const std::string& step) {
        const int before = desktop_.Width(window_);
        if (!Click(kStandardButtonInMini, step, "the standard scale button")) {
            return false;
        }
        if (!bench_x::WaitFor([&] { return desktop_.Width(window_) > before; }, 5s)) {
            return Fail(step + ": the standard scale did not show");
        }
        return true;
    }

    // The simple scale is reached from the mini one and left to it.
    bool Simple() {
        Pause(500, 1500);
        if (!ToMini("simple")) {
            return false;
        }
        Pause(300, 1000);
        if (!Click(kSimpleButton, "simple", "the simple scale button")) {
            return false;
        }
        Pause(500, 1500);
        if (!Click(kSimpleButton, "simple", "the simple scale button")) {
            return false;
        }
        Pause(300, 1000);
        return ToStandard("simple");
    }

    // The Open dialog (Ctrl+Shift+O) shown and cancelled with Escape.
    bool Open() {
        Pause(500, 1500);
        if (!Keys("Control_L+Shift_L+o", "open")) {
            return false;
        }
        const bench_x::Window dialog = desktop_.WindowOf(pid_, 10s, window_);
        if (!dialog) {
            return Fail(desktop_.Exists(window_) ? "open: no Open dialog showed" : "open: the window went");
        }
        Pause(300, 1000);
        if (!Keys("Escape", "open", dialog)) {
            return false;
        }
        if (!bench_x::WaitFor([&] { return !desktop_.Shown(dialog); }, 5s)) {
            return Fail("open: the Open dialog stayed after Escape");
        }
        return true;
    }

    SharedDesktop& desktop_;
    pid_t pid_;
    bench_x::Window window_;
    std::mt19937& random_;
    RouteProgress* progress_;
};

} // namespace

std::vector<Step> DefaultSteps() {
    return {Step::Play, Step::Right, Step::Close};
}

std::vector<Step> AllSteps() {
    return {Step::Play, Step::Right, Step::Minimise, Step::Mini, Step::Simple, Step::Open, Step::Close};
}

std::string ParseSteps(const std::string& list, std::vector<Step>* steps) {
    if (list == "all") {
        *steps = AllSteps();
        return {};
    }
    steps->clear();
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) {
        bool known = false;
        for (const NamedStep& n : kNames) {
            if (item == n.name) {
                steps->push_back(n.step);
                known = true;
            }
        }
        if (!known) {
            return "no step \"" + item +
                   "\" (the steps: play, right, minimise, mini, simple, open, close; or all)";
        }
    }
    if (steps->empty()) {
        return "--steps names no step";
    }
    // Every run ends in the close: a player left open would count as a hang.
    if (steps->back() != Step::Close) {
        steps->push_back(Step::Close);
    }
    return {};
}

const char* StepName(Step step) {
    for (const NamedStep& n : kNames) {
        if (n.step == step) {
            return n.name;
        }
    }
    return "?";
}

std::string StepsText(const std::vector<Step>& steps) {
    std::string text;
    for (const Step step : steps) {
        text += (text.empty() ? "" : ",") + std::string(StepName(step));
    }
    return text;
}

bench_x::Window SharedDesktop::WindowOf(pid_t pid, std::chrono::milliseconds limit, bench_x::Window except) {
    // The lock is let go between looks, so that the other players on this desktop go on meanwhile.
    bench_x::Window found = 0;
    bench_x::WaitFor(
        [&] {
            const std::lock_guard<std::mutex> hold(lock);
            found = x.WindowOf(pid, 0ms, except);
            return found != 0;
        },
        limit);
    return found;
}

bench_x::Picture SharedDesktop::Pixels(bench_x::Window window) {
    const std::lock_guard<std::mutex> hold(lock);
    return x.Pixels(window);
}

bool SharedDesktop::Keys(bench_x::Window window, const std::string& chord) {
    const std::lock_guard<std::mutex> hold(lock);
    return x.Keys(window, chord);
}

bool SharedDesktop::Click(bench_x::Window window, int atX, int atY) {
    const std::lock_guard<std::mutex> hold(lock);
    return x.Click(window, atX, atY);
}

bool SharedDesktop::Exists(bench_x::Window window) {
    const std::lock_guard<std::mutex> hold(lock);
    return x.Exists(window);
}

bool SharedDesktop::Shown(bench_x::Window window) {
    const std::lock_guard<std::mutex> hold(lock);
    return x.Shown(window);
}

int SharedDesktop::Width(bench_x::Window window) {
    const std::lock_guard<std::mutex> hold(lock);
    int width = 0, height = 0;
    x.Size(window, &width, &height);
    return width;
}

bool SharedDesktop::Minimise(bench_x::Window window) {
    const std::lock_guard<std::mutex> hold(lock);
    return x.Minimise(window);
}

bool SharedDesktop::Restore(bench_x::Window window) {
    const std::lock_guard<std::mutex> hold(lock);
    return x.Restore(window);
}

std::string RouteProgress::Where(Clock::time_point end) const {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", std::chrono::duration<double>(end - lastLiveAt).count());
    return "(" + lastLive + ", " + seconds + " s before its end)";
}

bool DriveRoute(SharedDesktop& desktop, pid_t pid, bench_x::Window window, const std::vector<Step>& steps,
                std::mt19937& random, RouteProgress* progress) {
    Driver driver(desktop, pid, window, random, progress);
    for (const Step step : steps) {
        if (!driver.Run(step)) {
            return false;
        }
    }
    return true;
}

} // namespace soak
