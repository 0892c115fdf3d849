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
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/debug.h"
#include "platform/base/descriptor.h"
#include "platform/base/paths.h"
#include "platform/net/http_request.h"
#include "shell/start_page_trial_report.h"

extern char** environ;

// Named, as the trial object holds it.
namespace start_page_trial {

struct SocketPair {
    SocketPair() {
        if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) != 0) {
            fds[0] = fds[1] = -1;
        }
    }
    int fds[2];
};

} // namespace start_page_trial

namespace {

// How often the player looks at the trial's time and memory while it works.
constexpr int kWatchMs = 5;
// The clock's last resort for the page: the CPU time several times over, on a machine busy with other
// work, and the pictures' fetch time; and for a band, its draw time so.
constexpr std::uint64_t kWallSlackMs = 4 * (kStartPageTrialCpuUs + kStartPagePicturesUs) / 1000 + 2000;
constexpr std::uint64_t kBandWallMs = 4 * (kStartPageDrawUs + kStartPagePicturesUs) / 1000 + 1000;
constexpr std::size_t kMaxPageBytes = 1u << 20;

// The page goes to the trial in an anonymous file, and its report comes back in another, so no pipe
// has to be fed or drained while the trial runs; the messages of start_page_bands.h pass on a socket.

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

pid_t Start(const std::string& program, const std::vector<std::string>& args, int in, int out, int go,
            int share) {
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
    posix_spawn_file_actions_adddup2(&actions, share, 4);
    // Nothing else of the player's: its sockets, locks and pipes stay its own.
    posix_spawn_file_actions_addclosefrom_np(&actions, 5);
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

// The refusals of work past a time bound, each naming the bound it was held to.
std::string TookMore(std::uint64_t us, const char* what) {
    return "took more than " + std::to_string(us / 1000) + " ms" + what;
}
// They name the pictures' decoding only for a page that has pictures.
std::string TookMore(std::uint64_t us, const char* what, bool pictures, const char* withPictures) {
    return TookMore(us, (std::string(what) + (pictures ? withPictures : "")).c_str());
}
constexpr const char* kWithPictures = " with its pictures' decoding";
constexpr const char* kAside = ", its pictures' decoding aside";
constexpr const char* kFirstScreen = " to draw its first screen";
constexpr const char* kBand = " to draw a band";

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

// Ends the transfer of a page when its owner drops it, within about a second.
struct Fetched {
    bool sent = false;
    long status = 0;
    std::string body;
};

Fetched FetchPage(const std::string& address, long fetchMs, const std::atomic<bool>& cancel) {
    Fetched page;
    plat::net::StreamLimits limits;
    limits.connectTimeoutMs = fetchMs;
    // The whole time, not a stall within it, ends a slow host.
    limits.stallMs = fetchMs + 1000;
    limits.totalMs = fetchMs;
    limits.cancel = &cancel;
    const plat::net::HttpStreamReply reply =
        plat::net::GetStream(address, "SimplePost", limits, [&page](std::string_view piece, long long) {
            // Only the first MiB is read, and shown.
            page.body.append(piece.substr(0, kMaxPageBytes - page.body.size()));
            return page.body.size() < kMaxPageBytes;
        });
    // A page cut short by the time or the connection is as good as no answer; one of another status
    // than 200 is an answer, without a page.
    page.sent = reply.sent && !reply.cancelled &&
                (reply.status != 200 || reply.complete || page.body.size() >= kMaxPageBytes);
    page.status = reply.status;
    return page;
}

} // namespace

std::string StartPageTrialProgram() {
    return plat::JoinPath(plat::ProgramFolder(), kStartPageTrialProgram);
}

struct StartPageTrial::Run {
    explicit Run(start_page_trial::SocketPair pair = {}) : ours(pair.fds[0]) {
        theirs.emplace(pair.fds[1]);
        // The slots' file is the player's: sealed at its size, the trial can neither shrink it under
        // the view's reads nor grow it.
        if (share.Get() >= 0 && ftruncate(share.Get(), static_cast<off_t>(kStartPageShareBytes)) == 0 &&
            fcntl(share.Get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) == 0) {
            void* mapped = mmap(nullptr, kStartPageShareBytes, PROT_READ, MAP_SHARED, share.Get(), 0);
            pixels = mapped == MAP_FAILED ? nullptr : static_cast<const std::uint8_t*>(mapped);
        }
    }
    ~Run() {
        if (pixels) {
            munmap(const_cast<std::uint8_t*>(pixels), kStartPageShareBytes);
        }
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    void Notify() {
        std::function<void()> told;
        {
            const std::lock_guard lock(mutex);
            told = listener;
        }
        if (told) {
            told();
        }
    }
    void Wake() {
        const std::uint64_t one = 1;
        (void)!write(wake.Get(), &one, sizeof(one));
    }
    bool Send(const StartPageTrialMessage& message) {
        return send(ours.Get(), &message, sizeof(message), MSG_NOSIGNAL | MSG_DONTWAIT) ==
               static_cast<ssize_t>(sizeof(message));
    }
    void Settle(StartPageTrialResult settled) {
        {
            const std::lock_guard lock(mutex);
            result = std::move(settled);
            this->settled = true;
        }
        settledCv.notify_all();
    }
    void Drive(pid_t pid);
    bool FetchAndGive(pid_t pid);
    // `pictures`: whether the page asked for any.
    bool ReadReport(StartPageTrialResult& out, bool pictures);

    std::string program;
    int width = 0;
    int height = 0;
    plat::Descriptor in{memfd_create("start-page", MFD_CLOEXEC)};        // the page
    plat::Descriptor out{memfd_create("start-page-trial", MFD_CLOEXEC)}; // the trial's report
    plat::Descriptor share{memfd_create("start-page-bands", MFD_CLOEXEC | MFD_ALLOW_SEALING)};
    const std::uint8_t* pixels = nullptr;   // the slots, as the view reads them
    plat::Descriptor ours;                  // the messages
    std::optional<plat::Descriptor> theirs; // the trial's end of them, until it has it
    plat::Descriptor wake{eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
    std::string why; // refused before the trial started
    std::function<void()> listener;
    std::thread driver;

    std::atomic<bool> dropped{false};
    std::atomic<bool> ended{false};
    std::atomic<bool> over{false};   // the driver is done
    std::atomic<bool> opened{false}; // accepted: the slots are in use

    // Shared with the driver, under the mutex.
    mutable std::mutex mutex;
    std::condition_variable settledCv;
    bool given = false;
    std::uint64_t pageDeadline = 0; // on the clock
    bool fetching = false;
    std::string fetchAddress;
    long fetchMs = 0;
    bool settled = false;
    bool collected = false;
    StartPageTrialResult result;
    StartPageBands bands;
    StartPageBandPlan plan;
    std::string stopped; // why an accepted page's trial was ended
};

bool StartPageTrial::Run::ReadReport(StartPageTrialResult& into, bool pictures) {
    constexpr std::size_t kMaxReport = kMaxStartPageLinkAreas * (20 + kMaxStartPageLinkBytes) +
                                       kMaxStartPageAnchors * (8 + kMaxStartPageAnchorBytes) + 4096;
    std::string bytes;
    StartPageTrialReport report;
    if (!ReadAll(out.Get(), kMaxReport, &bytes) || !DecodeStartPageTrialReport(bytes, &report)) {
        into.why = "wrote a malformed report";
        return false;
    }
    into.drawUs = report.drawUs;
    // The page's own work, its pictures' decoding aside, which has a bound of its own.
    if (into.cpuUs > kStartPageTrialCpuUs + std::min(report.pictureUs, kStartPagePicturesUs)) {
        into.why = TookMore(kStartPageTrialCpuUs, "", pictures, kAside);
        return false;
    }
    switch (report.verdict) {
    case StartPageTrialReport::Verdict::SheetsTooLarge:
        into.why = "found its style sheets past their bytes";
        return false;
    case StartPageTrialReport::Verdict::DrawTooSlow:
        into.why = TookMore(kStartPageDrawUs, kFirstScreen, pictures, kAside);
        return false;
    case StartPageTrialReport::Verdict::Accepted:
        break;
    }
    const StartPageBands layout = StartPageBandsFor(report.width, report.height, height);
    const int from = layout.BandOf(report.top);
    if (report.width == 0 || report.firstBands < 1 ||
        report.firstBands > std::min(layout.Count() - from, layout.slots) || !pixels) {
        into.why = "wrote a malformed report";
        return false;
    }
    into.pictures = report.pictures;
    into.fonts = report.fonts;
    into.bands = layout;
    into.cutWidth = report.cutWidth;
    into.cutHeight = report.cutHeight;
    into.links = std::move(report.links);
    into.anchors = std::move(report.anchors);
    into.top = report.top;
    const std::lock_guard lock(mutex);
    bands = layout;
    plan.Reset(layout.Count(), layout.slots, from, report.firstBands);
    into.accepted = true;
    return true;
}

// Fetches the page the trial was asked to fetch, if any, and gives it: the trial starts up meanwhile.
// False when there is no page to give: the trial is then ended and the page refused.
bool StartPageTrial::Run::FetchAndGive(pid_t pid) {
    std::unique_lock lock(mutex);
    if (!fetching || dropped.load()) {
        return true;
    }
    const std::string address = fetchAddress;
    const long ms = fetchMs;
    lock.unlock();
    const std::uint64_t fetchDeadline = plat::TickCount64() + static_cast<std::uint64_t>(ms);
    Fetched page = FetchPage(address, ms, dropped);
    if (!page.sent || page.status != 200) {
        StartPageTrialResult refused;
        if (dropped.load()) {
            refused.why = "was dropped";
        } else if (!page.sent) {
            plat::DebugOut("start page: %s could not be fetched: no answer\n", address.c_str());
            refused.why = "could not fetch it";
        } else {
            plat::DebugOut("start page: %s could not be fetched: HTTP status %ld\n", address.c_str(),
                           page.status);
            refused.why = "could not fetch it (HTTP status " + std::to_string(page.status) + ")";
        }
        kill(pid, SIGKILL);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        ended.store(true);
        Settle(std::move(refused));
        Notify();
        return false;
    }
    const std::uint64_t now = plat::TickCount64();
    const long left = now < fetchDeadline ? static_cast<long>(fetchDeadline - now) : 0L;
    const std::string head = std::to_string(left) + "\n" + address + "\n";
    lock.lock();
    if (plat::WriteAll(in.Get(), head) && plat::WriteAll(in.Get(), page.body)) {
        given = true;
        pageDeadline = now + static_cast<std::uint64_t>(left) + kWallSlackMs;
    }
    return true;
}

// The trial's whole life as the player sees it: its page fetched and given, its time and memory
// watched for each piece of work, its messages read and its bands asked for; and it killed past a bound
// or once its owner has dropped it. Only this thread kills and reaps the trial, so its pid names no
// other process. While the trial waits (for its page, or for the next band to draw), so does this.
void StartPageTrial::Run::Drive(pid_t pid) {
    const plat::Descriptor exited(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
    clockid_t clock = 0;
    const bool timed = clock_getcpuclockid(pid, &clock) == 0;
    const auto cpu = [&] { return timed ? CpuUs(clock) : 0; };
    // Until there is a page, or a page to fetch, only the trial's end matters.
    bool gone = false;
    for (;;) {
        {
            const std::lock_guard lock(mutex);
            if (given || fetching || dropped.load()) {
                break;
            }
        }
        pollfd p[2] = {{exited.Get(), POLLIN, 0}, {wake.Get(), POLLIN, 0}};
        poll(p, 2, exited.Get() >= 0 ? -1 : kWatchMs);
        if (p[1].revents & POLLIN) {
            std::uint64_t count = 0;
            (void)!read(wake.Get(), &count, sizeof(count));
        }
        if (p[0].revents & POLLIN) {
            gone = true;
            break;
        }
    }
    if (!gone && !FetchAndGive(pid)) {
        return;
    }
    enum class Work { None, Page, Band };
    Work work = Work::None;
    bool ready = false;
    bool sentPage = false;
    std::uint64_t readyCpu = 0;
    std::uint64_t givenCpu = 0;
    std::uint64_t base = 0;  // the CPU time the current work is counted from
    std::uint64_t bound = 0; // and its bound
    std::uint64_t deadline = 0;
    int drawingSlot = -1;
    bool pictures = false; // the page asked for some
    std::uint64_t peak = 0;
    std::string killed;
    bool done = false; // settled
    StartPageTrialResult opening;
    // The page's time starts when the trial is both ready and has it: what it did before is its own
    // start.
    const auto startCounting = [&] {
        if (sentPage && ready && work == Work::None && !done && killed.empty()) {
            work = Work::Page;
            base = std::max(readyCpu, givenCpu);
            bound = kStartPageTrialCpuUs + kStartPagePicturesUs;
        }
    };
    for (;;) {
        int status = 0;
        const pid_t reaped = waitpid(pid, &status, WNOHANG);
        if (reaped == pid || (reaped < 0 && errno != EINTR)) {
            ended.store(true);
            bool settledNow = false;
            {
                const std::lock_guard lock(mutex);
                settledNow = settled;
                // What was asked for and not drawn never will be.
                plan.End();
            }
            if (!settledNow) {
                opening = {};
                opening.why = !killed.empty() ? killed : reaped < 0 ? "was lost" : Refusal(status);
                opening.peakBytes = peak;
                Settle(std::move(opening));
            } else if (opened.load() && !killed.empty() && killed != "was dropped") {
                plat::DebugOut("start page: its trial stopped drawing the page: it %s\n", killed.c_str());
                const std::lock_guard lock(mutex);
                stopped = killed;
            }
            Notify();
            return;
        }
        bool changed = false;
        {
            std::unique_lock lock(mutex);
            if (given && !sentPage) {
                // Sent even before the trial says it is ready: it reads it once it is.
                sentPage = true;
                givenCpu = cpu();
                deadline = pageDeadline;
                if (!Send({StartPageTrialMessage::Page, 0, 0, 0, 0})) {
                    killed = "could not be given its page";
                }
                startCounting();
            }
            const int next = work == Work::None && opened.load() && killed.empty() ? plan.Next() : -1;
            if (next >= 0) {
                drawingSlot = next;
                work = Work::Band;
                base = cpu();
                bound = kStartPageDrawUs + kStartPagePicturesUs;
                deadline = plat::TickCount64() + kBandWallMs;
                if (!Send({StartPageTrialMessage::Draw, static_cast<std::uint32_t>(plan.At(next).band),
                           static_cast<std::uint32_t>(drawingSlot), 0, 0})) {
                    killed = "stopped answering";
                }
            }
        }
        // The trial's messages.
        StartPageTrialMessage message;
        for (;;) {
            const ssize_t n = recv(ours.Get(), &message, sizeof(message), MSG_DONTWAIT);
            if (n < 0) {
                break;
            }
            if (n != static_cast<ssize_t>(sizeof(message))) {
                // Its end of the socket closed, or it wrote nonsense: its end tells the rest.
                if (n > 0 && killed.empty()) {
                    killed = "wrote nonsense";
                }
                break;
            }
            if (message.kind == StartPageTrialMessage::Ready && !ready) {
                ready = true;
                readyCpu = std::min(message.value, cpu());
                startCounting();
            } else if (message.kind == StartPageTrialMessage::Opened && work == Work::Page) {
                work = Work::None;
                const std::uint64_t used = cpu();
                opening.cpuUs = std::max(opening.cpuUs, used > base ? used - base : 0);
                opening.peakBytes = std::max(peak, ResidentBytes(pid));
                if (ReadReport(opening, pictures)) {
                    opened.store(true);
                } else {
                    killed = "was done";
                }
                done = true;
                Settle(std::move(opening));
                opening = {};
                changed = true;
            } else if (message.kind == StartPageTrialMessage::Drawn && work == Work::Band &&
                       static_cast<int>(message.slot) == drawingSlot) {
                work = Work::None;
                const std::lock_guard lock(mutex);
                // Its drawing, as the trial counted it, is held to the same bound as the first screen's.
                if (message.value > kStartPageDrawUs) {
                    killed = TookMore(kStartPageDrawUs, kBand, pictures, kAside);
                }
                plan.Drawn(drawingSlot,
                           killed.empty() && static_cast<int>(message.band) == plan.At(drawingSlot).band);
                drawingSlot = -1;
                changed = true;
            } else if (message.kind == StartPageTrialMessage::Pictures && !done) {
                pictures = true;
            } else if (killed.empty()) {
                killed = "wrote nonsense";
            }
        }
        if (changed) {
            Notify();
            continue;
        }
        if (killed.empty()) {
            std::string reason;
            if (work != Work::None) {
                const std::uint64_t now = cpu();
                const std::uint64_t used = now > base ? now - base : 0;
                if (work == Work::Page) {
                    opening.cpuUs = std::max(opening.cpuUs, used);
                }
                peak = std::max(peak, ResidentBytes(pid));
                if (used > bound) {
                    reason = TookMore(bound, work == Work::Page ? "" : kBand, pictures, kWithPictures);
                } else if (peak > kStartPageTrialMemoryBytes) {
                    reason = "took more than " + std::to_string(kStartPageTrialMemoryBytes >> 20) + " MB";
                }
            }
            if (reason.empty() && sentPage && work != Work::Band && !opened.load() &&
                plat::TickCount64() > deadline) {
                reason = "did not end in time";
            } else if (reason.empty() && work == Work::Band && plat::TickCount64() > deadline) {
                reason = "did not draw in time";
            }
            if (reason.empty() && dropped.load()) {
                reason = "was dropped";
            }
            if (!reason.empty()) {
                killed = std::move(reason);
            }
        }
        if (!killed.empty()) {
            kill(pid, SIGKILL);
        }
        // Waits for the trial's end, its messages or the owner; and looks again soon while it works.
        const bool busy = killed.empty() && (work != Work::None || (sentPage && !opened.load()));
        pollfd p[3] = {{exited.Get(), POLLIN, 0}, {ours.Get(), POLLIN, 0}, {wake.Get(), POLLIN, 0}};
        if (exited.Get() >= 0) {
            poll(p, 3, busy || !killed.empty() ? kWatchMs : -1);
        } else {
            poll(p + 1, 2, kWatchMs);
        }
        if (p[2].revents & POLLIN) {
            std::uint64_t count = 0;
            (void)!read(wake.Get(), &count, sizeof(count));
        }
    }
}

StartPageTrial::StartPageTrial(int width, int height, const std::string& host)
    : run_(std::make_unique<Run>()) {
    Run& run = *run_;
    run.program = StartPageTrialProgram();
    run.width = width;
    run.height = height;
    if (run.in.Get() < 0 || run.out.Get() < 0 || run.wake.Get() < 0 || run.ours.Get() < 0 || !run.pixels) {
        run.why = "had no room";
        return;
    }
    const pid_t pid = Start(run.program,
                            {std::to_string(width), std::to_string(height), host,
                             std::to_string(kStartPageTrialMemoryBytes), std::to_string(kStartPageDrawUs)},
                            run.in.Get(), run.out.Get(), run.theirs->Get(), run.share.Get());
    // The trial's end is the trial's alone: when it ends, the socket says so.
    run.theirs.reset();
    if (pid < 0) {
        run.why = "could not be started";
        return;
    }
    run.driver = std::thread([&run, pid] {
        run.Drive(pid);
        run.over.store(true);
    });
}

StartPageTrial::StartPageTrial(int width, int height, const std::string& host, const StartPageTrialPage& page)
    : StartPageTrial(width, height, host) {
    Give(page);
}

StartPageTrial::~StartPageTrial() {
    if (run_->driver.joinable()) {
        run_->dropped.store(true);
        run_->Wake();
        run_->driver.join();
    }
}

void StartPageTrial::Listen(std::function<void()> changed) {
    const std::lock_guard lock(run_->mutex);
    run_->listener = std::move(changed);
}

bool StartPageTrial::Ready(const std::string& program, int width, int height) const {
    const Run& run = *run_;
    const std::lock_guard lock(run.mutex);
    return run.why.empty() && run.driver.joinable() && !run.given && !run.fetching && !run.ended.load() &&
           run.program == program && run.width == width && run.height == height;
}

void StartPageTrial::Give(const StartPageTrialPage& page) {
    Run& run = *run_;
    {
        const std::lock_guard lock(run.mutex);
        if (!run.why.empty() || run.given || run.fetching) {
            return;
        }
        const long fetchMs = std::max(0L, page.fetchMsLeft);
        if (!plat::WriteAll(run.in.Get(), std::to_string(fetchMs) + "\n" + page.address + "\n") ||
            !plat::WriteAll(run.in.Get(), page.html)) {
            run.why = "had no room";
            return;
        }
        run.given = true;
        run.pageDeadline = plat::TickCount64() + static_cast<std::uint64_t>(fetchMs) + kWallSlackMs;
    }
    run.Wake();
}

void StartPageTrial::Fetch(const std::string& address, long fetchMs) {
    Run& run = *run_;
    {
        const std::lock_guard lock(run.mutex);
        if (!run.why.empty() || run.given || run.fetching) {
            return;
        }
        run.fetching = true;
        run.fetchAddress = address;
        run.fetchMs = fetchMs;
    }
    run.Wake();
}

bool StartPageTrial::Settled() const {
    const Run& run = *run_;
    const std::lock_guard lock(run.mutex);
    return !run.why.empty() || !run.driver.joinable() || run.settled;
}

StartPageTrialResult StartPageTrial::Collect() {
    Run& run = *run_;
    std::unique_lock lock(run.mutex);
    StartPageTrialResult result;
    if (!run.why.empty() || !run.driver.joinable() || (!run.given && !run.fetching) || run.collected) {
        result.why = !run.why.empty()         ? run.why
                     : !run.driver.joinable() ? "could not be started"
                     : run.collected          ? "was collected twice"
                                              : "was given no page";
        return result;
    }
    run.settledCv.wait(lock, [&run] { return run.settled || !run.why.empty(); });
    run.collected = true;
    if (!run.settled) {
        result.why = run.why;
        return result;
    }
    return std::move(run.result);
}

void StartPageTrial::Want(const std::vector<int>& bands, std::size_t screen) {
    Run& run = *run_;
    if (!run.opened.load() || run.ended.load()) {
        return;
    }
    {
        const std::lock_guard lock(run.mutex);
        run.plan.Want(bands, screen);
    }
    run.Wake();
}

const std::uint8_t* StartPageTrial::Band(int band) const {
    const Run& run = *run_;
    if (!run.opened.load()) {
        return nullptr;
    }
    const std::lock_guard lock(run.mutex);
    const int slot = run.plan.DrawnIn(band);
    return slot >= 0 ? run.pixels + run.bands.SlotOffset(slot) : nullptr;
}

std::vector<int> StartPageTrial::DrawnBands() const {
    const Run& run = *run_;
    if (!run.opened.load()) {
        return {};
    }
    const std::lock_guard lock(run.mutex);
    return run.plan.DrawnBands();
}

bool StartPageTrial::Answering() const {
    return !run_->ended.load();
}

std::string StartPageTrial::Stopped() const {
    const std::lock_guard lock(run_->mutex);
    return run_->stopped;
}

void StartPageTrial::Drop() {
    run_->dropped.store(true);
    run_->Wake();
}

bool StartPageTrial::Over() const {
    return !run_->driver.joinable() || run_->over.load();
}
