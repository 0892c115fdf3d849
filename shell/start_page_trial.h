// The page trial: the one place a start page is laid out and drawn. A program of ours in the program
// folder (kalevo-pagetrial, start_page_trial_main.cpp) makes the page, lays it out at the view's width
// and keeps it for as long as the view shows it: it draws the first screen at once and the rest in
// bands as the view scrolls to them, into memory the player maps (start_page_bands.h). It hands back
// the page's size and its links' areas, which the view scrolls and follows without ever running the
// layout library. The player bounds it from outside for each piece of work it asks for: its CPU time
// (the page's own, from when the trial is ready and has its page, to its first screen drawn; then each
// band's draw), its memory and, as a last resort, the time on the clock; past any of them it is
// killed. A page is shown only when its first screen was drawn within them; a band past them ends the
// trial, and the view shows where the page stopped. Whatever the page is made of, the library's real
// work is what is bounded, so no construct can get past it. The trial fetches the page's pictures (its
// host only, within the page's fetch time) and decodes them itself.
// A trial is started before its page is known and waits for it, so that a click on a link does not
// wait for a program's start. Everything the player does with a trial (fetching its page, watching
// it, asking for bands) happens on a thread of the trial object's own: a trial that stops answering
// holds no other thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/start_page_bands.h"
#include "shell/start_page_document.h"

inline constexpr const char* kStartPageTrialProgram = "kalevo-pagetrial";

// The sanitizer builds run our drawing code and every allocation several times slower, and take two
// to three times the memory: their bounds are scaled so.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KALEVO_START_PAGE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KALEVO_START_PAGE_SANITIZED 1
#endif
#endif
#ifdef KALEVO_START_PAGE_SANITIZED
inline constexpr bool kStartPageTrialSanitized = true;
inline constexpr std::uint64_t kStartPageTrialTimeScale = 6;
inline constexpr std::uint64_t kStartPageTrialMemoryScale = 3;
#else
inline constexpr bool kStartPageTrialSanitized = false;
inline constexpr std::uint64_t kStartPageTrialTimeScale = 1;
inline constexpr std::uint64_t kStartPageTrialMemoryScale = 1;
#endif

// CPU time of the page's own work in the trial: from when it is ready and has its page, its making,
// its layout and the draw of its first screen, its pictures' decoding aside. With the player's own
// start-up it stays within the 2 s a start may take. Ordinary pages take a tenth of it.
inline constexpr std::uint64_t kStartPageTrialCpuUs = 600'000 * kStartPageTrialTimeScale;
// The trial's memory, resident (and its address space, where no sanitizer reserves its own), besides
// the player's: both stay under 300 MB. Ordinary pages take 20 to 30 MB, a page of six photos 90.
inline constexpr std::uint64_t kStartPageTrialMemoryBytes = (160ull << 20) * kStartPageTrialMemoryScale;
// The draw of one band (a screen, at most) of the page, CPU time, its pictures' decoding aside; the
// first screen's bands together too. The trial reports each band's, and one past it ends the trial.
inline constexpr std::uint64_t kStartPageDrawUs = 150'000 * kStartPageTrialTimeScale;
// The decoding of the pictures that one piece of work (the page up to its first screen, a band) draws
// first: on top of its own bound, which the player applies to both together as it watches the work.
inline constexpr std::uint64_t kStartPagePicturesUs = 400'000 * kStartPageTrialTimeScale;
// What the trial itself lets the pictures of one piece of work take: a picture whose decoding would
// go past it is given up, and stays blank. It looks at the time every few rows, so it stays inside
// the bound above.
inline constexpr std::uint64_t kStartPagePictureAllowanceUs = kStartPagePicturesUs * 7 / 8;
// The stack of the trial's threads: its own, whatever the user's limit, as nothing of the page runs on
// the player's threads. Pages nested past it end the trial, and are refused.
inline constexpr std::size_t kStartPageTrialStackBytes = 8u << 20;

