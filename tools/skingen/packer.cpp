/*
 * Keeps a list of placed boxes on a sheet of fixed width and unlimited height. Both ways of
 * placing test a box against that list and append it on success, so each result depends on the
 * calls before it. Height then gives the lowest used edge, 0 for an empty sheet.
 */
#include "tools/skingen/packer.h"

#include <algorithm>

namespace skin {

namespace {

constexpr int kGap = 1;

bool Overlaps(const Box& a, const Box& b, int gap) {
    // With a gap of 1, a box whose Right() is 10 still blocks x = 10 and lets x = 11 through.
    return a.x < b.Right() + gap && b.x < a.Right() + gap && a.y < b.Bottom() + gap && b.y < a.Bottom() + gap;
}

} // namespace

bool Packer::Free(const Box& box, int gap) const {
    if (box.x < 0 || box.y < 0 || box.Right() > width_) {
        return false;
    }
    return std::none_of(placed_.begin(), placed_.end(), [&](const Box& b) { return Overlaps(box, b, gap); });
}

bool Packer::PlaceAt(Box box) {
    // Fixed places may touch: the program cuts them side by side.
    if (!Free(box, 0)) {
        return false;
    }
    placed_.push_back(box);
    return true;
}

bool Packer::Place(int w, int h, Box& out) {
    if (w > width_) {
        return false;
    }
    // Only the origin and spots one gap beyond the placed boxes are tried, not every pixel.
    std::vector<std::pair<int, int>> spots = {{0, 0}};
    for (const Box& b : placed_) {
        spots.emplace_back(b.Right() + kGap, b.y);
        spots.emplace_back(b.x, b.Bottom() + kGap);
        spots.emplace_back(0, b.Bottom() + kGap);
    }
    std::sort(spots.begin(), spots.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second < b.second : a.first < b.first;
    });
    for (const auto& [x, y] : spots) {
        const Box box{x, y, w, h};
        if (Free(box, kGap)) {
            placed_.push_back(box);
            out = box;
            return true;
        }
    }
    return false; // not reached: below every piece there is always room
}

int Packer::Height() const {
    int h = 0;
    for (const Box& b : placed_) {
        h = std::max(h, b.Bottom());
    }
    return h;
}

} // namespace skin
