// Device contexts: creation, selection, saved states and the simple attributes.
#include "platform/gdi/gdi.h"
#include "platform/gdi/internal/objects.h"
#include "platform/gdi/surface.h"

#include <cstring>

using namespace gdi;

namespace gdi {

// Gives back the selection counts the context holds: one for the current bitmap, through
// SetBitmap, and one for each saved state, which SaveDC added. A count left behind would make
// DeleteObject refuse the bitmap for good.
Dc::~Dc() {
    SetBitmap(nullptr);
    for (DcState& s : saved)
        if (s.bitmap)
            --s.bitmap->selections;
}

// Replaces the current bitmap and adjusts the selection counts that DeleteObject reads; null
// leaves the state without a bitmap. The new bitmap is counted before the old one is released, so
// selecting the same one again takes its count from 1 to 2 and back to 1.
void Dc::SetBitmap(std::shared_ptr<Bitmap> b) {
    if (b)
        ++b->selections;
    if (state.bitmap)
        --state.bitmap->selections;
    state.bitmap = std::move(b);
    // RestoreDC swaps in another state.clip just before it calls here, and relies on this call to
    // announce the change.
    ClipChanged();
}

// The clip is worked out on demand and reused while clipValid holds. Null means that nothing
// limits drawing, which differs from an empty region. The pointer is to the cache itself, so a
// later recomputation changes what it points at.
const RegionData* Dc::EffectiveClip() const {
    if (!visible && !state.clip)
        return nullptr;
    if (!clipValid) {
        if (state.clip) {
            RegionData clip = *state.clip;
            // Only state.clip is relative to the origin; visible is used as it stands. With an
            // origin of (5, 5), a clip from 0 to 10 on both axes becomes 5 to 15, and a visible
            // region from 0 to 8 leaves 5 to 8. The shift is made on a copy, or each recomputation
            // would move the clip further.
            clip.Offset(origin.x, origin.y);
            clipCache = visible ? RegionData::Combine(clip, *visible, RGN_AND) : std::move(clip);
        } else {
            clipCache = *visible;
        }
        clipValid = true;
    }
    return &*clipCache;
}

} // namespace gdi

namespace {

std::shared_ptr<Dc> GetDc(HDC hdc) {
    return LookupAs<Dc>(hdc);
}

} // namespace

HDC CreateCompatibleDC(HDC) {
    auto dc = std::make_shared<Dc>();
    dc->type = OBJ_MEMDC;
    dc->SetBitmap(StockBitmap());
    dc->state.brush = StockBrush(WHITE_BRUSH);
    dc->state.pen = StockPen(BLACK_PEN);
    dc->state.font = StockFont();
    return static_cast<HDC>(Register(dc));
}

BOOL DeleteDC(HDC hdc) {
    if (!GetDc(hdc))
        return FALSE;
    return Unregister(hdc) ? TRUE : FALSE;
}

// Returns the handle of the object replaced, so that the caller can select it back, or null for a
// bad context or handle. The object's type tag picks the slot and decides which static cast
// applies.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ handle) {
    auto dc = GetDc(hdc);
    auto object = Lookup(handle);
    if (!dc || !object)
        return nullptr;
    DcState& s = dc->state;
    switch (object->type) {
    case OBJ_BITMAP: {
        HGDIOBJ previous = HandleOf(s.bitmap.get());
        dc->SetBitmap(std::static_pointer_cast<Bitmap>(object));
        return previous;
    }
    case OBJ_BRUSH: {
        HGDIOBJ previous = HandleOf(s.brush.get());
        s.brush = std::static_pointer_cast<Brush>(object);
        return previous;
    }
    case OBJ_PEN: {
        HGDIOBJ previous = HandleOf(s.pen.get());
        s.pen = std::static_pointer_cast<Pen>(object);
        return previous;
    }
    case OBJ_FONT: {
        HGDIOBJ previous = HandleOf(s.font.get());
        s.font = std::static_pointer_cast<Font>(object);
        return previous;
    }
    case OBJ_REGION: {
        // A region becomes the clip, and what comes back is SelectClipRgn's result code in the
        // shape of a handle, not a previous object to select back.
        const int result = SelectClipRgn(hdc, static_cast<HRGN>(handle));
        return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(result));
    }
    default:
        return nullptr;
    }
}

