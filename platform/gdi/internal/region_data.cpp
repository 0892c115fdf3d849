/*
 * Builds, combines and queries areas held as bands of spans. Both sweeping builders, from a list
 * of rectangles and from two regions, cut the plane at every top and bottom edge, work out the
 * spans between two neighbouring cuts, and hand each strip to one helper that drops empty strips
 * and joins equal neighbours. That leaves one form for each area, which equality, complexity and
 * the binary searches of the hit test rely on.
 */
#include "platform/gdi/internal/region_data.h"

#include "platform/gdi/gdi_types.h"

#include <algorithm>
#include <climits>

namespace gdi {

namespace {

// Appends a band, merging it into the previous one when they touch and hold the same spans.
void PushBand(std::vector<Band>& bands, int top, int bottom, std::vector<Span>&& spans) {
    // Strips must arrive top to bottom, since only the last band is compared. Strips 0-5 and 5-9
    // with the same spans become one band 0-9.
    if (spans.empty() || top >= bottom)
        return;
    if (!bands.empty() && bands.back().bottom == top && bands.back().spans == spans) {
        bands.back().bottom = bottom;
        return;
    }
    bands.push_back(Band{top, bottom, std::move(spans)});
}

bool Keep(bool inA, bool inB, int mode) {
    switch (mode) {
    case RGN_AND:
        return inA && inB;
    case RGN_OR:
        return inA || inB;
    case RGN_XOR:
        return inA != inB;
    case RGN_DIFF:
        return inA && !inB;
    default:
        // An unknown mode keeps nothing, so Combine returns an empty region for it.
        return false;
    }
}

// One-dimensional combination of two sorted, disjoint span lists.
std::vector<Span> CombineSpans(const std::vector<Span>* a, const std::vector<Span>* b, int mode) {
    // A null list stands for a strip its region does not reach.
    static const std::vector<Span> none;
    const std::vector<Span>& sa = a ? *a : none;
    const std::vector<Span>& sb = b ? *b : none;
    std::vector<int> edges;
    edges.reserve(2 * (sa.size() + sb.size()));
    for (const Span& s : sa) {
        edges.push_back(s.left);
        edges.push_back(s.right);
    }
    for (const Span& s : sb) {
        edges.push_back(s.left);
        edges.push_back(s.right);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<Span> out;
    std::size_t ia = 0, ib = 0;
    // Between two neighbouring edges membership can't change, so one test at x0 settles the piece.
    // With a = 0-10 and b = 5-15 the edges are 0, 5, 10, 15; XOR keeps 0-5 and 10-15.
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        const int x0 = edges[i], x1 = edges[i + 1];
        // Edges ascend, so both indexes only move forward; a span ending at x0 is already past, as
        // right is exclusive.
        while (ia < sa.size() && sa[ia].right <= x0)
            ++ia;
        while (ib < sb.size() && sb[ib].right <= x0)
            ++ib;
        const bool inA = ia < sa.size() && sa[ia].left <= x0;
        const bool inB = ib < sb.size() && sb[ib].left <= x0;
        if (!Keep(inA, inB, mode))
            continue;
        // Kept pieces that touch grow one span: OR of the same lists gives a single 0-15.
        if (!out.empty() && out.back().right == x0)
            out.back().right = x1;
        else
            out.push_back(Span{x0, x1});
    }
    return out;
}

} // namespace

RECT RegionData::Bounds() const {
    if (bands.empty())
        return RECT{};
    // Band order gives top and bottom at once; left and right have to be compared across the
    // bands.
    RECT r{INT_MAX, bands.front().top, INT_MIN, bands.back().bottom};
    for (const Band& b : bands) {
        r.left = std::min<LONG>(r.left, b.spans.front().left);
        r.right = std::max<LONG>(r.right, b.spans.back().right);
    }
    return r;
}

std::size_t RegionData::RectCount() const {
    std::size_t n = 0;
    for (const Band& b : bands)
        n += b.spans.size();
    return n;
}

int RegionData::Complexity() const {
    const std::size_t n = RectCount();
    return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool RegionData::Contains(int x, int y) const {
    // Finds the first band whose bottom is greater than y, then checks that it starts by y. With
    // bands 0-5 and 8-12, y = 5 picks the second and fails, since its top is 8.
    auto it =
        std::upper_bound(bands.begin(), bands.end(), y, [](int v, const Band& b) { return v < b.bottom; });
    if (it == bands.end() || it->top > y)
        return false;
    auto s = std::upper_bound(it->spans.begin(), it->spans.end(), x,
                              [](int v, const Span& sp) { return v < sp.right; });
    return s != it->spans.end() && s->left <= x;
}

bool RegionData::Intersects(const RECT& r) const {
    bool hit = false;
    // ForEachIn would still report a piece for a zero-width rectangle lying inside a span, so
    // empty ones are kept out here.
    if (r.left < r.right && r.top < r.bottom)
        ForEachIn(r, [&](const RECT&) { hit = true; });
    return hit;
}

void RegionData::Offset(int dx, int dy) {
    for (Band& b : bands) {
        b.top += dy;
        b.bottom += dy;
        for (Span& s : b.spans) {
            s.left += dx;
            s.right += dx;
        }
    }
}

std::vector<RECT> RegionData::Rects() const {
    std::vector<RECT> out;
    out.reserve(RectCount());
    for (const Band& b : bands)
        for (const Span& s : b.spans)
            out.push_back(RECT{s.left, b.top, s.right, b.bottom});
    return out;
}

bool RegionData::operator==(const RegionData& other) const {
    if (bands.size() != other.bands.size())
        return false;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const Band &a = bands[i], &b = other.bands[i];
        if (a.top != b.top || a.bottom != b.bottom || a.spans != b.spans)
            return false;
    }
    return true;
}

RegionData RegionData::FromRect(const RECT& r) {
    RegionData out;
    if (r.left < r.right && r.top < r.bottom)
        out.bands.push_back(Band{r.top, r.bottom, {Span{r.left, r.right}}});
    return out;
}

RegionData RegionData::FromRects(const RECT* rects, std::size_t count) {
    std::vector<RECT> live;
    live.reserve(count);
    std::vector<int> ys;
    ys.reserve(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        const RECT& r = rects[i];
        if (r.left >= r.right || r.top >= r.bottom)
            continue;
        live.push_back(r);
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    std::sort(live.begin(), live.end(), [](const RECT& a, const RECT& b) { return a.top < b.top; });
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    RegionData out;
    std::vector<const RECT*> active;
    std::size_t next = 0;
    for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
        const int y0 = ys[i], y1 = ys[i + 1];
        // Rectangles ending at y0 leave before those starting there join. The pointers stay valid
        // because `live` is not changed after sorting.
        std::erase_if(active, [&](const RECT* r) { return r->bottom <= y0; });
        while (next < live.size() && live[next].top <= y0)
            active.push_back(&live[next++]);
        if (active.empty())
            continue;
        std::vector<Span> spans;
        spans.reserve(active.size());
        for (const RECT* r : active)
            spans.push_back(Span{r->left, r->right});
        std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.left < b.left; });
        std::vector<Span> merged;
        for (const Span& s : spans) {
            // Touching spans join as well as overlapping ones; the maximum matters when one lies
            // inside another, as 2-4 in 0-10.
            if (!merged.empty() && s.left <= merged.back().right)
                merged.back().right = std::max(merged.back().right, s.right);
            else
                merged.push_back(s);
        }
        // Rectangles (0,0,10,10) and (5,5,15,15) give bands 0-5 with span 0-10, 5-10 with 0-15 and
        // 10-15 with 5-15.
        PushBand(out.bands, y0, y1, std::move(merged));
    }
    return out;
}

