// The soak: the built player run again and again as a user runs it, to catch what goes wrong once in
// hundreds of runs. Each run starts the player with a preset file whose background is a picture and
// a song and takes it through the steps of --steps (soak_routes.h): by default it presses Play (x) a
// second or so after its start-up, changes the preset (Right) and closes it (Alt+F4), on a desktop of
// its own (Xvfb with openbox, keys and clicks through XTest). Several players run at once, pinned with
// any busy processes to a few cores. Every abnormal end (a signal, an exit status but 0, a hang, a
// sanitizer's report in the log, a free the fence probe saw) is counted and kept: its log, its core
// dump and every thread's stack, with the last step that reached the player's window.
//
//   player-soak --app=build/app --runs=3000 --players=6 --cores=0,1 --busy=2 --keep=soak-out
//
// Options: --app (the program folder, required), --runs (300), --players (4), --cores (the last
// two this process may use), --busy (0: processes that spin on those cores), --desktops (one a
// player: the players share that many X servers in turn), --display=N (the X servers take the first
// free displays from :N up; by default the lowest free ones), --minutes (no limit: stop starting runs
// after that), --picture (a PNG made here: the background, any picture file), --steps (play,right,close;
// "all": play,right,minimise,mini,simple,open,close), --fence-probe (the release player only: the
// fence probe preloaded, fence_probe.c; a run whose probe saw a free in the span is abnormal),
// --env=NAME=VALUE (again for more: the players' environment, as MALLOC_CHECK_=3 with the C library's
// checking allocator preloaded), --keep (soak-YYYYmmdd-HHMMSS: the folder that keeps what went wrong,
// removed again when nothing did). The exit status is 0 when every run ended normally and some run
// played, 1 otherwise, 2 for a soak that could not start.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/soak/soak_fixtures.h"
#include "bench/soak/soak_routes.h"
#include "bench/support/player_process.h"
#include "bench/support/x_desktop.h"

namespace {

namespace fs = std::filesystem;

// Set by SIGINT or SIGTERM: no run starts after it, and the runs under way end as usual, so that the
// players, the X servers and the busy processes go with the soak.
volatile std::sig_atomic_t stopAsked = 0;

void AskStop(int) {
    stopAsked = 1;
}
using namespace std::chrono_literals;
using bench_player::PlayerEnd;
using bench_player::PlayerFolder;
using bench_player::PlayerProcess;

// How long a player still there at its close's limit is given to end before it counts as hung.
constexpr std::chrono::seconds kSlowCloseGrace = 60s;

struct Options {
    std::string app;
    int runs = 300;
    int players = 4;
    std::vector<int> cores;
    int busy = 0;
    int desktops = 0; // 0: one a player
    double minutes = 0;
    std::string picture;
    std::string keep;
    std::vector<std::string> env; // NAME=VALUE for every player
    std::vector<soak::Step> steps = soak::DefaultSteps();
    bool fenceProbe = false;
    int firstDisplay = -1; // -1: the lowest free displays
};

// A soak built with a sanitizer runs a sanitized player, whose allocator takes free() before any
// preloaded library: the fence probe would count nothing there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizedTree = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitizedTree = true;
#else
constexpr bool kSanitizedTree = false;
#endif
#else
constexpr bool kSanitizedTree = false;
#endif

// The fence probe's library, built beside the soak (bench/soak/CMakeLists.txt).
std::string FenceProbePath() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return (self.parent_path() / "libkalevo-fence-probe.so").string();
}

// The lines the probe writes as it sees a free in the span, and once at the player's normal end.
constexpr const char* kProbeFreeLine = "fence probe: free in the span";
constexpr const char* kProbeEndLine = " frees in the span";
constexpr const char* kProbeCannotRun = "fence probe: cannot run";

int CountOf(const std::string& text, const std::string& what) {
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) {
        ++count;
    }
    return count;
}

std::vector<int> ParseCores(const std::string& list) {
    std::vector<int> cores;
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) {
        cores.push_back(std::atoi(item.c_str()));
    }
    return cores;
}

