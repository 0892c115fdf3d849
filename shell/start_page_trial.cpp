#include "shell/start_page_trial.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/descriptor.h"
#include "platform/base/paths.h"
#include "shell/start_page_trial_report.h"

extern char** environ;

// Named, as the trial object holds them.
namespace start_page_trial {

// What the owner and the waiter share of one trial.
struct Shared {
    std::atomic<bool> given{false};
    std::atomic<bool> dropped{false};
    std::atomic<bool> ended{false};
    std::atomic<std::uint64_t> deadline{0};                        // on the clock, once given
    plat::Descriptor wake{eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)}; // given or dropped
};

struct SocketPair {
    SocketPair() {
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
            fds[0] = fds[1] = -1;
        }
    }
    int fds[2];
};

} // namespace start_page_trial

namespace {

// How often the player looks at the trial's time and memory while it runs.
constexpr int kWatchMs = 5;
// The clock's last resort: the CPU time several times over, on a machine busy with other work, and
// the pictures' fetch time.
constexpr std::uint64_t kWallSlackMs = 4 * kStartPageTrialCpuUs / 1000 + 2000;

// The page goes to the trial in an anonymous file, and its report comes back in another, so no pipe
// has to be fed or drained while the trial runs; one byte on a socket tells it the page is there.

bool ReadAll(int fd, std::size_t limit, std::string* out) {
    const off_t size = lseek(fd, 0, SEEK_END);
    if (size < 0 || static_cast<std::uint64_t>(size) > limit || lseek(fd, 0, SEEK_SET) != 0) {
        return false;
    }
    out->resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < out->size()) {
        const ssize_t n = read(fd, out->data() + done, out->size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::uint64_t ResidentBytes(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof(path), "/proc/%d/statm", static_cast<int>(pid));
    FILE* f = std::fopen(path, "r");
    if (!f) {
        return 0;
    }
    unsigned long long size = 0, resident = 0;
    const int read = std::fscanf(f, "%llu %llu", &size, &resident);
    std::fclose(f);
    return read == 2 ? resident * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)) : 0;
}

std::uint64_t CpuUs(clockid_t clock) {
    timespec t{};
    return clock_gettime(clock, &t) == 0 ? static_cast<std::uint64_t>(t.tv_sec) * 1000000u +
                                               static_cast<std::uint64_t>(t.tv_nsec) / 1000u
                                         : 0;
}

