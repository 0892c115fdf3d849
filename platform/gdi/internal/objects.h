// The objects behind the handles. A handle is the address of its object; the table keeps every live
// object and answers whether an address is one, so stale handles fail instead of crashing.
// Contexts hold their selected objects by shared ownership: deleting a selected pen, brush or font
// retires its handle and the object goes when the context lets it go.
#pragma once

#include "platform/gdi/gdi_types.h"
#include "platform/gdi/internal/region_data.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace gdi {

class FontFace; // text/font_face.cpp

struct Object {
    UINT type = 0;
    bool stock = false;
    virtual ~Object() = default;
};

struct Bitmap : Object {
    int width = 0;
    int height = 0; // always positive
    int bitCount = 0;
    bool topDown = true;
    int stride = 0; // bytes per row, padded to 4
    std::vector<BYTE> bits;
    std::vector<RGBQUAD> colours; // colour table of 1-, 4- and 8-bit bitmaps
    int selections = 0;           // contexts (and their saved states) holding it
    // Set when another thread writes the pixels too (a window surface a renderer presents into):
    // every drawing call through a context holds it while it touches the pixels.
    std::shared_ptr<std::mutex> pixelLock;

    BYTE* Row(int y) { return bits.data() + static_cast<std::size_t>(topDown ? y : height - 1 - y) * stride; }
    const BYTE* Row(int y) const {
        return bits.data() + static_cast<std::size_t>(topDown ? y : height - 1 - y) * stride;
    }
};

struct Brush : Object {
    bool hollow = false;
    COLORREF colour = 0;
};

struct Pen : Object {
    int style = PS_SOLID;
    int width = 1;
    COLORREF colour = 0;
};

struct Font : Object {
    LOGFONT log;
    std::shared_ptr<FontFace> face; // resolved on first use
};

struct Region : Object {
    RegionData data;
};

struct DcState {
    std::shared_ptr<Bitmap> bitmap;
    std::shared_ptr<Brush> brush;
    std::shared_ptr<Pen> pen;
    std::shared_ptr<Font> font;
    COLORREF textColour = 0;
    COLORREF bkColour = 0x00FFFFFF;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    UINT textAlign = TA_LEFT | TA_TOP;
    POINT viewport{};
    POINT current{};
    std::optional<RegionData> clip; // device coordinates
};

struct Dc : Object {
    DcState state;
    std::vector<DcState> saved;
    POINT origin{};                    // device origin inside the bitmap
    std::optional<RegionData> visible; // bitmap coordinates

    ~Dc() override;
    void SetBitmap(std::shared_ptr<Bitmap> b);
    // Logical to bitmap coordinates.
    int Dx() const { return state.viewport.x + origin.x; }
    int Dy() const { return state.viewport.y + origin.y; }
    // Calls f(RECT) for every part of `r` (bitmap coordinates) that drawing may touch, holding the
    // pixel locks of the selected bitmap and of `source` (the bitmap f reads from, if any).
    template <class F>
    void ForEachClip(RECT r, F&& f, const Bitmap* source = nullptr) const;
    // The clip in bitmap coordinates (visible region and clip region), null when there is none.
    const RegionData* EffectiveClip() const;
    void ClipChanged() { clipValid = false; }

private:
    mutable std::optional<RegionData> clipCache;
    mutable bool clipValid = false;
};

// Registers a new object and returns its handle.
void* Register(std::shared_ptr<Object> object);
// The live object behind a handle, null when the handle is not one (or not of the type).
std::shared_ptr<Object> Lookup(const void* handle);
template <class T>
std::shared_ptr<T> LookupAs(const void* handle) {
    return std::dynamic_pointer_cast<T>(Lookup(handle));
}
// Removes the handle from the table; false when it was not live.
bool Unregister(const void* handle);
void* HandleOf(const Object* object);
std::size_t LiveCount();

std::shared_ptr<Bitmap> StockBitmap();
std::shared_ptr<Brush> StockBrush(int which);
std::shared_ptr<Pen> StockPen(int which);
std::shared_ptr<Font> StockFont();

// Pixel sizes a bitmap can have.
inline bool SupportedBitCount(int bitCount) {
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
           bitCount == 32;
}

// Allocates a bitmap's rows; null when the size is out of range or the pixel size unsupported.
std::shared_ptr<Bitmap> NewBitmap(int width, int height, int bitCount, bool topDown);

// Holds the pixel locks of a drawing call's destination and source bitmaps, each lock once and two
// in one order, so two threads blitting between two shared surfaces cannot deadlock.
class PixelLocks {
public:
    PixelLocks(const Bitmap& dest, const Bitmap* source) {
        std::mutex* a = dest.pixelLock.get();
        std::mutex* b = source ? source->pixelLock.get() : nullptr;
        if (a == b)
            b = nullptr;
        if (a && b && std::less<std::mutex*>()(b, a))
            std::swap(a, b);
        if (a)
            first_ = std::unique_lock(*a);
        if (b)
            second_ = std::unique_lock(*b);
    }

private:
    std::unique_lock<std::mutex> first_, second_;
};

template <class F>
void Dc::ForEachClip(RECT r, F&& f, const Bitmap* source) const {
    const Bitmap& b = *state.bitmap;
    if (r.left < 0)
        r.left = 0;
    if (r.top < 0)
        r.top = 0;
    if (r.right > b.width)
        r.right = b.width;
    if (r.bottom > b.height)
        r.bottom = b.height;
    if (r.left >= r.right || r.top >= r.bottom)
        return;
    PixelLocks locks(b, source);
    if (const RegionData* clipRegion = EffectiveClip())
        clipRegion->ForEachIn(r, f);
    else
        f(r);
}

} // namespace gdi
