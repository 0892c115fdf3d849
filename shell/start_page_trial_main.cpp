// kalevo-pagetrial: the page trial the player runs for a start page (start_page_trial.h).
//   kalevo-pagetrial WIDTH HEIGHT HOST MEMORY_BYTES DRAW_US
// starts ready for a page: it loads what every page needs, says so on its socket (descriptor 3) and
// waits there for its page. Its standard input then holds the fetch time left in milliseconds and the
// page's address, a line each, and the page's bytes. It makes the page, lays it out for a view of
// WIDTH x HEIGHT, draws the bands of its first screen into the slots of descriptor 4
// (start_page_bands.h), writes its report (start_page_trial_report.h) to its standard output and says
// so. Then it draws the bands the player asks for, one at a time, for as long as the player keeps the
// page; it ends with status 0 when the player lets it go. All the page's work runs on a thread of a
// stack of its own; the player bounds its time and memory for each piece of work it asks for.
#include <malloc.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/debug.h"
#include "platform/base/descriptor.h"
#include "platform/gdi/image_decode.h"
#include "platform/net/http_request.h"
#include "shell/start_page.h"
#include "shell/start_page_bands.h"
#include "shell/start_page_document.h"
#include "shell/start_page_trial.h"
#include "shell/start_page_trial_report.h"

