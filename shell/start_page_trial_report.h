// What the page trial (start_page_trial.h) writes back to the player once it has laid a page out: its
// verdict, the time it took to lay the page out and to draw its first screen, what its pictures and
// fonts took, the page's size, the areas of its links and the places they can name, which is all the
// player needs to scroll it and follow its links. The pixels are not in it: the trial draws them into the
// slots both processes map (start_page_bands.h), the first screen's bands into the first slots before it
// reports.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/start_page_document.h"

// The first screen's bands at most: the slots a view can have.
inline constexpr std::uint64_t kMaxStartPageFirstBands = kStartPageShareBytes / 4096;

struct StartPageTrialReport {
    enum class Verdict : std::uint8_t { Accepted, SheetsTooLarge, DrawTooSlow };
    Verdict verdict = Verdict::Accepted;
    std::uint64_t layoutUs = 0;  // thread CPU time of making and laying out the document
    std::uint64_t drawUs = 0;    // thread CPU time of drawing the first screen, its pictures aside
    std::uint64_t pictureUs = 0; // thread CPU time of decoding the pictures of both
    StartPageDocument::PictureUse pictures;
    StartPageFonts::Use fonts;
    // Accepted: the page's size as laid out (cut to the bounds of a page), its links and the places
    // they can name, the row the first screen shows at its top (the place its address names, if any)
    // and how many bands from that row's are drawn, the first in slot 0 and on.
    int width = 0;
    int height = 0;
    bool cutWidth = false;
    bool cutHeight = false;
    int top = 0;
    int firstBands = 0;
    std::vector<StartPageLinkArea> links;
    std::vector<StartPageAnchor> anchors;
};

std::string EncodeStartPageTrialReport(const StartPageTrialReport& report);
// False for anything but a whole report whose page, if any, is within the bounds of a page, whose
// first screen lies on it and whose links and places are within their bounds.
bool DecodeStartPageTrialReport(std::string_view bytes, StartPageTrialReport* out);
