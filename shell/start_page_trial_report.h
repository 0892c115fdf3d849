// What the page trial (start_page_trial.h) writes back to the player: its verdict, the time it took to
// lay the page out and to draw it, the pictures it fetched, decoded, so that the player lays out the
// page the trial did without fetching anything again, the fonts the page made, and the page as the
// trial drew it, which the player shows until it needs a layout of its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/start_page_document.h"

struct StartPageTrialReport {
    enum class Verdict : std::uint8_t { Accepted, SheetsTooLarge, DrawTooSlow };
    Verdict verdict = Verdict::Accepted;
    std::uint64_t layoutUs = 0; // thread CPU time of making and laying out the document
    std::uint64_t drawUs = 0;   // thread CPU time of the one draw
    std::vector<std::pair<std::string, StartPagePicture>> pictures; // in the order the layout asked
    StartPageFonts::Use fonts;
    std::vector<std::uint8_t> canvas; // accepted: the drawn page, rows of width x 4 bytes, B, G, R, A
};

std::string EncodeStartPageTrialReport(const StartPageTrialReport& report);
// False for anything but a whole report whose decoded pictures have no more than `maxPixels` together
// and whose drawn page, if any, is `canvasBytes` long.
bool DecodeStartPageTrialReport(std::string_view bytes, std::int64_t maxPixels, std::size_t canvasBytes,
                                StartPageTrialReport* out);