BOOL DeleteObject(HGDIOBJ handle) {
    auto object = Lookup(handle);
    if (!object || object->type == OBJ_MEMDC)
        return FALSE;
    // Stock objects report success but stay registered, since new contexts keep taking them.
    if (object->stock)
        return TRUE;
    // Saved states count too: a bitmap selected, saved with SaveDC and then replaced by another
    // still has a count of 1 and is refused. Brushes, pens and fonts have no such check; a state
    // that uses one holds its own shared pointer to it.
    if (object->type == OBJ_BITMAP && static_cast<Bitmap&>(*object).selections > 0)
        return FALSE;
    return Unregister(handle) ? TRUE : FALSE;
}

HGDIOBJ GetStockObject(int which) {
    if (which >= WHITE_BRUSH && which <= NULL_BRUSH)
        return HandleOf(StockBrush(which).get());
    if (which >= WHITE_PEN && which <= NULL_PEN)
        return HandleOf(StockPen(which).get());
    if (which == SYSTEM_FONT || which == DEFAULT_GUI_FONT)
        return HandleOf(StockFont().get());
    return nullptr;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    auto dc = GetDc(hdc);
    if (!dc)
        return nullptr;
    switch (type) {
    case OBJ_BITMAP:
        return HandleOf(dc->state.bitmap.get());
    case OBJ_BRUSH:
        return HandleOf(dc->state.brush.get());
    case OBJ_PEN:
        return HandleOf(dc->state.pen.get());
    case OBJ_FONT:
        return HandleOf(dc->state.font.get());
    default:
        return nullptr;
    }
}

DWORD GetObjectType(HGDIOBJ handle) {
    auto object = Lookup(handle);
    return object ? object->type : 0;
}

// Describes a bitmap or a font; other kinds give 0. With a null `out` the result is the size of
// the full structure, whatever `size` says, unless that is negative.
int GetObject(HGDIOBJ handle, int size, void* out) {
    auto object = Lookup(handle);
    if (!object || size < 0)
        return 0;
    if (auto b = std::dynamic_pointer_cast<Bitmap>(object)) {
        DIBSECTION ds;
        ds.dsBm.bmWidth = b->width;
        ds.dsBm.bmHeight = b->height;
        ds.dsBm.bmWidthBytes = b->stride;
        ds.dsBm.bmPlanes = 1;
        ds.dsBm.bmBitsPixel = static_cast<WORD>(b->bitCount);
        ds.dsBm.bmBits = b->bits.data();
        ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
        ds.dsBmih.biWidth = b->width;
        ds.dsBmih.biHeight = b->topDown ? -b->height : b->height;
        ds.dsBmih.biPlanes = 1;
        ds.dsBmih.biBitCount = static_cast<WORD>(b->bitCount);
        ds.dsBmih.biCompression = BI_RGB;
        ds.dsBmih.biSizeImage = static_cast<DWORD>(b->bits.size());
        ds.dsBmih.biClrUsed = static_cast<DWORD>(b->colours.size());
        if (!out)
            return static_cast<int>(sizeof(DIBSECTION));
        // BITMAP is the first member of DIBSECTION, so a prefix of `ds` is a complete BITMAP. A
        // size between the two gets only that, and a smaller one copies nothing and returns 0.
        const int n = size >= static_cast<int>(sizeof(DIBSECTION)) ? static_cast<int>(sizeof(DIBSECTION))
                      : size >= static_cast<int>(sizeof(BITMAP))   ? static_cast<int>(sizeof(BITMAP))
                                                                   : 0;
        std::memcpy(out, &ds, static_cast<std::size_t>(n));
        return n;
    }
    if (auto f = std::dynamic_pointer_cast<Font>(object)) {
        if (!out)
            return static_cast<int>(sizeof(LOGFONT));
        if (size < static_cast<int>(sizeof(LOGFONT)))
            return 0;
        std::memcpy(out, &f->log, sizeof(LOGFONT));
        return static_cast<int>(sizeof(LOGFONT));
    }
    return 0;
}

