// A window shape from the key colour of an image.
#include "core/image/yimage.h"

#include "platform/gdi/surface.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace {

// Rectangles in region data, handed to the layer in batches and ORed into the result.
class RegionBuilder {
public:
    RegionBuilder() { Reset(); }
    ~RegionBuilder() {
        if (result_)
            ::DeleteObject(result_);
    }

    // Stores the rectangle behind the space kept for the region header and widens the bounds. A
    // full batch is flushed at once, so the buffer never holds more than kBatch rectangles.
    void Add(int left, int top, int right, int bottom) {
        // The header and 100 rectangles fill the first buffer exactly, so the 101st makes it grow
        // by room for another 100.
        if (count_ * sizeof(RECT) + sizeof(RGNDATAHEADER) >= buffer_.size())
            buffer_.resize(buffer_.size() + kGrowth * sizeof(RECT));
        const RECT r{left, top, right, bottom};
        std::memcpy(buffer_.data() + sizeof(RGNDATAHEADER) + count_ * sizeof(RECT), &r, sizeof r);
        ++count_;
        bound_.left = std::min<LONG>(bound_.left, left);
        bound_.top = std::min<LONG>(bound_.top, top);
        bound_.right = std::max<LONG>(bound_.right, right);
        bound_.bottom = std::max<LONG>(bound_.bottom, bottom);
        if (count_ == kBatch)
            Flush();
    }

    // Turns the collected rectangles into a region. The first batch becomes the result itself;
    // later ones are ORed into it and deleted. The builder is reset before the outcome is checked,
    // so it can take new rectangles either way.
    bool Flush() {
        RGNDATAHEADER header;
        header.dwSize = sizeof(RGNDATAHEADER);
        header.iType = RDH_RECTANGLES;
        header.nCount = static_cast<DWORD>(count_);
        header.rcBound = bound_;
        std::memcpy(buffer_.data(), &header, sizeof header);
        HRGN batch = ExtCreateRegion(nullptr, static_cast<DWORD>(sizeof header + count_ * sizeof(RECT)),
                                     reinterpret_cast<const RGNDATA*>(buffer_.data()));
        Reset();
        if (!batch)
            return false;
        if (!result_) {
            result_ = batch;
            return true;
        }
        const int combined = CombineRgn(result_, result_, batch, RGN_OR);
        ::DeleteObject(batch);
        return combined != ERROR;
    }

    // Passes ownership to the caller; clearing the member keeps the destructor from deleting the
    // region.
    HRGN Take() {
        HRGN r = result_;
        result_ = nullptr;
        return r;
    }

private:
    static constexpr std::size_t kGrowth = 100;
    static constexpr std::size_t kBatch = 2000;

    void Reset() {
        count_ = 0;
        // Starts inverted so that the first rectangle sets left and top. Starting right and bottom
        // at 0 relies on coordinates not being negative, which holds for the pixel scan.
        bound_ = RECT{INT_MAX, INT_MAX, 0, 0};
        if (buffer_.empty())
            buffer_.resize(sizeof(RGNDATAHEADER) + kGrowth * sizeof(RECT));
    }

    std::vector<BYTE> buffer_;
    std::size_t count_ = 0;
    RECT bound_{};
    HRGN result_ = nullptr;
};

} // namespace

// Collects each horizontal run of pixels outside the key range as a rectangle one pixel high. The
// caller owns the returned region.
HRGN YImage::CreateRegion(COLORREF key, COLORREF tolerance) const {
    if (!HasPicture())
        return nullptr;
    // Every source format is scanned as 32-bit rows from the top.
    YImage scan;
    if (!scan.Create(width_, height_, 32) || !BlitTo(&scan, 0, 0, nullptr))
        return nullptr;
    // Per channel: key .. key + tolerance, the top held at 255.
    int low[3], high[3]; // red, green, blue
    for (int c = 0; c < 3; ++c) {
        // A COLORREF holds red in its lowest byte, then green and blue. A red key of 240 with a
        // tolerance of 32 would reach 272 and is held at 255, so 240 to 255 match.
        low[c] = static_cast<int>((key >> (8 * c)) & 0xFF);
        high[c] = std::min(255, low[c] + static_cast<int>((tolerance >> (8 * c)) & 0xFF));
    }
    auto matches = [&](const BYTE* p) { // B, G, R, X
        return p[2] >= low[0] && p[2] <= high[0] && p[1] >= low[1] && p[1] <= high[1] && p[0] >= low[2] &&
               p[0] <= high[2];
    };
    RegionBuilder builder;
    const std::size_t stride = static_cast<std::size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y) {
        const BYTE* row = scan.Bits() + y * stride;
        for (int x = 0; x < width_; ++x) {
            // With only pixel 2 of a 6-pixel row matching, the runs are 0 to 2 and 3 to 6, right
            // ends excluded. The outer loop's own step skips the pixel that ended a run, which is
            // already known to match.
            const int start = x;
            while (x < width_ && !matches(row + 4 * x))
                ++x;
            if (x > start)
                builder.Add(start, y, x, y + 1);
        }
    }
    // Hands over the last, partly filled batch; without it those rectangles would be missing from
    // the region.
    if (!builder.Flush())
        return nullptr;
    return builder.Take();
}