pid_t Start(const std::string& program, const std::vector<std::string>& args, int in, int out, int go) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in, 0);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, go, 3);
    // Nothing else of the player's: its sockets, locks and pipes stay its own.
    posix_spawn_file_actions_addclosefrom_np(&actions, 4);
    // The player blocks the signals its waiter takes; the trial starts with none blocked.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // The trial ends itself when the player that started it is gone before it could ask to be told.
    std::vector<std::string> variables{std::string(kStartPageTrialParentVariable) + "=" +
                                       std::to_string(getpid())};
    std::vector<char*> envp;
    for (char** e = environ; e && *e; ++e) {
        if (std::strncmp(*e, kStartPageTrialParentVariable, std::strlen(kStartPageTrialParentVariable)) !=
                0 ||
            (*e)[std::strlen(kStartPageTrialParentVariable)] != '=') {
            envp.push_back(*e);
        }
    }
    envp.push_back(variables[0].data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Waits for the trial's end, killing it past a bound or once its owner has dropped it; the reason it
// was killed, or empty. Only this waiter kills and reaps the trial, so its pid names no other process.
// Until its page is given, the trial only waits, and so does the waiter.
std::string Watch(pid_t pid, start_page_trial::Shared& shared, int* status, StartPageTrialResult& result) {
    const plat::Descriptor exited(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
    clockid_t clock = 0;
    const bool timed = clock_getcpuclockid(pid, &clock) == 0;
    bool counting = false;
    std::uint64_t readyUs = 0;
    std::string killed;
    for (;;) {
        const pid_t done = waitpid(pid, status, WNOHANG);
        if (done == pid) {
            shared.ended.store(true);
            return killed;
        }
        if (done < 0 && errno != EINTR) {
            *status = -1;
            shared.ended.store(true);
            return "was lost";
        }
        const bool given = shared.given.load();
        if (given && !counting && timed) {
            // The page's time starts with the page: what the trial made ready before is its own.
            counting = true;
            readyUs = CpuUs(clock);
        }
        if (killed.empty()) {
            if (timed && counting) {
                const std::uint64_t used = CpuUs(clock);
                result.cpuUs = std::max(result.cpuUs, used > readyUs ? used - readyUs : 0);
            }
            result.peakBytes = std::max(result.peakBytes, ResidentBytes(pid));
            char why[96] = "";
            if (result.cpuUs > kStartPageTrialCpuUs) {
                std::snprintf(why, sizeof(why), "took more than %llu ms",
                              static_cast<unsigned long long>(kStartPageTrialCpuUs / 1000));
            } else if (result.peakBytes > kStartPageTrialMemoryBytes) {
                std::snprintf(why, sizeof(why), "took more than %llu MB",
                              static_cast<unsigned long long>(kStartPageTrialMemoryBytes >> 20));
            } else if (given && plat::TickCount64() > shared.deadline.load()) {
                std::snprintf(why, sizeof(why), "did not end in time");
            } else if (shared.dropped.load()) {
                std::snprintf(why, sizeof(why), "was dropped");
            }
            if (why[0] != '\0') {
                killed = why;
                kill(pid, SIGKILL);
            }
        }
        const bool waiting = !given && killed.empty();
        if (exited.Get() >= 0) {
            pollfd p[2] = {{exited.Get(), POLLIN, 0}, {shared.wake.Get(), POLLIN, 0}};
            poll(p, 2, waiting ? -1 : kWatchMs);
            if (p[1].revents & POLLIN) {
                std::uint64_t count = 0;
                (void)!read(shared.wake.Get(), &count, sizeof(count));
            }
        } else {
            usleep(kWatchMs * 1000);
        }
    }
}

std::string Refusal(int status) {
    char why[64];
    if (WIFEXITED(status) && WEXITSTATUS(status) == kStartPageTrialOutOfMemory) {
        std::snprintf(why, sizeof(why), "took more than %llu MB",
                      static_cast<unsigned long long>(kStartPageTrialMemoryBytes >> 20));
    } else if (WIFSIGNALED(status)) {
        std::snprintf(why, sizeof(why), "crashed (signal %d)", WTERMSIG(status));
    } else {
        std::snprintf(why, sizeof(why), "failed (exit status %d)", WEXITSTATUS(status));
    }
    return why;
}

} // namespace

std::string StartPageTrialProgram() {
    return plat::JoinPath(plat::ProgramFolder(), kStartPageTrialProgram);
}

struct StartPageTrial::Run {
    explicit Run(start_page_trial::SocketPair pair = {}) : go(pair.fds[0]), theirs(pair.fds[1]) {}
    ~Run() = default;
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    std::string program;
    int width = 0;
    int height = 0;
    std::size_t htmlBytes = 0;
    plat::Descriptor in{memfd_create("start-page", MFD_CLOEXEC)};        // the page
    plat::Descriptor out{memfd_create("start-page-trial", MFD_CLOEXEC)}; // the trial's report
    plat::Descriptor go;                                                 // one byte: the page is there
    plat::Descriptor theirs;                                             // the trial's end of it
    std::string why;                                                     // refused before the trial started
    // The waiter's: written by it alone, read once it has been joined.
    int status = 0;
    std::string killed;
    StartPageTrialResult watched;
    start_page_trial::Shared shared;
    std::thread waiter;
};

StartPageTrial::StartPageTrial(int width, int height, const std::string& host)
    : run_(std::make_unique<Run>()) {
    Run& run = *run_;
    run.program = StartPageTrialProgram();
    run.width = width;
    run.height = height;
    if (run.in.Get() < 0 || run.out.Get() < 0 || run.shared.wake.Get() < 0 || run.go.Get() < 0) {
        run.why = "had no room";
        return;
    }
    const pid_t pid = Start(run.program,
                            {std::to_string(width), std::to_string(height), host,
                             std::to_string(kStartPageTrialMemoryBytes), std::to_string(kStartPageDrawUs)},
                            run.in.Get(), run.out.Get(), run.theirs.Get());
    if (pid < 0) {
        run.why = "could not be started";
        return;
    }
    run.waiter = std::thread([&run, pid] { run.killed = Watch(pid, run.shared, &run.status, run.watched); });
}

StartPageTrial::StartPageTrial(int width, int height, const std::string& host, const StartPageTrialPage& page)
    : StartPageTrial(width, height, host) {
    Give(page);
}

StartPageTrial::~StartPageTrial() {
    if (run_->waiter.joinable()) {
        run_->shared.dropped.store(true);
        const std::uint64_t one = 1;
        (void)!write(run_->shared.wake.Get(), &one, sizeof(one));
        run_->waiter.join();
    }
}

bool StartPageTrial::Ready(const std::string& program, int width, int height) const {
    const Run& run = *run_;
    return run.why.empty() && run.waiter.joinable() && !run.shared.given.load() && !run.shared.ended.load() &&
           run.program == program && run.width == width && run.height == height;
}

void StartPageTrial::Give(const StartPageTrialPage& page) {
    Run& run = *run_;
    if (!run.why.empty() || run.shared.given.load()) {
        return;
    }
    run.htmlBytes = page.html.size();
    const long fetchMs = std::max(0L, page.fetchMsLeft);
    if (!plat::WriteAll(run.in.Get(), std::to_string(fetchMs) + "\n" + page.address + "\n") ||
        !plat::WriteAll(run.in.Get(), page.html)) {
        run.why = "had no room";
        return;
    }
    run.shared.deadline.store(plat::TickCount64() + static_cast<std::uint64_t>(fetchMs) + kWallSlackMs);
    run.shared.given.store(true);
    const std::uint64_t one = 1;
    (void)!write(run.shared.wake.Get(), &one, sizeof(one));
    // A trial that has ended already reads nothing; what it left says why.
    (void)!send(run.go.Get(), "g", 1, MSG_NOSIGNAL);
}

StartPageTrialResult StartPageTrial::Collect() {
    Run& run = *run_;
    StartPageTrialResult result;
    if (!run.why.empty() || !run.waiter.joinable() || !run.shared.given.load()) {
        result.why = !run.why.empty()        ? run.why
                     : run.waiter.joinable() ? "was given no page"
                                             : "was collected twice";
        return result;
    }
    run.waiter.join();
    result.cpuUs = run.watched.cpuUs;
    result.peakBytes = run.watched.peakBytes;
    if (!run.killed.empty()) {
        result.why = run.killed;
        return result;
    }
    if (run.status != 0) {
        result.why = run.status < 0 ? "was lost" : Refusal(run.status);
        return result;
    }
    // The report holds at most a drawn page and its links' areas beside a few numbers.
    constexpr std::size_t kMaxReport = static_cast<std::size_t>(kMaxStartPagePixels) * 4 +
                                       kMaxStartPageLinkAreas * (20 + kMaxStartPageLinkBytes) + 4096;
    std::string bytes;
    StartPageTrialReport report;
    if (!ReadAll(run.out.Get(), kMaxReport, &bytes) || !DecodeStartPageTrialReport(bytes, &report)) {
        result.why = "wrote a malformed report";
        return result;
    }
    bytes = {};
    result.drawUs = report.drawUs;
    switch (report.verdict) {
    case StartPageTrialReport::Verdict::SheetsTooLarge:
        result.why = "found its style sheets past their bytes";
        return result;
    case StartPageTrialReport::Verdict::DrawTooSlow:
        result.why = "took more than " + std::to_string(kStartPageDrawUs / 1000) + " ms to draw it";
        return result;
    case StartPageTrialReport::Verdict::Accepted:
        break;
    }
    if (report.canvas.empty()) {
        result.why = "wrote a malformed report";
        return result;
    }
    result.pictures = report.pictures;
    result.fonts = report.fonts;
    result.width = report.width;
    result.height = report.height;
    result.canvas = std::move(report.canvas);
    result.links = std::move(report.links);
    result.accepted = true;
    return result;
}
