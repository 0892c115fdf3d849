// Region handles and the clip region of a context.
#include "platform/gdi/gdi.h"
#include "platform/gdi/internal/objects.h"

#include <cstring>

using namespace gdi;

namespace {

HRGN NewRegion(RegionData data) {
    auto r = std::make_shared<Region>();
    r->type = OBJ_REGION;
    r->data = std::move(data);
    return static_cast<HRGN>(Register(r));
}

// The shared pointer keeps the region alive for the length of a call; callers take a null result
// as a failed lookup.
std::shared_ptr<Region> GetRegion(HRGN handle) {
    return LookupAs<Region>(handle);
}

} // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    // Corners may come in any order; FromRect would take a reversed pair as empty.
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    return NewRegion(RegionData::FromRect(RECT{left, top, right, bottom}));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN ExtCreateRegion(const void* transform, DWORD size, const RGNDATA* data) {
    if (transform || !data || size < sizeof(RGNDATAHEADER))
        return nullptr;
    const RGNDATAHEADER& h = data->rdh;
    if (h.dwSize < sizeof(RGNDATAHEADER) || h.iType != RDH_RECTANGLES)
        return nullptr;
    // If dwSize exceeds size this unsigned subtraction wraps, so its result counts only together
    // with the next test, which compares the two. Dividing, rather than multiplying nCount, leaves
    // no product to overflow.
    const std::size_t available = (size - h.dwSize) / sizeof(RECT);
    if (h.dwSize > size || h.nCount > available)
        return nullptr;
    std::vector<RECT> rects(h.nCount);
    // The rectangles start where the header says it ends, and may overlap or come unsorted, as
    // FromRects sorts and merges them.
    if (!rects.empty())
        std::memcpy(rects.data(), reinterpret_cast<const BYTE*>(data) + h.dwSize,
                    rects.size() * sizeof(RECT));
    return NewRegion(RegionData::FromRects(rects.data(), rects.size()));
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
    auto d = GetRegion(dest);
    auto a = GetRegion(src1);
    if (!d || !a)
        return ERROR;
    // A copy needs one source, so src2 is not looked up and may be null.
    if (mode == RGN_COPY) {
        d->data = a->data;
        return d->data.Complexity();
    }
    auto b = GetRegion(src2);
    if (!b || mode < RGN_AND || mode > RGN_DIFF)
        return ERROR;
    // Combine builds a new region before the assignment, so dest may also be one of the sources.
    d->data = RegionData::Combine(a->data, b->data, mode);
    return d->data.Complexity();
}

int OffsetRgn(HRGN region, int dx, int dy) {
    auto r = GetRegion(region);
    if (!r)
        return ERROR;
    r->data.Offset(dx, dy);
    return r->data.Complexity();
}

BOOL PtInRegion(HRGN region, int x, int y) {
    auto r = GetRegion(region);
    return r && r->data.Contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN region, const RECT* rect) {
    auto r = GetRegion(region);
    return r && rect && r->data.Intersects(*rect) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN a, HRGN b) {
    auto ra = GetRegion(a);
    auto rb = GetRegion(b);
    return ra && rb && ra->data == rb->data ? TRUE : FALSE;
}

int GetRgnBox(HRGN region, RECT* box) {
    auto r = GetRegion(region);
    // An empty region is not an error: the box is all zero and the result NULLREGION.
    if (!r || !box)
        return ERROR;
    *box = r->data.Bounds();
    return r->data.Complexity();
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
    auto r = GetRegion(region);
    if (!r)
        return FALSE;
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    r->data = RegionData::FromRect(RECT{left, top, right, bottom});
    return TRUE;
}

