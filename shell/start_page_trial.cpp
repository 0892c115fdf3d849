#include "shell/start_page_trial.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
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

namespace {

// How often the player looks at the trial's time and memory while it runs.
constexpr int kWatchMs = 5;
// The clock's last resort: the CPU time several times over, on a machine busy with other work, and
// the pictures' fetch time.
constexpr std::uint64_t kWallSlackMs = 4 * kStartPageTrialCpuUs / 1000 + 2000;

// The page goes to the trial in an anonymous file, and its report comes back in another, so no pipe
// has to be fed or drained while the trial runs.
bool WriteFromStart(int fd, const std::string& bytes) {
    return plat::WriteAll(fd, bytes) && lseek(fd, 0, SEEK_SET) == 0;
}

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

pid_t Start(const std::string& program, const std::vector<std::string>& args, int in, int out) {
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
    // Nothing else of the player's: its sockets, locks and pipes stay its own.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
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
std::string Watch(pid_t pid, long fetchMsLeft, const std::atomic<bool>& dropped, int* status,
                  StartPageTrialResult& result) {
    const plat::Descriptor exited(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
    clockid_t clock = 0;
    const bool timed = clock_getcpuclockid(pid, &clock) == 0;
    const std::uint64_t deadline =
        plat::TickCount64() + static_cast<std::uint64_t>(std::max(0L, fetchMsLeft)) + kWallSlackMs;
    std::string killed;
    for (;;) {
        const pid_t done = waitpid(pid, status, WNOHANG);
        if (done == pid) {
            return killed;
        }
        if (done < 0 && errno != EINTR) {
            *status = -1;
            return "was lost";
        }
        if (killed.empty()) {
            if (timed) {
                result.cpuUs = std::max(result.cpuUs, CpuUs(clock));
            }
            result.peakBytes = std::max(result.peakBytes, ResidentBytes(pid));
            char why[96] = "";
            if (result.cpuUs > kStartPageTrialCpuUs) {
                std::snprintf(why, sizeof(why), "took more than %llu ms",
                              static_cast<unsigned long long>(kStartPageTrialCpuUs / 1000));
            } else if (result.peakBytes > kStartPageTrialMemoryBytes) {
                std::snprintf(why, sizeof(why), "took more than %llu MB",
                              static_cast<unsigned long long>(kStartPageTrialMemoryBytes >> 20));
            } else if (plat::TickCount64() > deadline) {
                std::snprintf(why, sizeof(why), "did not end in time");
            } else if (dropped.load()) {
                std::snprintf(why, sizeof(why), "was dropped");
            }
            if (why[0] != '\0') {
                killed = why;
                kill(pid, SIGKILL);
            }
        }
        if (exited.Get() >= 0) {
            pollfd p{exited.Get(), POLLIN, 0};
            poll(&p, 1, kWatchMs);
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

std::size_t StartPageTrialStack() {
    // The window's thread keeps its stack for good; finding it reads the process's whole memory map.
    struct Stack {
        std::uintptr_t base = 0;
        std::size_t size = 0;
    };
    static thread_local const Stack stack = [] {
        Stack found;
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            void* base = nullptr;
            pthread_attr_getstack(&attr, &base, &found.size);
            found.base = reinterpret_cast<std::uintptr_t>(base);
            pthread_attr_destroy(&attr);
        }
        return found;
    }();
    const std::size_t size = stack.size;
    const std::uintptr_t top = stack.base + size;
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    const std::size_t used = top > here ? top - here : size;
    return used + kStartPageStackMargin < size ? size - used - kStartPageStackMargin : 0;
}

struct StartPageTrial::Run {
    Run() = default;
    ~Run() {
        if (out >= 0) {
            close(out);
        }
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    int width = 0;
    int height = 0;
    std::size_t htmlBytes = 0;
    int out = -1;    // the trial's report
    std::string why; // refused before the trial started
    // The waiter's: written by it alone, read once it has been joined.
    int status = 0;
    std::string killed;
    StartPageTrialResult watched;
    std::atomic<bool> dropped{false};
    std::thread waiter;
};

StartPageTrial::StartPageTrial(const StartPageTrialPage& page) : run_(std::make_unique<Run>()) {
    Run& run = *run_;
    run.width = page.width;
    run.height = page.height;
    run.htmlBytes = page.html.size();
    const std::string program = plat::JoinPath(plat::ProgramFolder(), kStartPageTrialProgram);
    const plat::Descriptor in(memfd_create("start-page", MFD_CLOEXEC));
    run.out = memfd_create("start-page-trial", MFD_CLOEXEC);
    if (in.Get() < 0 || run.out < 0 || !WriteFromStart(in.Get(), page.html)) {
        run.why = "had no room";
        return;
    }
    const std::size_t stack = StartPageTrialStack();
    const pid_t pid = Start(program,
                            {std::to_string(page.width), std::to_string(page.height), page.address, page.host,
                             std::to_string(page.fetchMsLeft), std::to_string(stack),
                             std::to_string(kStartPageTrialMemoryBytes), std::to_string(kStartPageRedrawUs)},
                            in.Get(), run.out);
    if (pid < 0) {
        run.why = "could not be started";
        return;
    }
    const long fetchMsLeft = page.fetchMsLeft;
    run.waiter = std::thread([&run, pid, fetchMsLeft] {
        run.killed = Watch(pid, fetchMsLeft, run.dropped, &run.status, run.watched);
    });
}

StartPageTrial::~StartPageTrial() {
    if (run_->waiter.joinable()) {
        run_->dropped.store(true);
        run_->waiter.join();
    }
}

StartPageTrialResult StartPageTrial::Collect() {
    Run& run = *run_;
    StartPageTrialResult result;
    if (!run.why.empty() || !run.waiter.joinable()) {
        result.why = run.why.empty() ? "was collected twice" : run.why;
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
    // The report holds at most the page's pictures, decoded, beside a few words for each address.
    const std::int64_t maxPixels =
        std::min(kMaxStartPagePicturePixels, static_cast<std::int64_t>(run.width) * run.height);
    const std::size_t canvasBytes = static_cast<std::size_t>(run.width) * run.height * 4;
    const std::size_t maxReport =
        static_cast<std::size_t>(maxPixels) * 4 + canvasBytes + (run.htmlBytes + 4096) * 16;
    std::string bytes;
    StartPageTrialReport report;
    if (!ReadAll(run.out, maxReport, &bytes) ||
        !DecodeStartPageTrialReport(bytes, maxPixels, canvasBytes, &report)) {
        result.why = "wrote a malformed report";
        return result;
    }
    result.drawUs = report.drawUs;
    switch (report.verdict) {
    case StartPageTrialReport::Verdict::SheetsTooLarge:
        result.why = "found its style sheets past their bytes";
        return result;
    case StartPageTrialReport::Verdict::DrawTooSlow:
        result.why = "took more than " + std::to_string(kStartPageRedrawUs / 1000) + " ms to draw it";
        return result;
    case StartPageTrialReport::Verdict::Accepted:
        break;
    }
    if (report.canvas.size() != canvasBytes) {
        result.why = "wrote a malformed report";
        return result;
    }
    for (auto& [address, picture] : report.pictures) {
        result.pictures.emplace(address, std::move(picture));
    }
    result.fonts = report.fonts;
    result.canvas = std::move(report.canvas);
    result.accepted = true;
    return result;
}