bool ParseOptions(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::size_t eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : arg.substr(eq + 1);
        if (name == "--app") {
            o->app = value;
        } else if (name == "--runs") {
            o->runs = std::max(1, std::atoi(value.c_str()));
        } else if (name == "--players") {
            o->players = std::max(1, std::atoi(value.c_str()));
        } else if (name == "--cores") {
            o->cores = ParseCores(value);
        } else if (name == "--busy") {
            o->busy = std::max(0, std::atoi(value.c_str()));
        } else if (name == "--desktops") {
            o->desktops = std::max(1, std::atoi(value.c_str()));
        } else if (name == "--minutes") {
            o->minutes = std::atof(value.c_str());
        } else if (name == "--env" && value.find('=') != std::string::npos) {
            o->env.push_back(value);
        } else if (name == "--picture") {
            o->picture = value;
        } else if (name == "--keep") {
            o->keep = value;
        } else if (name == "--steps") {
            const std::string why = soak::ParseSteps(value, &o->steps);
            if (!why.empty()) {
                std::fprintf(stderr, "player-soak: %s\n", why.c_str());
                return false;
            }
        } else if (name == "--fence-probe" && eq == std::string::npos) {
            o->fenceProbe = true;
        } else if (name == "--display" && !value.empty()) {
            o->firstDisplay = std::max(0, std::atoi(value.c_str()));
        } else {
            std::fprintf(stderr, "player-soak: unknown option %s\n", arg.c_str());
            return false;
        }
    }
    if (o->app.empty() || !fs::exists(o->app + "/kalevo")) {
        std::fprintf(stderr, "player-soak: --app=FOLDER must name a built program folder (build/app)\n");
        return false;
    }
    if (o->cores.empty()) {
        const std::vector<int> allowed = bench_player::AllowedCores();
        o->cores.assign(allowed.end() -
                            std::min<std::ptrdiff_t>(2, static_cast<std::ptrdiff_t>(allowed.size())),
                        allowed.end());
    }
    if (o->fenceProbe && kSanitizedTree) {
        std::fprintf(stderr, "player-soak: --fence-probe runs with the release player only (build-bench): a "
                             "sanitizer's allocator takes free() before a preloaded library\n");
        return false;
    }
    if (o->fenceProbe && !fs::exists(FenceProbePath())) {
        std::fprintf(stderr,
                     "player-soak: no fence probe at %s (cmake --build TREE --target kalevo-fence-probe)\n",
                     FenceProbePath().c_str());
        return false;
    }
    if (o->keep.empty()) {
        char stamp[32];
        const std::time_t now = std::time(nullptr);
        std::strftime(stamp, sizeof stamp, "soak-%Y%m%d-%H%M%S", std::localtime(&now));
        o->keep = stamp;
    }
    // Whole: the sanitized soak runs in the test runner's folder, not the one it was started from.
    o->keep = fs::absolute(o->keep).lexically_normal().string();
    return true;
}

// The line of a log that tells a sanitizer reported something, or empty.
std::string SanitizerReport(const std::string& log) {
    for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "WARNING: ThreadSanitizer",
                             "runtime error:", "SUMMARY: UndefinedBehaviorSanitizer"}) {
        const std::size_t at = log.find(mark);
        if (at != std::string::npos) {
            const std::size_t end = log.find('\n', at);
            return log.substr(at, end == std::string::npos ? std::string::npos : end - at);
        }
    }
    return {};
}

// Every thread's stack, through gdb, of a core dump (`what`: the program and the core) or of a
// running process (`what`: -p PID); what gdb said when it could not.
std::string Stacks(const std::string& what) {
    const std::string command = "gdb -batch -nx -ex 'set pagination off' -ex 'info threads' "
                                "-ex 'thread apply all bt' " +
                                what + " 2>&1";
    std::string text;
    if (FILE* gdb = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, gdb)) > 0) {
            text.append(buffer, n);
        }
        pclose(gdb);
    }
    return text;
}

// The core file a process of the folder left (core, or core.PID where the kernel adds the id).
std::string FindCore(const std::string& folder, pid_t pid) {
    for (const std::string& name : {"core." + std::to_string(pid), std::string("core")}) {
        if (fs::exists(folder + "/" + name)) {
            return folder + "/" + name;
        }
    }
    return {};
}

using soak::SharedDesktop;

class Soak {
public:
    explicit Soak(Options options) : o_(std::move(options)) {}

