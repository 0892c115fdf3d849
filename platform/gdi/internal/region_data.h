// Regions as horizontal bands of sorted, disjoint spans: the form every region operation keeps, so
// that combining, hit testing and clipping walk the bands in order.
#pragma once

#include "platform/base/types.h"

#include <vector>

namespace gdi {

struct Span {
    int left = 0;
    int right = 0; // exclusive
    bool operator==(const Span&) const = default;
};

struct Band {
    int top = 0;
    int bottom = 0; // exclusive
    std::vector<Span> spans;
};

// Bands are sorted, never overlap, never empty, and two touching bands never hold the same spans.
struct RegionData {
    std::vector<Band> bands;

    bool Empty() const { return bands.empty(); }
    RECT Bounds() const;
    std::size_t RectCount() const;
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Complexity() const;
    bool Contains(int x, int y) const;
    bool Intersects(const RECT& r) const;
    void Offset(int dx, int dy);
    std::vector<RECT> Rects() const;
    bool operator==(const RegionData& other) const;

    static RegionData FromRect(const RECT& r);
    // Union of any rectangles (overlapping or not, in any order).
    static RegionData FromRects(const RECT* rects, std::size_t count);
    // RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF.
    static RegionData Combine(const RegionData& a, const RegionData& b, int mode);

    // Calls f(RECT) for every piece of the region inside `clip`, top to bottom.
    template <class F>
    void ForEachIn(const RECT& clip, F&& f) const {
        for (const Band& band : bands) {
            if (band.bottom <= clip.top)
                continue;
            if (band.top >= clip.bottom)
                break;
            const int top = band.top > clip.top ? band.top : clip.top;
            const int bottom = band.bottom < clip.bottom ? band.bottom : clip.bottom;
            for (const Span& s : band.spans) {
                if (s.right <= clip.left)
                    continue;
                if (s.left >= clip.right)
                    break;
                f(RECT{s.left > clip.left ? s.left : clip.left, top,
                       s.right < clip.right ? s.right : clip.right, bottom});
            }
        }
    }
};

} // namespace gdi