// Pushes a copy of the state and returns its level, counted from 1. The origin and the visible
// region belong to the context, not to the state, so they are not saved.
int SaveDC(HDC hdc) {
    auto dc = GetDc(hdc);
    if (!dc)
        return 0;
    dc->saved.push_back(dc->state);
    if (dc->state.bitmap)
        ++dc->state.bitmap->selections;
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int saved) {
    auto dc = GetDc(hdc);
    if (!dc)
        return FALSE;
    const int count = static_cast<int>(dc->saved.size());
    // A positive number is a level from SaveDC, a negative one counts back from the newest. With
    // three saved, -1 gives 3 + 1 - 1 = 3 and -3 gives 1; 0 and -4 both come to level 0 and are
    // refused.
    const int level = saved < 0 ? count + 1 + saved : saved;
    if (level < 1 || level > count)
        return FALSE;
    DcState restored = dc->saved[static_cast<std::size_t>(level - 1)];
    for (int i = level - 1; i < count; ++i)
        if (dc->saved[static_cast<std::size_t>(i)].bitmap)
            --dc->saved[static_cast<std::size_t>(i)].bitmap->selections;
    // The chosen level goes together with those above it: after restoring level 2 of 3, one
    // remains, and the next SaveDC returns 2 again.
    dc->saved.resize(static_cast<std::size_t>(level - 1));
    std::shared_ptr<Bitmap> bitmap = std::move(restored.bitmap);
    dc->state = std::move(restored);
    dc->state.bitmap = nullptr;
    dc->SetBitmap(std::move(bitmap));
    return TRUE;
}

int SetMapMode(HDC hdc, int mode) {
    return GetDc(hdc) && mode == MM_TEXT ? MM_TEXT : 0;
}

int GetMapMode(HDC hdc) {
    return GetDc(hdc) ? MM_TEXT : 0;
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* previous) {
    auto dc = GetDc(hdc);
    if (!dc)
        return FALSE;
    if (previous)
        *previous = dc->state.viewport;
    // No ClipChanged is needed here, as EffectiveClip does not use the viewport.
    dc->state.viewport = POINT{x, y};
    return TRUE;
}

BOOL GetViewportOrgEx(HDC hdc, POINT* origin) {
    auto dc = GetDc(hdc);
    if (!dc || !origin)
        return FALSE;
    *origin = dc->state.viewport;
    return TRUE;
}

BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* previous) {
    auto dc = GetDc(hdc);
    if (!dc)
        return FALSE;
    if (previous)
        *previous = dc->state.viewport;
    dc->state.viewport.x += dx;
    dc->state.viewport.y += dy;
    return TRUE;
}

namespace {

// Setter of one attribute: returns the old value, `failed` for a bad context.
template <class T>
T Swap(HDC hdc, T DcState::*field, T value, T failed) {
    auto dc = GetDc(hdc);
    if (!dc)
        return failed;
    T old = dc->state.*field;
    dc->state.*field = value;
    return old;
}

template <class T>
T Read(HDC hdc, T DcState::*field, T failed) {
    auto dc = GetDc(hdc);
    return dc ? dc->state.*field : failed;
}

} // namespace