    int Run() {
        // The folder may hold an earlier soak's runs: only what this one made goes again at its end.
        keepWasThere_ = fs::exists(o_.keep);
        fixtures_ = o_.keep + "/fixtures";
        fs::create_directories(fixtures_);
        const std::string& fixtures = fixtures_;
        song_ = fixtures + "/soak-song.wav";
        preset_ = fixtures + "/Soak.KLV";
        std::string picture = o_.picture;
        if (picture.empty()) {
            picture = fixtures + "/soak-background.png";
            if (!soak::WritePicture(picture)) {
                std::fprintf(stderr, "player-soak: cannot write %s\n", picture.c_str());
                return 2;
            }
        }
        const std::string base = SourceFolder() + "/fuzz/corpus/fuzz_preset_file/stars_v20.klv";
        const std::string why = soak::WritePicturePreset(base, picture, preset_);
        if (!why.empty() || !soak::WriteSong(song_, 60)) {
            std::fprintf(stderr, "player-soak: %s\n", why.empty() ? "cannot write the song" : why.c_str());
            return 2;
        }
        // Core dumps of any size, in the player's folder (the kernel's pattern permitting).
        rlimit core{RLIM_INFINITY, RLIM_INFINITY};
        setrlimit(RLIMIT_CORE, &core);
        std::string pattern = bench_player::ReadAll("/proc/sys/kernel/core_pattern");
        if (!pattern.empty() && pattern[0] == '|') {
            std::fprintf(stderr, "player-soak: core dumps go to %s: the runs' stacks cannot be kept\n",
                         pattern.c_str());
        }
        std::printf("player-soak: %d runs of %s, %d at once on cores", o_.runs, o_.app.c_str(), o_.players);
        for (const int c : o_.cores) {
            std::printf(" %d", c);
        }
        std::printf(" with %d busy processes, steps %s%s; what goes wrong is kept in %s\n", o_.busy,
                    soak::StepsText(o_.steps).c_str(), o_.fenceProbe ? ", the fence probe preloaded" : "",
                    o_.keep.c_str());
        std::fflush(stdout);
        start_ = std::chrono::steady_clock::now();
        {
            bench_player::ScopedAffinity pin(o_.cores);
            bench_player::BusyProcesses busy(o_.busy);
            // Made here, one after another: Xlib's threads are set up by the first. The players share
            // them in turn, as several players share a user's display.
            const int count = o_.desktops > 0 ? std::min(o_.desktops, o_.players) : o_.players;
            for (int d = 0; d < count; ++d) {
                desktops_.push_back(std::make_unique<SharedDesktop>(o_.firstDisplay));
            }
            std::vector<std::thread> slots;
            for (int slot = 0; slot < o_.players; ++slot) {
                slots.emplace_back(
                    [this, slot, count] { Slot(slot, *desktops_[static_cast<std::size_t>(slot % count)]); });
            }
            for (std::thread& t : slots) {
                t.join();
            }
        }
        std::printf("player-soak: %d runs, %d ended abnormally (%d aborts or signals, %d exit statuses, %d "
                    "hangs, %d sanitizer reports), %d could not be driven, %d showed no change after Play, "
                    "%d closed slowly; in %.0f s\n",
                    done_.load(), abnormal_.load(), signals_.load(), statuses_.load(), hangs_.load(),
                    reports_.load(), undriven_.load(), notPlayed_.load(), slowCloses_.load(), Seconds());
        // A run that could not be driven or whose Play did not show (a key lost on a loaded desktop)
        // tested less, but nothing of the player's; a soak in which no run played tested nothing.
        if (o_.fenceProbe) {
            std::printf("player-soak: fence probe: %ld frees in the span, in %d runs\n", fenceFrees_.load(),
                        fenceRuns_.load());
        }
        const bool played = done_.load() > undriven_.load() + notPlayed_.load();
        if (!played) {
            std::printf("player-soak: no run played its song\n");
        }
        LeaveWhatIsNeeded();
        return abnormal_.load() == 0 && played ? 0 : 1;
    }

private:
    // The song, the picture and the preset stay where a kept run may be started again with them;
    // a soak that kept nothing leaves nothing (the song alone is 10 MB).
    void LeaveWhatIsNeeded() {
        std::error_code ec;
        if (kept_.load() > 0) {
            std::printf("player-soak: kept in %s (its fixtures folder holds the song, picture and preset)\n",
                        o_.keep.c_str());
            return;
        }
        fs::remove_all(fixtures_, ec);
        if (!keepWasThere_ && fs::is_empty(o_.keep, ec) && fs::remove(o_.keep, ec)) {
            std::printf("player-soak: nothing kept; %s removed\n", o_.keep.c_str());
        } else {
            std::printf("player-soak: nothing kept in %s\n", o_.keep.c_str());
        }
    }

