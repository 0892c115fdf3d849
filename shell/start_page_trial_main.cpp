// kalevo-pagetrial: the page trial the player runs before it shows a start page (start_page_trial.h).
//   kalevo-pagetrial WIDTH HEIGHT ADDRESS HOST FETCH_MS STACK_BYTES MEMORY_BYTES DRAW_US
// reads the page's bytes from its standard input, makes, lays out and draws them as the view does, on
// a thread of STACK_BYTES of stack, and writes its report (start_page_trial_report.h) to its standard
// output. It ends with status 0 only when the report is whole; the player bounds its time and memory.
#include <malloc.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/descriptor.h"
#include "platform/net/http_request.h"
#include "shell/start_page.h"
#include "shell/start_page_document.h"
#include "shell/start_page_trial.h"
#include "shell/start_page_trial_report.h"

namespace {

constexpr std::size_t kMaxPageBytes = 1u << 20;
constexpr std::size_t kMaxImageBytes = 4u << 20;
// Less than this is no time to fetch a picture in: none.
constexpr std::uint64_t kShortestFetchMs = 100;

struct Trial {
    int width = 0;
    int height = 0;
    std::string address;
    std::string host;
    std::uint64_t fetchDeadline = 0;
    std::uint64_t drawBoundUs = 0;
    std::string html;
    StartPageTrialReport report;
    bool done = false;
};

// The pictures as the view's page would have them: from its host only, within the page's fetch time
// and the page's budget of pixels. Each is kept for the report.
StartPagePicture FetchPicture(Trial& trial, std::int64_t& used, const std::string& address) {
    StartPagePicture picture;
    const std::uint64_t now = plat::TickCount64();
    if (StartPageMayOpen(trial.host, address) && now + kShortestFetchMs <= trial.fetchDeadline) {
        const plat::net::HttpReply reply =
            plat::net::Get(address, kMaxImageBytes, static_cast<long>(trial.fetchDeadline - now));
        if (reply.sent && reply.status == 200) {
            picture = DecodeStartPagePicture(address, reply.body,
                                             static_cast<std::int64_t>(trial.width) * trial.height, used);
        }
    }
    if (picture.state == StartPagePicture::State::Decoded) {
        used += static_cast<std::int64_t>(picture.width) * picture.height;
    }
    trial.report.pictures.emplace_back(address, picture);
    return picture;
}

void* Run(void* arg) {
    Trial& trial = *static_cast<Trial*>(arg);
    StartPageBitmap canvas;
    if (!canvas.Create(trial.width, trial.height)) {
        return nullptr;
    }
    StartPageDocument document(canvas.Dc(), canvas.Width(), canvas.Height());
    std::int64_t used = 0;
    const std::uint64_t start = StartPageThreadCpuUs();
    const bool opened = document.Open(trial.html, trial.address, [&trial, &used](const std::string& address) {
        return FetchPicture(trial, used, address);
    });
    trial.report.layoutUs = StartPageThreadCpuUs() - start;
    if (!opened) {
        trial.report.verdict = StartPageTrialReport::Verdict::SheetsTooLarge;
        trial.report.pictures.clear();
        trial.done = true;
        return nullptr;
    }
    const std::uint64_t drawStart = StartPageThreadCpuUs();
    document.Draw();
    trial.report.drawUs = StartPageThreadCpuUs() - drawStart;
    if (trial.report.drawUs > trial.drawBoundUs) {
        trial.report.verdict = StartPageTrialReport::Verdict::DrawTooSlow;
        trial.report.pictures.clear();
    } else {
        trial.report.fonts = document.Fonts();
        trial.report.canvas = canvas.Pixels();
    }
    trial.done = true;
    return nullptr;
}

bool Number(const char* text, std::uint64_t* value) {
    char* end = nullptr;
    *value = std::strtoull(text, &end, 10);
    return end != text && *end == '\0';
}

} // namespace

int main(int argc, char** argv) {
    // A trial outlives no player: it is killed when the player ends, and one whose player ended before
    // it could ask for that ends now. Should even that miss, its own limit of processor time ends it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const char* parent = std::getenv(kStartPageTrialParentVariable);
    if (!parent || std::strtoll(parent, nullptr, 10) != static_cast<long long>(getppid())) {
        return kStartPageTrialOrphaned;
    }
    const rlimit cpu{kStartPageTrialCpuLimitSeconds, kStartPageTrialCpuLimitSeconds + 1};
    if (setrlimit(RLIMIT_CPU, &cpu) != 0) {
        return 3;
    }
    std::uint64_t width = 0, height = 0, fetchMs = 0, stack = 0, memory = 0, draw = 0;
    if (argc != 9 || !Number(argv[1], &width) || !Number(argv[2], &height) || !Number(argv[5], &fetchMs) ||
        !Number(argv[6], &stack) || !Number(argv[7], &memory) || !Number(argv[8], &draw) || width == 0 ||
        height == 0 || width > 16384 || height > 16384 ||
        stack < static_cast<std::uint64_t>(PTHREAD_STACK_MIN)) {
        return 2;
    }
    // The sanitizers reserve terabytes of address space for their own books; there the player watches
    // the trial's resident memory alone.
    if constexpr (!kStartPageTrialSanitized) {
        // One heap for both threads, as an arena per thread reserves 64 MiB of address space.
        mallopt(M_ARENA_MAX, 1);
        const rlimit limit{memory, memory};
        if (setrlimit(RLIMIT_AS, &limit) != 0) {
            return 3;
        }
    }
    // An allocation past the address space ends the trial with a status that says so.
    std::set_new_handler([] { _exit(kStartPageTrialOutOfMemory); });
    Trial trial;
    trial.width = static_cast<int>(width);
    trial.height = static_cast<int>(height);
    trial.address = argv[3];
    trial.host = argv[4];
    trial.fetchDeadline = plat::TickCount64() + fetchMs;
    trial.drawBoundUs = draw;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(0, buffer, sizeof(buffer));
        if (n < 0) {
            return 4;
        }
        if (n == 0) {
            break;
        }
        trial.html.append(buffer, static_cast<std::size_t>(n));
        if (trial.html.size() > kMaxPageBytes) {
            return 4;
        }
    }
    pthread_attr_t attr;
    pthread_t thread;
    if (pthread_attr_init(&attr) != 0 || pthread_attr_setstacksize(&attr, stack) != 0 ||
        pthread_create(&thread, &attr, &Run, &trial) != 0 || pthread_join(thread, nullptr) != 0) {
        return 5;
    }
    if (!trial.done || !plat::WriteAll(1, EncodeStartPageTrialReport(trial.report))) {
        return 6;
    }
    // Nothing is left to tidy: the process ends here, without its destructors or the leak check.
    _exit(0);
}