// The environment variable that gives the trial its player's process id: a trial whose player is gone
// by the time it starts ends at once.
inline constexpr const char* kStartPageTrialParentVariable = "KALEVO_PAGETRIAL_PARENT";
// The trial's exit status when its player was gone before it started.
inline constexpr int kStartPageTrialOrphaned = 8;
// The trial's own bound on its processor time for each piece of work (its page, then each band), in
// whole seconds past what it has used before it: past the player's bound with room to spare, so that
// only a trial no player watches any more meets it. Its whole life has a bound of its own besides.
inline constexpr std::uint64_t kStartPageTrialCpuLimitSeconds = kStartPageTrialCpuUs / 1'000'000 + 2;
inline constexpr std::uint64_t kStartPageTrialLifeCpuSeconds = 3600;

// The trial's exit status when its memory ran out.
inline constexpr int kStartPageTrialOutOfMemory = 7;

struct StartPageTrialPage {
    std::string html;
    std::string address;  // where it was fetched
    long fetchMsLeft = 0; // of the page's fetch time, for its pictures
};

// A page as its trial opened it.
struct StartPageTrialResult {
    bool accepted = false;
    std::string why; // refused: why, in a few words
    StartPageDocument::PictureUse pictures;
    StartPageFonts::Use fonts;
    StartPageBands bands; // the page's size and how it is drawn
    bool cutWidth = false;
    bool cutHeight = false;
    std::vector<StartPageLinkArea> links;
    std::vector<StartPageAnchor> anchors;
    int top = 0;                 // the row the first screen shows at the view's top
    std::uint64_t cpuUs = 0;     // the page's own work, up to its first screen drawn
    std::uint64_t peakBytes = 0; // resident, as last seen
    std::uint64_t drawUs = 0;    // of the first screen
};

// One trial, from its start to its end. It starts with the object, ready for a page of a view of
// `width` x `height` of the start page's `host` (pictures come only from it), and waits for its page;
// the object's own thread watches its bounds all the while and kills it past any of them. A trial its
// owner drops is killed and reaped before the object is gone.
class StartPageTrial {
public:
    StartPageTrial(int width, int height, const std::string& host);
    // Started and given its page at once.
    StartPageTrial(int width, int height, const std::string& host, const StartPageTrialPage& page);
    ~StartPageTrial();
    StartPageTrial(const StartPageTrial&) = delete;
    StartPageTrial& operator=(const StartPageTrial&) = delete;

    // What is called, on the trial's own thread, when its page opened or was refused, when a band is
    // drawn and when the trial ended. Set before the page is given.
    void Listen(std::function<void()> changed);
    // Gives the trial its page, once; its time on the clock runs from here.
    void Give(const StartPageTrialPage& page);
    // Fetches the page at `address` on the trial's own thread, within `fetchMs` for it and its pictures,
    // and gives it to the trial; a page that cannot be fetched is refused, and says why.
    void Fetch(const std::string& address, long fetchMs);
    // Whether it was started from `program` for a view of this size, and is still waiting for a page.
    bool Ready(const std::string& program, int width, int height) const;
    // Whether its page has been opened or refused, which Collect then gives at once.
    bool Settled() const;
    // Waits for the page to be opened or refused (its bounds bring that within their time); once.
    StartPageTrialResult Collect();

    // Once a page is accepted: asks for the bands the view shows (the first `screen` of them) and
    // those it may show next, most wanted first, and gives up on those it asked for before and no
    // longer needs, in the order StartPageBandPlan keeps.
    void Want(const std::vector<int>& bands, std::size_t screen);
    // The rows of a band as drawn (bands.RowBytes() each), or null while it is not drawn. They stay as
    // they are until the band is no longer wanted.
    const std::uint8_t* Band(int band) const;
    // The bands drawn now, in no order.
    std::vector<int> DrawnBands() const;
    // False once the trial has ended: a band not drawn by then is never drawn.
    bool Answering() const;
    // Why an accepted page's trial was ended before its owner let it go (past which bound), in a few
    // words; empty while it draws, or when it ended for any other reason.
    std::string Stopped() const;
    // Ends the trial without waiting for it; the object's end then waits no more than for its thread
    // to reap it, once Over.
    void Drop();
    bool Over() const;

private:
    struct Run;
    std::unique_ptr<Run> run_;
};

// The trial program's path in the program folder.
std::string StartPageTrialProgram();
