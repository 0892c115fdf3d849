// What the page trial (start_page_trial.h) writes back to the player: its verdict, the time it took to
// lay the page out and to draw it, what its pictures and fonts took, and the page itself as it drew it,
// whole, with the areas of its links, which is all the player needs to show it, scroll it and follow
// its links.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/start_page_document.h"

struct StartPageTrialReport {
    enum class Verdict : std::uint8_t { Accepted, SheetsTooLarge, DrawTooSlow };
    Verdict verdict = Verdict::Accepted;
    std::uint64_t layoutUs = 0; // thread CPU time of making and laying out the document
    std::uint64_t drawUs = 0;   // thread CPU time of drawing the whole page
    StartPageDocument::PictureUse pictures;
    StartPageFonts::Use fonts;
    // Accepted: the drawn page, rows of width x 4 bytes, B, G, R, A, and its links.
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> canvas;
    std::vector<StartPageLinkArea> links;
};

std::string EncodeStartPageTrialReport(const StartPageTrialReport& report);
// False for anything but a whole report whose drawn page, if any, is within the bounds of a drawn page
// and whose links are within theirs.
bool DecodeStartPageTrialReport(std::string_view bytes, StartPageTrialReport* out);