DWORD GetRegionData(HRGN region, DWORD size, RGNDATA* data) {
    auto r = GetRegion(region);
    if (!r)
        return 0;
    const std::vector<RECT> rects = r->data.Rects();
    const DWORD needed = static_cast<DWORD>(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    // With null data the caller only asks for the size: the header plus one RECT for each
    // rectangle.
    if (!data || size < needed)
        return needed;
    data->rdh.dwSize = sizeof(RGNDATAHEADER);
    data->rdh.iType = RDH_RECTANGLES;
    data->rdh.nCount = static_cast<DWORD>(rects.size());
    data->rdh.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
    data->rdh.rcBound = r->data.Bounds();
    if (!rects.empty())
        std::memcpy(reinterpret_cast<BYTE*>(data) + sizeof(RGNDATAHEADER), rects.data(),
                    rects.size() * sizeof(RECT));
    return needed;
}

// --- clipping --------------------------------------------------------------------------------------

namespace {

int ClipComplexity(const Dc& dc) {
    // No clip region means the whole surface, which counts as one rectangle. Only the clip in the
    // context's state is looked at here, not EffectiveClip.
    if (!dc.state.clip)
        return SIMPLEREGION;
    return dc.state.clip->Complexity();
}

} // namespace

int ExtSelectClipRgn(HDC hdc, HRGN region, int mode) {
    auto dc = LookupAs<Dc>(hdc);
    if (!dc)
        return ERROR;
    if (!region) {
        // A null region removes the clip, which has meaning only for a copy.
        if (mode != RGN_COPY)
            return ERROR;
        dc->state.clip.reset();
        dc->ClipChanged();
        return SIMPLEREGION;
    }
    auto r = GetRegion(region);
    if (!r)
        return ERROR;
    // Without a clip, XOR and DIFF are refused, and OR changes nothing because a union with the
    // whole surface is still the whole surface.
    if (mode == RGN_COPY || !dc->state.clip) {
        if (mode != RGN_COPY && mode != RGN_AND && mode != RGN_OR)
            return ERROR;
        // Without a clip region the whole surface is the clip: AND and COPY give the region.
        if (mode == RGN_OR && !dc->state.clip)
            return ClipComplexity(*dc);
        dc->state.clip = r->data;
    } else {
        if (mode < RGN_AND || mode > RGN_DIFF)
            return ERROR;
        dc->state.clip = RegionData::Combine(*dc->state.clip, r->data, mode);
    }
    // Each change of the clip in this file is followed by ClipChanged; a new path that sets it
    // needs the same call.
    dc->ClipChanged();
    return ClipComplexity(*dc);
}

int SelectClipRgn(HDC hdc, HRGN region) {
    return ExtSelectClipRgn(hdc, region, RGN_COPY);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    auto dc = LookupAs<Dc>(hdc);
    if (!dc)
        return ERROR;
    // The clip is kept in device coordinates, so the viewport origin is added first: with viewport
    // x 20, left 5 becomes 25. Regions selected by handle get no such shift.
    RECT r{left + dc->state.viewport.x, top + dc->state.viewport.y, right + dc->state.viewport.x,
           bottom + dc->state.viewport.y};
    RegionData rect = RegionData::FromRect(r);
    dc->state.clip = dc->state.clip ? RegionData::Combine(*dc->state.clip, rect, RGN_AND) : rect;
    dc->ClipChanged();
    return ClipComplexity(*dc);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    auto dc = LookupAs<Dc>(hdc);
    if (!dc)
        return ERROR;
    RECT r{left + dc->state.viewport.x, top + dc->state.viewport.y, right + dc->state.viewport.x,
           bottom + dc->state.viewport.y};
    const Bitmap& b = *dc->state.bitmap;
    // Subtraction needs something to cut from, so a missing clip becomes the whole bitmap, seen
    // from the device origin: width 100 with origin x 10 runs from -10 to 90.
    RegionData all = dc->state.clip
                         ? *dc->state.clip
                         : RegionData::FromRect(RECT{-dc->origin.x, -dc->origin.y, b.width - dc->origin.x,
                                                     b.height - dc->origin.y});
    dc->state.clip = RegionData::Combine(all, RegionData::FromRect(r), RGN_DIFF);
    dc->ClipChanged();
    return ClipComplexity(*dc);
}

int GetClipRgn(HDC hdc, HRGN region) {
    auto dc = LookupAs<Dc>(hdc);
    auto r = GetRegion(region);
    if (!dc || !r)
        return -1;
    // Zero means there is no clip, and the caller's region is left as it was; -1 is for failure.
    if (!dc->state.clip)
        return 0;
    r->data = *dc->state.clip;
    return 1;
}

int GetClipBox(HDC hdc, RECT* box) {
    auto dc = LookupAs<Dc>(hdc);
    if (!dc || !box)
        return ERROR;
    const Bitmap& b = *dc->state.bitmap;
    // Starts from the bitmap's own edges, so the area can't reach outside them even without a
    // clip. The shift by Dx and Dy comes last, after the intersection in bitmap coordinates.
    RegionData area = RegionData::FromRect(RECT{0, 0, b.width, b.height});
    if (const RegionData* clip = dc->EffectiveClip())
        area = RegionData::Combine(area, *clip, RGN_AND);
    area.Offset(-dc->Dx(), -dc->Dy());
    *box = area.Bounds();
    return area.Complexity();
}