    static std::string SourceFolder() {
        // The program sits in a tree of the sources (build*/bench/): the sources are two folders up.
        std::error_code ec;
        const fs::path self = fs::read_symlink("/proc/self/exe", ec);
        return self.parent_path().parent_path().parent_path().string();
    }

    double Seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

    bool TakeRun(int* run) {
        if (stopAsked || (o_.minutes > 0 && Seconds() > o_.minutes * 60)) {
            return false;
        }
        *run = next_++;
        return *run < o_.runs;
    }

    void Say(const std::string& line) {
        const std::lock_guard<std::mutex> hold(printing_);
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }

    void Slot(int slot, SharedDesktop& desktop) {
        if (!desktop.x.Ok()) {
            Say("slot " + std::to_string(slot) + ": " + desktop.x.Why());
            ++undriven_;
            return;
        }
        std::mt19937 random(static_cast<unsigned>(slot) * 7919u + static_cast<unsigned>(std::time(nullptr)));
        const std::string folderPath = o_.keep + "/slot" + std::to_string(slot);
        for (int run; TakeRun(&run);) {
            // A fresh copy of the program folder each run: every run starts from the shipped settings.
            PlayerFolder folder(o_.app, folderPath);
            RunOnce(run, desktop, folder, random);
        }
    }

