// The page trial: before the view lays a start page out on the window's thread, a program of ours in
// the program folder (kalevo-pagetrial, start_page_trial_main.cpp) makes, lays out and draws the same
// bytes with the same code (start_page_document.h), at the view's size, on a thread with no more stack
// than the window's thread has left. The player bounds it from outside: its CPU time, its memory and,
// as a last resort, the time on the clock; past any of them it is killed. A page is shown only when
// the trial ended well within them and drew the page within the bound of a redraw. Whatever the page
// is made of, the library's real work is what is bounded, so no construct can get past it. The trial
// fetches the page's pictures as the view would (its host only, within the page's fetch time) and
// hands them back decoded, so the view lays out the very page the trial measured, fetching nothing. It
// hands back the page as it drew it too: the view shows that and lays the page out only when a click
// asks for its links, so that a start does the layout once, in the trial.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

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

// CPU time of the whole trial (its start, the layout, the draw). The view then does the same layout
// again: with the player's own start-up, both stay within the 2 s a start may take. Ordinary pages
// take a fifth of it.
inline constexpr std::uint64_t kStartPageTrialCpuUs = 600'000 * kStartPageTrialTimeScale;
// The trial's memory, resident (and its address space, where no sanitizer reserves its own): the view's
// own layout of an accepted page takes about as much beside the player's, which stays under 300 MB.
// Ordinary pages take 20 to 30 MB.
inline constexpr std::uint64_t kStartPageTrialMemoryBytes = (160ull << 20) * kStartPageTrialMemoryScale;
// One draw of an accepted page, CPU time: every redraw of the view costs as much.
inline constexpr std::uint64_t kStartPageRedrawUs = 100'000 * kStartPageTrialTimeScale;
// What the window's thread keeps of its stack below the view, for the drawing and the messages that
// follow the layout; the trial's thread gets the rest.
inline constexpr std::size_t kStartPageStackMargin = 512u << 10;

// The environment variable that gives the trial its player's process id: a trial whose player is gone
// by the time it starts ends at once.
inline constexpr const char* kStartPageTrialParentVariable = "KALEVO_PAGETRIAL_PARENT";
// The trial's exit status when its player was gone before it started.
inline constexpr int kStartPageTrialOrphaned = 8;
// The trial's own hard bound on its processor time, in whole seconds: past the player's bound with
// room to spare, so that only a trial no player watches any more meets it.
inline constexpr std::uint64_t kStartPageTrialCpuLimitSeconds = kStartPageTrialCpuUs / 1'000'000 + 2;

// The trial's exit status when its memory ran out.
inline constexpr int kStartPageTrialOutOfMemory = 7;

struct StartPageTrialPage {
    std::string html;
    std::string address; // where it was fetched
    std::string host;    // the start page setting: pictures come only from it
    int width = 0;       // the view's
    int height = 0;
    long fetchMsLeft = 0; // of the page's fetch time, for its pictures
};

struct StartPageTrialResult {
    bool accepted = false;
    std::string why; // refused: why, in a few words
    std::map<std::string, StartPagePicture> pictures;
    StartPageFonts::Use fonts;
    std::vector<std::uint8_t> canvas; // the page as the trial drew it, rows of width x 4 bytes
    std::uint64_t cpuUs = 0;          // of the whole trial
    std::uint64_t peakBytes = 0;      // resident, as last seen
    std::uint64_t drawUs = 0;
};

// One trial, from its start to its result. It starts with the object and runs while its owner does
// other work: a thread of the object's own watches its bounds all the while and kills it past any of
// them. Collect waits for its end, which the bounds bring within their time. A trial its owner drops
// before collecting it is killed and reaped before the object is gone.
class StartPageTrial {
public:
    explicit StartPageTrial(const StartPageTrialPage& page);
    ~StartPageTrial();
    StartPageTrial(const StartPageTrial&) = delete;
    StartPageTrial& operator=(const StartPageTrial&) = delete;

    // The trial's end and its result; once.
    StartPageTrialResult Collect();

private:
    struct Run;
    std::unique_ptr<Run> run_;
};
// The stack the window's thread has left below the caller, less the margin.
std::size_t StartPageTrialStack();