int SetROP2(HDC hdc, int rop2) {
    return rop2 >= 1 && rop2 <= 16 ? Swap(hdc, &DcState::rop2, rop2, 0) : 0;
}
int GetROP2(HDC hdc) {
    return Read(hdc, &DcState::rop2, 0);
}
int SetBkMode(HDC hdc, int mode) {
    return mode == TRANSPARENT || mode == OPAQUE ? Swap(hdc, &DcState::bkMode, mode, 0) : 0;
}
int GetBkMode(HDC hdc) {
    return Read(hdc, &DcState::bkMode, 0);
}
COLORREF SetBkColor(HDC hdc, COLORREF colour) {
    // The top byte is dropped, so a colour stored here cannot equal CLR_INVALID, the failure
    // value. 0 would not do for that, being black.
    return Swap(hdc, &DcState::bkColour, colour & 0xFFFFFF, CLR_INVALID);
}
COLORREF GetBkColor(HDC hdc) {
    return Read(hdc, &DcState::bkColour, CLR_INVALID);
}
COLORREF SetTextColor(HDC hdc, COLORREF colour) {
    return Swap(hdc, &DcState::textColour, colour & 0xFFFFFF, CLR_INVALID);
}
COLORREF GetTextColor(HDC hdc) {
    return Read(hdc, &DcState::textColour, CLR_INVALID);
}
UINT SetTextAlign(HDC hdc, UINT align) {
    // GDI_ERROR marks failure because 0 is a real alignment, left and top.
    return Swap(hdc, &DcState::textAlign, align, GDI_ERROR);
}
UINT GetTextAlign(HDC hdc) {
    return Read(hdc, &DcState::textAlign, GDI_ERROR);
}
int SetStretchBltMode(HDC hdc, int mode) {
    return Swap(hdc, &DcState::stretchMode, mode, 0);
}
int GetStretchBltMode(HDC hdc) {
    return Read(hdc, &DcState::stretchMode, 0);
}

int GetDeviceCaps(HDC, int index) {
    switch (index) {
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case NUMCOLORS:
    case SIZEPALETTE:
        return index == NUMCOLORS ? -1 : 0;
    case RASTERCAPS:
        return RC_BITBLT | RC_DI_BITMAP | RC_STRETCHBLT;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    case HORZRES:
        return 1920;
    case VERTRES:
        return 1080;
    default:
        return 0;
    }
}

BOOL GdiFlush() {
    return TRUE;
}

namespace plat {

bool SetDCOrigin(HDC hdc, int x, int y) {
    auto dc = GetDc(hdc);
    if (!dc)
        return false;
    dc->origin = POINT{x, y};
    dc->ClipChanged();
    return true;
}

bool GetDCOrigin(HDC hdc, POINT* origin) {
    auto dc = GetDc(hdc);
    if (!dc || !origin)
        return false;
    *origin = dc->origin;
    return true;
}

// A null region lifts the limit; a handle that gives no region fails and keeps the previous one.
bool SetDCVisibleRegion(HDC hdc, HRGN region) {
    auto dc = GetDc(hdc);
    if (!dc)
        return false;
    if (!region) {
        dc->visible.reset();
    } else {
        auto r = LookupAs<Region>(region);
        if (!r)
            return false;
        dc->visible = r->data;
    }
    dc->ClipChanged();
    return true;
}

bool GetBitmapPixels(HBITMAP bitmap, BitmapPixels* out) {
    auto b = LookupAs<Bitmap>(bitmap);
    if (!b || !out)
        return false;
    out->width = b->width;
    out->height = b->height;
    out->bitCount = b->bitCount;
    // The sign lets row0 + y * stride walk the rows in order for either layout: a bottom-up bitmap
    // of 400 bytes a row gives -400. The raw pointer in row0 does not keep the bitmap alive.
    out->stride = b->topDown ? b->stride : -static_cast<std::ptrdiff_t>(b->stride);
    out->row0 = b->Row(0);
    return true;
}

bool SetBitmapPixelLock(HBITMAP bitmap, std::shared_ptr<std::mutex> lock) {
    auto b = LookupAs<Bitmap>(bitmap);
    if (!b || b->stock)
        return false;
    b->pixelLock = std::move(lock);
    return true;
}

HBITMAP GetDCBitmap(HDC hdc) {
    return static_cast<HBITMAP>(GetCurrentObject(hdc, OBJ_BITMAP));
}

std::size_t LiveObjectCount() {
    return gdi::LiveCount();
}

} // namespace plat