    void RunOnce(int run, SharedDesktop& desktop, const PlayerFolder& folder, std::mt19937& random) {
        // One thread of the software renderer's own, as on a machine of few cores.
        std::vector<std::string> env = {"SDL_VIDEODRIVER=x11", "DISPLAY=" + desktop.x.Name(),
                                        "LP_NUM_THREADS=1"};
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS", "LSAN_OPTIONS"}) {
            if (const char* value = std::getenv(name)) {
                env.push_back(std::string(name) + "=" + value);
            }
        }
        env.insert(env.end(), o_.env.begin(), o_.env.end());
        if (o_.fenceProbe) {
            // Before whatever the soak's --env preloads.
            std::string preload = "LD_PRELOAD=" + FenceProbePath();
            for (const std::string& v : env) {
                if (v.rfind("LD_PRELOAD=", 0) == 0 && v.size() > 11) {
                    preload = "LD_PRELOAD=" + FenceProbePath() + ":" + v.substr(11);
                }
            }
            env.push_back(preload);
        }
        PlayerProcess player(folder, env, {preset_, song_});
        soak::RouteProgress progress;
        const double startupMs = player.WaitForLog("start-up done");
        bool driven = startupMs >= 0;
        bool closeSent = false;
        if (!driven) {
            progress.notDriven = "start-up: the player did not say it started";
        } else {
            progress.Reached("start-up");
            const bench_x::Window window = desktop.WindowOf(player.Pid(), 20s);
            driven = window != 0;
            if (!driven) {
                progress.notDriven = "window: no window showed";
            } else {
                progress.Reached("window");
                driven = soak::DriveRoute(desktop, player.Pid(), window, o_.steps, random, &progress);
                closeSent = driven;
                if (!progress.played) {
                    ++notPlayed_;
                }
                // A step that did not take leaves the player open: closed here, as the route would have.
                if (!driven && desktop.Exists(window)) {
                    closeSent = desktop.Keys(window, "Escape") && desktop.Keys(window, "Alt_L+F4");
                }
            }
        }
        // The close is given as long as twice the start-up took, and at least 30 s: a sanitized player
        // on a loaded machine takes half a minute to start and as long to close, yet ends.
        const std::chrono::milliseconds limit =
            closeSent ? std::max<std::chrono::milliseconds>(
                            30s, std::chrono::milliseconds(std::llround(2 * startupMs)))
                      : 5s;
        // A player still there at the limit has its stacks taken while it runs (a sanitized one leaves
        // no core dump), then another minute to end: one that ends in it closed slowly (a loaded
        // machine), one that does not is a hang.
        std::string hangStacks;
        const PlayerEnd end = player.Wait(
            limit, SIGABRT, [&hangStacks](pid_t pid) { hangStacks = Stacks("-p " + std::to_string(pid)); },
            kSlowCloseGrace);
        const auto endedAt = std::chrono::steady_clock::now();
        ++done_;
        const std::string log = player.Log();
        const std::string report = SanitizerReport(log);
        // The probe says each free as it happens (so a run that crashes counts too), and its total at
        // a normal end: a run that ended normally without that total ran without the probe.
        const int frees = o_.fenceProbe ? CountOf(log, kProbeFreeLine) : 0;
        const bool probeSilent = o_.fenceProbe && (log.find(kProbeCannotRun) != std::string::npos ||
                                                   (end.exited && end.signal == 0 && end.status == 0 &&
                                                    log.find(kProbeEndLine) == std::string::npos));
        if (frees > 0) {
            fenceFrees_ += frees;
            ++fenceRuns_;
        }
        std::string what;
        if (!end.exited) {
            what = "did not end within " + std::to_string((limit + kSlowCloseGrace).count() / 1000) +
                   " s of its close (ended with SIGABRT)";
            ++hangs_;
        } else if (end.signal != 0) {
            what = "ended by signal " + std::to_string(end.signal) + " (" + strsignal(end.signal) + ")";
            ++signals_;
        } else if (end.status != 0) {
            what = "ended with status " + std::to_string(end.status);
            ++statuses_;
        } else if (!report.empty()) {
            what = "had a sanitizer report: " + report;
            ++reports_;
        } else if (frees > 0) {
            what = "freed a fence in its signal's span " + std::to_string(frees) + " times (fence probe)";
        } else if (probeSilent) {
            what = "ran without the fence probe (no count in its log)";
        } else if (!driven) {
            what = "could not be driven: " + progress.notDriven;
            ++undriven_;
        } else if (end.late) {
            what = "closed slowly: still there " + std::to_string(limit.count() / 1000) +
                   " s after its close, it ended within another " +
                   std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kSlowCloseGrace).count()) +
                   " s";
            ++slowCloses_;
        }
        if (what.empty()) {
            if (done_.load() % 50 == 0) {
                Say("player-soak: " + std::to_string(done_.load()) + " runs, " +
                    std::to_string(abnormal_.load()) + " abnormal, " + std::to_string(notPlayed_.load()) +
                    " not playing, " + std::to_string(static_cast<int>(Seconds())) + " s");
            }
            return;
        }
        if (!end.exited || end.signal != 0 || end.status != 0 || !report.empty() || frees > 0 ||
            probeSilent) {
            ++abnormal_;
            if (!driven) {
                what += "; its route stopped at " + progress.notDriven;
            }
        }
        Keep(run, folder, player, end, log, hangStacks,
             "run " + std::to_string(run) + " " + progress.Where(endedAt) + " " + what);
    }

    void Keep(int run, const PlayerFolder& folder, const PlayerProcess& player, const PlayerEnd& end,
              const std::string& log, const std::string& hangStacks, const std::string& what) {
        const std::string into = o_.keep + "/run" + std::to_string(run);
        fs::create_directories(into);
        std::ofstream(into + "/player.log") << log;
        if (!hangStacks.empty()) {
            std::ofstream(into + "/hang-stacks.txt") << hangStacks;
        }
        const std::string core = FindCore(folder.Path(), player.Pid());
        std::string kept = "log";
        if (!core.empty()) {
            std::error_code ec;
            fs::rename(core, into + "/core", ec);
            if (ec) {
                fs::copy_file(core, into + "/core", ec);
            }
            // The program itself, for the stacks to be read again after a rebuild.
            fs::copy_file(fs::canonical(o_.app + "/kalevo"), into + "/kalevo", ec);
            std::ofstream(into + "/stacks.txt") << Stacks("'" + into + "/kalevo' '" + into + "/core'");
            kept += ", core, stacks.txt";
        } else if (end.core) {
            kept += " (the core dump went where the kernel's pattern sends it)";
        }
        if (!hangStacks.empty()) {
            kept += ", hang-stacks.txt";
        }
        std::ofstream(into + "/what.txt") << what << "\n";
        ++kept_;
        Say("player-soak: " + what + "; kept in " + into + ": " + kept);
    }

    Options o_;
    std::string song_, preset_;
    std::chrono::steady_clock::time_point start_;
    std::atomic<int> next_{0}, done_{0}, abnormal_{0}, signals_{0}, statuses_{0}, hangs_{0}, reports_{0},
        undriven_{0}, notPlayed_{0}, slowCloses_{0}, fenceRuns_{0}, kept_{0};
    std::atomic<long> fenceFrees_{0};
    std::string fixtures_;
    bool keepWasThere_ = false;
    std::mutex printing_;
    std::vector<std::unique_ptr<SharedDesktop>> desktops_;
};

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGINT, AskStop);
    std::signal(SIGTERM, AskStop);
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        return 2;
    }
    return Soak(std::move(options)).Run();
}
