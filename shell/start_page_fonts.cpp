/*
 * Maps each font a page asks for to one within its limits. Choose settles the size, then the
 * family, then the whole font against those already granted. Both sets only grow until NewPage
 * empties them, so equal requests get equal answers.
 */
#include "shell/start_page_fonts.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

// A view height of 0 becomes 1, since std::clamp in Choose needs an upper bound no lower than its
// 1.
StartPageFonts::StartPageFonts(std::string defaultFamily, int largestSize)
    : defaultFamily_(std::move(defaultFamily)), largestSize_(std::max(1, largestSize)) {}

void StartPageFonts::NewPage(int largestSize) {
    largestSize_ = std::max(1, largestSize);
    families_.clear();
    fonts_.clear();
    use_ = {};
}

StartPageFont StartPageFonts::Choose(const StartPageFont& asked) {
    StartPageFont font = asked;
    font.size = std::clamp(asked.size, 1, largestSize_);
    if (font.family != defaultFamily_ && families_.count(font.family) == 0) {
        if (families_.size() < kMaxStartPageFontFamilies) {
            families_.insert(font.family);
        } else {
            font.family = defaultFamily_;
        }
    }
    if (fonts_.count(font) == 0) {
        if (fonts_.size() < kMaxStartPageFonts) {
            fonts_.insert(font);
        } else {
            // The nearest: the same family first, then the same weight and style, then the closest size.
            const auto distance = [&font](const StartPageFont& made) {
                // Tuples compare left to right, false before true: for size 20, the right weight
                // at 40 beats another weight at 21.
                return std::make_tuple(made.family != font.family, made.weight != font.weight,
                                       made.italic != font.italic, std::abs(made.size - font.size));
            };
            // The set is full here, so there is a minimum; on a tie the first in set order wins,
            // 18 before 22 for 20.
            font = *std::min_element(fonts_.begin(), fonts_.end(),
                                     [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
        }
    }
    use_.families = families_.size();
    use_.fonts = fonts_.size();
    use_.largest = std::max(use_.largest, font.size);
    // Compared with the untouched request, so several changes to one request count once.
    use_.changed += font == asked ? 0 : 1;
    return font;
}
