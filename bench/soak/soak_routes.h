// The routes a soak run takes the player through: named steps, each a user's action with real X keys
// or clicks (Play, the next preset, a minimise, the mini and simple scales, an Open dialog, the close),
// in the order `--steps` gives them. A run remembers the last step that reached a live window, so
// that a player that ends on its own is reported where it was.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "bench/support/x_desktop.h"

namespace soak {

enum class Step { Play, Right, Minimise, Mini, Simple, Open, Close };

// The soak's default ("play,right,close"), and every step in the order "all" takes them.
std::vector<Step> DefaultSteps();
std::vector<Step> AllSteps();
// Reads a list of step names ("play,right,close", or "all"): empty when it is one, else why not.
std::string ParseSteps(const std::string& list, std::vector<Step>* steps);
const char* StepName(Step step);
// The names joined by commas, as --steps takes them.
std::string StepsText(const std::vector<Step>& steps);

// A desktop and the lock that keeps one player's focus, clicks and keys together where players share
// it.
struct SharedDesktop {
    explicit SharedDesktop(int firstDisplay) : x(firstDisplay) {}

    bench_x::Desktop x;
    std::mutex lock;

    // The player's main window (or, with `except`, another of its windows: a dialog) once it shows
    // within `limit`, else 0.
    bench_x::Window WindowOf(pid_t pid, std::chrono::milliseconds limit, bench_x::Window except = 0);
    bench_x::Picture Pixels(bench_x::Window window);
    bool Keys(bench_x::Window window, const std::string& chord);
    bool Click(bench_x::Window window, int x, int y);
    bool Exists(bench_x::Window window);
    bool Shown(bench_x::Window window);
    int Width(bench_x::Window window);
    bool Minimise(bench_x::Window window);
    bool Restore(bench_x::Window window);
};

// Where a run's player got to: the last step that reached its live window, and when.
struct RouteProgress {
    std::string lastLive = "start-up";
    std::chrono::steady_clock::time_point lastLiveAt = std::chrono::steady_clock::now();
    bool played = true;    // Play changed the view within 30 s (false: a key lost on a busy desktop)
    std::string notDriven; // the step that could not be driven, and why; empty when every one was

    void Reached(const std::string& step) {
        lastLive = step;
        lastLiveAt = std::chrono::steady_clock::now();
    }
    // "(STEP, N.N s before its end)": where the player was when it ended at `end`.
    std::string Where(std::chrono::steady_clock::time_point end) const;
};

// Takes the player's window through `steps`, with a user's pauses between them (drawn from `random`).
// Stops at the first step that cannot be driven (the window gone, or the step did not take); false
// then, with progress->notDriven saying which and why.
bool DriveRoute(SharedDesktop& desktop, pid_t pid, bench_x::Window window, const std::vector<Step>& steps,
                std::mt19937& random, RouteProgress* progress);

} // namespace soak
