// The page trial: the one place a start page is laid out. A program of ours in the program folder
// (kalevo-pagetrial, start_page_trial_main.cpp) makes the page, lays it out at the view's width and
// draws it whole (start_page_document.h), and hands back the drawn page with its links' areas, which
// the view shows, scrolls and follows without ever running the layout library. The player bounds it
// from outside: its CPU time, its memory and, as a last resort, the time on the clock; past any of
// them it is killed. A page is shown only when the trial ended well within them. Whatever the page is
// made of, the library's real work is what is bounded, so no construct can get past it. The trial
// fetches the page's pictures (its host only, within the page's fetch time) and decodes them itself.
// A trial is started before its page is known and waits for it, so that a click on a link does not
// wait for a program's start.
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

// CPU time of the trial from its page on (the layout, the pictures, the draw, and what is left of its
// start if the page came early): with the player's own start-up it stays within the 2 s a start may
// take. Ordinary pages take a tenth of it.
inline constexpr std::uint64_t kStartPageTrialCpuUs = 600'000 * kStartPageTrialTimeScale;
// The trial's memory, resident (and its address space, where no sanitizer reserves its own), besides
// the player's: both stay under 300 MB. Ordinary pages take 20 to 30 MB, a page of six photos 90.
inline constexpr std::uint64_t kStartPageTrialMemoryBytes = (160ull << 20) * kStartPageTrialMemoryScale;
// The draw of the whole page, CPU time. The view only copies the drawn pixels, at any scroll position.
inline constexpr std::uint64_t kStartPageDrawUs = 150'000 * kStartPageTrialTimeScale;
// The stack of the trial's threads: its own, whatever the user's limit, as nothing of the page runs on
// the player's threads. Pages nested past it end the trial, and are refused.
inline constexpr std::size_t kStartPageTrialStackBytes = 8u << 20;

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
    std::string address;  // where it was fetched
    long fetchMsLeft = 0; // of the page's fetch time, for its pictures
};

struct StartPageTrialResult {
    bool accepted = false;
    std::string why; // refused: why, in a few words
    StartPageDocument::PictureUse pictures;
    StartPageFonts::Use fonts;
    int width = 0; // the drawn page
    int height = 0;
    std::vector<std::uint8_t> canvas; // rows of width x 4 bytes
    std::vector<StartPageLinkArea> links;
    std::uint64_t cpuUs = 0;     // of the whole trial
    std::uint64_t peakBytes = 0; // resident, as last seen
    std::uint64_t drawUs = 0;
};

// One trial, from its start to its result. It starts with the object, ready for a page of a view of
// `width` x `height` of the start page's `host` (pictures come only from it), and waits for its page;
// a thread of the object's own watches its bounds all the while and kills it past any of them. Collect
// waits for its end, which the bounds bring within their time. A trial its owner drops before
// collecting it is killed and reaped before the object is gone.
class StartPageTrial {
public:
    StartPageTrial(int width, int height, const std::string& host);
    // Started and given its page at once.
    StartPageTrial(int width, int height, const std::string& host, const StartPageTrialPage& page);
    ~StartPageTrial();
    StartPageTrial(const StartPageTrial&) = delete;
    StartPageTrial& operator=(const StartPageTrial&) = delete;

    // Gives the trial its page, once; its time on the clock runs from here.
    void Give(const StartPageTrialPage& page);
    // Whether it was started from `program` for a view of this size, and is still waiting for a page.
    bool Ready(const std::string& program, int width, int height) const;
    // The trial's end and its result; once, after Give.
    StartPageTrialResult Collect();

private:
    struct Run;
    std::unique_ptr<Run> run_;
};

// The trial program's path in the program folder.
std::string StartPageTrialProgram();