RegionData RegionData::Combine(const RegionData& a, const RegionData& b, int mode) {
    std::vector<int> ys;
    ys.reserve(2 * (a.bands.size() + b.bands.size()));
    for (const Band& band : a.bands) {
        ys.push_back(band.top);
        ys.push_back(band.bottom);
    }
    for (const Band& band : b.bands) {
        ys.push_back(band.top);
        ys.push_back(band.bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    RegionData out;
    std::size_t ia = 0, ib = 0;
    for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
        const int y0 = ys[i], y1 = ys[i + 1];
        while (ia < a.bands.size() && a.bands[ia].bottom <= y0)
            ++ia;
        while (ib < b.bands.size() && b.bands[ib].bottom <= y0)
            ++ib;
        // Every band edge is a cut, so a band that covers y0 covers the whole strip down to y1.
        const std::vector<Span>* sa =
            ia < a.bands.size() && a.bands[ia].top <= y0 ? &a.bands[ia].spans : nullptr;
        const std::vector<Span>* sb =
            ib < b.bands.size() && b.bands[ib].top <= y0 ? &b.bands[ib].spans : nullptr;
        if (!sa && !sb)
            continue;
        PushBand(out.bands, y0, y1, CombineSpans(sa, sb, mode));
    }
    return out;
}

} // namespace gdi