namespace {

constexpr std::size_t kMaxPageBytes = 1u << 20;
// Less than this is no time to fetch a picture in: none.
constexpr std::uint64_t kShortestFetchMs = 100;

struct Trial {
    int width = 0;
    int height = 0;
    std::string address;
    std::string host;
    std::uint64_t fetchMs = 0; // what the page's fetch time had left for its pictures
    std::uint64_t fetchDeadline = 0;
    std::uint64_t drawBoundUs = 0;
    std::string html;
    StartPageTrialReport report;
    int status = 6; // the process's, once the page's thread ends
};

// The pictures as the view's page would have them: from its host only, within the page's fetch time
// and the page's budget of pixels and bytes. A picture whose announced length, or whose header once it
// has come, is past a bound (a picture's, or what is left of the page's) is not fetched further, nor is
// one whose first bytes show a format the page does not show. Its header is looked for as each piece of
// its bytes comes, the look going on where the last stopped: one behind a long run of other data (a
// JPEG's metadata) is found as soon as it has come, and the looks together read the file about once.
// KALEVO_DEBUG=1 says why a picture stays blank.
StartPagePicture FetchPicture(Trial& trial, std::int64_t& pixels, std::size_t& bytes,
                              const std::string& address) {
    StartPagePicture picture;
    const std::uint64_t now = plat::TickCount64();
    const std::string fetchTime = "past the page's fetch time (" + std::to_string(trial.fetchMs) +
                                  " ms of it were left for its pictures)";
    if (!StartPageMayOpen(trial.host, address)) {
        plat::DebugOut("start page: %s: a picture of another host than the page's: not fetched\n",
                       address.c_str());
        return picture;
    }
    if (now + kShortestFetchMs > trial.fetchDeadline) {
        plat::DebugOut("start page: %s: a picture is %s: not fetched\n", address.c_str(), fetchTime.c_str());
        return picture;
    }
    const long ms = static_cast<long>(trial.fetchDeadline - now);
    plat::net::StreamLimits limits;
    limits.connectTimeoutMs = ms;
    // The page's whole fetch time, not a stall within it, ends a slow host.
    limits.stallMs = ms + 1000;
    limits.totalMs = ms;
    std::string body;
    bool sized = false;
    bool unshown = false;
    plat::ImageSizeSearch search;
    plat::ImageSize size;
    std::string past;
    const plat::net::HttpStreamReply reply =
        plat::net::GetStream(address, "SimplePost", limits, [&](std::string_view piece, long long length) {
            const std::uint64_t coming = std::max<std::uint64_t>(
                length > 0 ? static_cast<std::uint64_t>(length) : 0, body.size() + piece.size());
            past = StartPagePictureBytesPast(coming, bytes);
            if (!past.empty()) {
                return false;
            }
            body.append(piece);
            if (body.size() >= kStartPagePictureFormatBytes &&
                !StartPageShowsPicturesOf(body.data(), body.size())) {
                unshown = true;
                return false;
            }
            if (!sized && search.Look(body.data(), body.size(), &size)) {
                sized = true;
                past = StartPagePicturePixelsPast(size.width, size.height, pixels);
                return past.empty();
            }
            return true;
        });
    if (unshown) {
        plat::DebugOut("start page: %s: %s\n", address.c_str(), kStartPageUnshownFormat);
        return picture;
    }
    const std::string of =
        sized ? " of " + std::to_string(size.width) + "x" + std::to_string(size.height) : "";
    if (!past.empty()) {
        plat::DebugOut("start page: %s: a picture%s is %s: not fetched\n", address.c_str(), of.c_str(),
                       past.c_str());
        picture.state = StartPagePicture::State::Refused;
        return picture;
    }
    if (reply.complete) {
        picture = AcceptStartPagePicture(address, std::move(body), pixels, bytes);
    } else if (reply.timedOut) {
        plat::DebugOut("start page: %s: a picture%s is %s: %zu bytes of it came\n", address.c_str(),
                       of.c_str(), fetchTime.c_str(), body.size());
    } else if (reply.sent && reply.status != 200) {
        plat::DebugOut("start page: %s: a picture could not be fetched: its host answered HTTP %ld\n",
                       address.c_str(), reply.status);
    } else {
        plat::DebugOut("start page: %s: a picture could not be fetched: its host broke off after %zu bytes\n",
                       address.c_str(), body.size());
    }
    if (picture.state == StartPagePicture::State::Ready) {
        pixels += static_cast<std::int64_t>(picture.width) * picture.height;
        bytes += picture.bytes.size();
    }
    return picture;
}

bool Send(const StartPageTrialMessage& message) {
    ssize_t n = 0;
    do {
        n = send(3, &message, sizeof(message), MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return n == static_cast<ssize_t>(sizeof(message));
}

// The next message from the player; false once it has let the trial go.
bool Receive(StartPageTrialMessage* message) {
    ssize_t n = 0;
    do {
        n = recv(3, message, sizeof(*message), 0);
    } while (n < 0 && errno == EINTR);
    return n == static_cast<ssize_t>(sizeof(*message));
}

std::uint64_t ProcessCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<std::uint64_t>(t.tv_sec) * 1000000u + static_cast<std::uint64_t>(t.tv_nsec) / 1000u;
}

// The trial's own bound for its next piece of work: its limit of processor time, moved to what it has
// used so far and its bound past that.
bool BoundNextPiece() {
    const rlim_t used = static_cast<rlim_t>(ProcessCpuUs() / 1'000'000 + 1);
    const rlimit cpu{std::min<rlim_t>(used + kStartPageTrialCpuLimitSeconds, kStartPageTrialLifeCpuSeconds),
                     kStartPageTrialLifeCpuSeconds};
    return setrlimit(RLIMIT_CPU, &cpu) == 0;
}

// Draws one band of the page into its slot: on a canvas of the trial's, then its rows written into the
// slot's part of the file, which the trial never maps: a page of a fresh mapping costs a fault on its
// first write, and those faults took ten times the band's drawing. The time of decoding pictures is
// not the draw's.
bool DrawBand(StartPageDocument& document, StartPageBitmap& canvas, const StartPageBands& bands, int band,
              int slot, std::uint64_t* drawUs) {
    if (band < 0 || band >= bands.Count() || slot < 0 || slot >= bands.slots) {
        return false;
    }
    const int rows = bands.Rows(band);
    const std::uint64_t decoded = document.PictureDecodeUs();
    const std::uint64_t start = StartPageThreadCpuUs();
    document.DrawRows(canvas.Dc(), bands.Top(band), rows);
    const std::uint64_t spent = StartPageThreadCpuUs() - start;
    const std::uint64_t pictures = document.PictureDecodeUs() - decoded;
    *drawUs = spent > pictures ? spent - pictures : 0;
    return canvas.WriteRowsTo(4, bands.SlotOffset(slot), rows);
}

void* Run(void* arg) {
    Trial& trial = *static_cast<Trial*>(arg);
    StartPageBitmap measure;
    if (!measure.Create(1, 1)) {
        return nullptr;
    }
    StartPageDocument document(measure.Dc(), trial.width, trial.height);
    std::int64_t pixels = 0;
    std::size_t bytes = 0;
    const std::uint64_t start = StartPageThreadCpuUs();
    bool sawPictures = false;
    const bool opened = document.Open(trial.html, trial.address,
                                      [&trial, &pixels, &bytes, &sawPictures](const std::string& address) {
                                          if (!sawPictures) {
                                              sawPictures = true;
                                              Send({StartPageTrialMessage::Pictures, 0, 0, 0, 0});
                                          }
                                          return FetchPicture(trial, pixels, bytes, address);
                                      });
    trial.report.layoutUs = StartPageThreadCpuUs() - start;
    trial.report.pictures = document.Pictures();
    StartPageBitmap canvas;
    StartPageBands bands;
    if (!opened) {
        trial.report.verdict = StartPageTrialReport::Verdict::SheetsTooLarge;
    } else {
        bands = StartPageBandsFor(document.PageWidth(), document.PageHeight(), trial.height);
        if (!canvas.Create(bands.width, bands.bandHeight)) {
            return nullptr;
        }
        // The first screen first: it is what is shown first, at the place the address names.
        document.AllowPictures(kStartPagePictureAllowanceUs);
        const std::vector<StartPageAnchor> anchors = document.Anchors();
        const int top = StartPageFirstTop(bands, trial.width, trial.height, anchors, trial.address);
        const int from = bands.BandOf(top);
        const int first = std::min(bands.slots, bands.BandOf(top + trial.height - 1) - from + 1);
        for (int slot = 0; slot < first; ++slot) {
            std::uint64_t drawn = 0;
            if (!DrawBand(document, canvas, bands, from + slot, slot, &drawn)) {
                return nullptr;
            }
            trial.report.drawUs += drawn;
        }
        trial.report.pictureUs = document.PictureDecodeUs();
        if (trial.report.drawUs > trial.drawBoundUs) {
            trial.report.verdict = StartPageTrialReport::Verdict::DrawTooSlow;
        } else {
            trial.report.pictures = document.Pictures();
            trial.report.fonts = document.Fonts();
            trial.report.links = document.LinkAreas();
            trial.report.anchors = anchors;
            trial.report.top = top;
            trial.report.width = bands.width;
            trial.report.height = bands.height;
            trial.report.cutWidth = document.CutWidth();
            trial.report.cutHeight = document.CutHeight();
            trial.report.firstBands = first;
        }
    }
    if (!plat::WriteAll(1, EncodeStartPageTrialReport(trial.report)) ||
        !Send({StartPageTrialMessage::Opened, 0, 0, 0, trial.report.layoutUs})) {
        return nullptr;
    }
    if (trial.report.verdict != StartPageTrialReport::Verdict::Accepted) {
        trial.status = 0;
        return nullptr;
    }
    // The rest of the page as the view scrolls to it.
    StartPageTrialMessage asked;
    while (Receive(&asked)) {
        std::uint64_t drawn = 0;
        document.AllowPictures(kStartPagePictureAllowanceUs);
        if (!BoundNextPiece() || asked.kind != StartPageTrialMessage::Draw ||
            !DrawBand(document, canvas, bands, static_cast<int>(asked.band), static_cast<int>(asked.slot),
                      &drawn) ||
            !Send({StartPageTrialMessage::Drawn, asked.band, asked.slot, 0, drawn})) {
            return nullptr;
        }
    }
    trial.status = 0;
    return nullptr;
}

bool Number(const char* text, std::uint64_t* value) {
    char* end = nullptr;
    *value = std::strtoull(text, &end, 10);
    return end != text && *end == '\0';
}

// What every page needs, made before the page comes: the font system's set-up and the default face.
void WarmUp(int width, int height) {
    StartPageBitmap measure;
    if (measure.Create(1, 1)) {
        StartPageDocument document(measure.Dc(), width, height);
        document.Open("<html><body><h1>Kalevo</h1><p>Kalevo <b>start</b> <i>page</i></p><p "
                      "style=\"font-family:sans-serif\">Kalevo <b>start</b> <i>page</i></p><p "
                      "style=\"font-family:serif\">Kalevo <b>start</b></p><pre>page</pre></body></html>",
                      "http://localhost/", {});
    }
}

// Says the trial is ready, then waits for its page: false when the player let it go.
bool ReadPage(Trial& trial) {
    StartPageTrialMessage page;
    struct stat st {};
    if (!Send({StartPageTrialMessage::Ready, 0, 0, 0, ProcessCpuUs()}) || !Receive(&page) ||
        page.kind != StartPageTrialMessage::Page || fstat(0, &st) != 0 || st.st_size < 0 ||
        static_cast<std::uint64_t>(st.st_size) > kMaxPageBytes + 64 * 1024) {
        return false;
    }
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = pread(0, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    const std::size_t first = bytes.find('\n');
    const std::size_t second = first == std::string::npos ? first : bytes.find('\n', first + 1);
    std::uint64_t fetchMs = 0;
    if (second == std::string::npos || !Number(bytes.substr(0, first).c_str(), &fetchMs)) {
        return false;
    }
    trial.fetchMs = fetchMs;
    trial.fetchDeadline = plat::TickCount64() + fetchMs;
    trial.address = bytes.substr(first + 1, second - first - 1);
    trial.html = bytes.substr(second + 1);
    return trial.html.size() <= kMaxPageBytes;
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
    if (!BoundNextPiece()) {
        return 3;
    }
    std::uint64_t width = 0, height = 0, memory = 0, draw = 0;
    if (argc != 6 || !Number(argv[1], &width) || !Number(argv[2], &height) || !Number(argv[4], &memory) ||
        !Number(argv[5], &draw) || width == 0 || height == 0 || width > 16384 || height > 16384) {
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
    // Every thread of the trial, the address lookups' included, gets a stack of its own size rather
    // than the user's stack limit, which may be larger than the whole of the trial's memory.
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0 || pthread_attr_setstacksize(&attr, kStartPageTrialStackBytes) != 0 ||
        pthread_setattr_default_np(&attr) != 0) {
        return 5;
    }
    // An allocation past the address space ends the trial with a status that says so.
    std::set_new_handler([] { _exit(kStartPageTrialOutOfMemory); });
    Trial trial;
    trial.width = static_cast<int>(width);
    trial.height = static_cast<int>(height);
    trial.host = argv[3];
    trial.drawBoundUs = draw;
    WarmUp(trial.width, trial.height);
    if (!ReadPage(trial) || !BoundNextPiece()) {
        return 4;
    }
    pthread_t thread;
    if (pthread_create(&thread, &attr, &Run, &trial) != 0 || pthread_join(thread, nullptr) != 0) {
        return 5;
    }
    // Nothing is left to tidy: the process ends here, without its destructors or the leak check.
    _exit(trial.status);
}
