// Update regions, WM_PAINT generation, painting contexts over the top-level surfaces.
#include "platform/win/paint.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/gdi/rect.h"
#include "platform/gdi/surface.h"
#include "platform/win/internal/queue.h"
#include "platform/win/internal/visual.h"
#include "platform/win/internal/visual_link.h"

namespace win {
namespace {

// Collects the parts of windows that need repainting and turns them into WM_PAINT messages and
// drawing contexts. InvalidateTree adds to a window's update region and wakes its thread,
// TakePaint reports a window with such a region, and BeginPaint takes the region away and clips
// the context to it. Windows draw into one bitmap held by their top-level window, and ReleaseDC
// marks the window's part of it dirty. Update regions are in client coordinates, the client area
// being the window's full width and height. The tree mutex is taken again by nested calls, so it
// must allow that.
HRGN ClientRgn(const Window& w) {
    return CreateRectRgn(0, 0, Width(w), Height(w));
}

bool RegionEmpty(HRGN r) {
    RECT box;
    return !r || GetRgnBox(r, &box) == NULLREGION;
}

// Contexts handed out by GetDC/BeginPaint, with the window they draw into.
std::unordered_map<HDC, HWND>& WindowDCs() {
    // Never freed, so a context released while static objects are being destroyed still finds the
    // map. Callers hold the tree mutex.
    static auto* map = new std::unordered_map<HDC, HWND>;
    return *map;
}

// A null region validates the whole window. An update region that becomes empty is deleted, since
// FindPaint and UpdateWindow take any non-null region as a need to paint and would ask for
// WM_PAINT again and again.
void Subtract(const WindowPtr& w, HRGN clientRegion) {
    std::lock_guard lock(TreeMutex());
    if (!w->visual || !w->visual->update)
        return;
    if (!clientRegion) {
        DeleteObject(w->visual->update);
        w->visual->update = nullptr;
        return;
    }
    CombineRgn(w->visual->update, w->visual->update, clientRegion, RGN_DIFF);
    if (RegionEmpty(w->visual->update)) {
        DeleteObject(w->visual->update);
        w->visual->update = nullptr;
    }
}

// Depth first, a parent before its children. A hidden window hides its whole subtree, while a
// window of another thread is passed over but its children are still searched. A filter matches
// that one window, not its children.
bool FindPaint(const WindowPtr& w, HWND filter, plat::ThreadId thread, HWND* out) {
    if (!(w->style & WS_VISIBLE))
        return false;
    if (w->thread == thread && w->visual && w->visual->update && (!filter || filter == w->handle)) {
        *out = w->handle;
        return true;
    }
    for (HWND child : w->children)
        if (WindowPtr c = Rec(child); c && FindPaint(c, filter, thread, out))
            return true;
    return false;
}

} // namespace

// Only reports the need to paint: the update region stays until BeginPaint or a validation removes
// it, so the same window can be found again until then.
bool TakePaint(MSG* out, HWND filter, UINT min, UINT max) {
    if (!(min == 0 && max == 0) && (WM_PAINT < min || WM_PAINT > max))
        return false;
    const plat::ThreadId thread = plat::CurrentThreadId();
    std::lock_guard lock(TreeMutex());
    for (HWND hwnd : TopLevelOrder()) {
        WindowPtr top = Rec(hwnd);
        // A minimised window has no client area to paint; its update waits for the restore.
        if (!top || (top->style & WS_MINIMIZE))
            continue;
        HWND found = nullptr;
        if (FindPaint(top, filter, thread, &found)) {
            *out = MSG{};
            out->hwnd = found;
            out->message = WM_PAINT;
            return true;
        }
    }
    return false;
}

WindowVisual::~WindowVisual() {
    if (region)
        DeleteObject(region);
    if (update)
        DeleteObject(update);
    if (surface)
        DeleteObject(surface);
}

// A null region means the whole client area; the caller keeps ownership of a region it passes.
// Hidden windows collect nothing.
void InvalidateTree(const WindowPtr& w, HRGN clientRegion, bool erase, bool allChildren) {
    std::lock_guard lock(TreeMutex());
    if (!w->visual || !IsVisibleChain(w))
        return;
    HRGN add = ClientRgn(*w);
    if (clientRegion)
        CombineRgn(add, add, clientRegion, RGN_AND);
    if (RegionEmpty(add)) {
        DeleteObject(add);
        return;
    }
    WindowVisual& v = *w->visual;
    if (!v.update) {
        v.update = CreateRectRgn(0, 0, 0, 0);
    }
    CombineRgn(v.update, v.update, add, RGN_OR);
    v.erase = v.erase || erase;
    // A parent without WS_CLIPCHILDREN can paint over its children, so they need repainting too.
    if (allChildren || !(w->style & WS_CLIPCHILDREN)) {
        for (HWND child : w->children) {
            WindowPtr c = Rec(child);
            if (!c || !(c->style & WS_VISIBLE))
                continue;
            HRGN part = CreateRectRgn(0, 0, 0, 0);
            CombineRgn(part, add, nullptr, RGN_COPY);
            // Moves the copy into the child's coordinates; add itself must stay as it is for the
            // next child. With add at 0, 0 to 100, 100 and a child at 30, 20, part becomes -30,
            // -20 to 70, 80, which the nested call cuts to the child's area.
            OffsetRgn(part, -c->rect.left, -c->rect.top);
            InvalidateTree(c, part, erase, allChildren);
            DeleteObject(part);
        }
    }
    DeleteObject(add);
    if (std::shared_ptr<ThreadQueue> q = w->queue.lock())
        WakeQueue(*q);
}

void InvalidateScreenArea(const WindowPtr& top, RECT screenRect) {
    OffsetRect(&screenRect, -top->rect.left, -top->rect.top);
    HRGN r = CreateRectRgnIndirect(&screenRect);
    InvalidateTree(top, r, true, true);
    DeleteObject(r);
}

// Returns the bitmap of a top-level window, replacing it when the size no longer matches. Null for
// a window without area; when a new bitmap cannot be made, the old one stays in use at its old
// size.
HBITMAP EnsureSurface(const WindowPtr& top) {
    std::lock_guard lock(TreeMutex());
    WindowVisual& v = *top->visual;
    const int w = Width(*top), h = Height(*top);
    if (v.surface && v.surfaceWidth == w && v.surfaceHeight == h)
        return v.surface;
    if (w <= 0 || h <= 0)
        return nullptr;
    std::lock_guard surfaceLock(*v.surfaceMutex);
    HBITMAP fresh = CreateCompatibleBitmap(nullptr, w, h);
    if (!fresh)
        return v.surface;
    if (v.surface) {
        // Keep what overlaps, so a resize does not flash black before the repaint. Copied row by row:
        // a blit would take the lock this already holds.
        plat::BitmapPixels from, to;
        if (plat::GetBitmapPixels(v.surface, &from) && plat::GetBitmapPixels(fresh, &to) &&
            from.bitCount == to.bitCount) {
            // Only the common part is copied. At 32 bits, going from 300 to 200 pixels wide copies
            // 200 * 4 = 800 bytes per row; the strides of the two bitmaps may differ, so each side
            // steps by its own.
            const auto rowBytes = static_cast<std::size_t>(std::min(w, v.surfaceWidth) * (to.bitCount / 8));
            for (int y = 0; y < std::min(h, v.surfaceHeight); ++y)
                std::memcpy(to.row0 + y * to.stride, from.row0 + y * from.stride, rowBytes);
        }
        DeleteObject(v.surface);
    }
    plat::SetBitmapPixelLock(fresh, v.surfaceMutex);
    v.surface = fresh;
    v.surfaceWidth = w;
    v.surfaceHeight = h;
    v.dirty = RECT{0, 0, w, h};
    return v.surface;
}

void MarkDirty(const WindowPtr& top, RECT surfaceRect) {
    std::lock_guard lock(TreeMutex());
    if (!top->visual)
        return;
    RECT& dirty = top->visual->dirty;
    UnionRect(&dirty, &dirty, &surfaceRect);
}

// Makes a context on the shared bitmap in which 0, 0 is the window's own corner. Drawing is
// limited to the window's visible region and, if given, to clientClip, which is copied before it
// is shifted because the caller still owns it.
HDC MakeWindowDC(const WindowPtr& w, HRGN clientClip) {
    WindowPtr top = TopLevelRecord(w);
    if (!top || !top->visual)
        return nullptr;
    std::lock_guard lock(TreeMutex());
    HBITMAP surface = EnsureSurface(top);
    HDC hdc = CreateCompatibleDC(nullptr);
    if (!hdc)
        return nullptr;
    if (surface)
        SelectObject(hdc, surface);
    const POINT origin = SurfaceOrigin(w);
    plat::SetDCOrigin(hdc, origin.x, origin.y);
    HRGN visible = VisibleRegion(w);
    if (clientClip) {
        HRGN clip = CreateRectRgn(0, 0, 0, 0);
        CombineRgn(clip, clientClip, nullptr, RGN_COPY);
        OffsetRgn(clip, origin.x, origin.y);
        CombineRgn(visible, visible, clip, RGN_AND);
        DeleteObject(clip);
    }
    plat::SetDCVisibleRegion(hdc, visible);
    DeleteObject(visible);
    WindowDCs()[hdc] = w->handle;
    return hdc;
}

// After a WM_PAINT handler that never began painting: validate, or the message would come back for
// ever.
void VisualPainted(const WindowPtr& w, int paintsBefore) {
    if (w->visual && w->visual->paintsBegun == paintsBefore) {
        Subtract(w, nullptr);
        std::lock_guard lock(TreeMutex());
        ++w->visual->exposures;
    }
}

int PaintsBegun(const WindowPtr& w) {
    return w->visual ? w->visual->paintsBegun : 0;
}

} // namespace win

using namespace win;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    WindowPtr w = Rec(hwnd);
    if (!w) {
        if (hwnd)
            return FALSE;
        // No window: every top-level window of the program.
        std::vector<HWND> tops;
        {
            std::lock_guard lock(TreeMutex());
            tops = TopLevelOrder();
        }
        for (HWND t : tops)
            InvalidateRect(t, nullptr, erase);
        return TRUE;
    }
    HRGN r = rect ? CreateRectRgnIndirect(rect) : nullptr;
    InvalidateTree(w, r, erase != FALSE, false);
    if (r)
        DeleteObject(r);
    return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
    WindowPtr w = Rec(hwnd);
    if (!w)
        return FALSE;
    InvalidateTree(w, region, erase != FALSE, false);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    WindowPtr w = Rec(hwnd);
    if (!w)
        return FALSE;
    HRGN r = rect ? CreateRectRgnIndirect(rect) : nullptr;
    Subtract(w, r);
    if (r)
        DeleteObject(r);
    return TRUE;
}

BOOL ValidateRgn(HWND hwnd, HRGN region) {
    WindowPtr w = Rec(hwnd);
    if (!w)
        return FALSE;
    Subtract(w, region);
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
    WindowPtr w = Rec(hwnd);
    if (!w)
        return FALSE;
    // A region takes precedence over the rectangle, and with neither the whole window is meant.
    // Only a region made here is deleted below.
    HRGN r = region ? region : (rect ? CreateRectRgnIndirect(rect) : nullptr);
    if (flags & RDW_INVALIDATE)
        InvalidateTree(w, r, (flags & RDW_ERASE) != 0, (flags & RDW_ALLCHILDREN) != 0);
    if (flags & RDW_VALIDATE)
        Subtract(w, r);
    if (r && r != region)
        DeleteObject(r);
    if (flags & RDW_UPDATENOW)
        UpdateWindow(hwnd);
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    WindowPtr w = Rec(hwnd);
    if (!w)
        return FALSE;
    // Painting is left to the window's own thread; a call from another thread paints nothing, and
    // the update region waits for WM_PAINT.
    if (w->thread != plat::CurrentThreadId() || IsIconicChain(w))
        return TRUE;
    // The window and then its descendants, parents first; each paint may change the tree.
    std::vector<HWND> order{hwnd};
    // Walked by index because children are appended during the loop, which could invalidate
    // iterators.
    for (size_t i = 0; i < order.size(); ++i) {
        WindowPtr c = Rec(order[i]);
        if (!c)
            continue;
        bool needs;
        {
            // The lock ends with this block, so this function does not hold it while the paint
            // handler runs and other threads can still reach the tree.
            std::lock_guard lock(TreeMutex());
            needs = c->visual && c->visual->update && IsVisibleChain(c);
        }
        if (needs) {
            const int before = PaintsBegun(c);
            SendMessage(c->handle, WM_PAINT, 0, 0);
            if (IsWindow(c->handle))
                VisualPainted(c, before);
        }
        std::lock_guard lock(TreeMutex());
        order.insert(order.end(), c->children.begin(), c->children.end());
    }
    // What was painted shows at once, as callers expect when they update a window in the middle of
    // long work (no message loop runs to show it until the work ends).
    PresentDirty();
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
    WindowPtr w = Rec(hwnd);
    if (!w)
        return FALSE;
    std::lock_guard lock(TreeMutex());
    RECT box{};
    const bool any = w->visual && w->visual->update && GetRgnBox(w->visual->update, &box) != NULLREGION;
    if (rect)
        *rect = any ? box : RECT{};
    return any ? TRUE : FALSE;
}

int GetUpdateRgn(HWND hwnd, HRGN region, BOOL) {
    WindowPtr w = Rec(hwnd);
    if (!w || !region)
        return ERROR;
    std::lock_guard lock(TreeMutex());
    if (w->visual && w->visual->update)
        return CombineRgn(region, w->visual->update, nullptr, RGN_COPY);
    SetRectRgn(region, 0, 0, 0, 0);
    return NULLREGION;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    WindowPtr w = Rec(hwnd);
    if (!w || !w->visual || !ps)
        return nullptr;
    HRGN update = nullptr;
    bool erase = false;
    {
        std::lock_guard lock(TreeMutex());
        ++w->visual->paintsBegun;
        // The region is taken out before painting, so an invalidation made by the handler after
        // this starts a new one and leads to another WM_PAINT instead of being lost.
        update = w->visual->update;
        w->visual->update = nullptr;
        erase = w->visual->erase;
        w->visual->erase = false;
    }
    *ps = PAINTSTRUCT{};
    // Painting with no update pending gets an empty clip, so nothing is drawn.
    if (!update)
        update = CreateRectRgn(0, 0, 0, 0);
    GetRgnBox(update, &ps->rcPaint);
    ps->hdc = MakeWindowDC(w, update);
    DeleteObject(update);
    if (erase && ps->hdc)
        ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(ps->hdc), 0) ? FALSE : TRUE;
    return ps->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    if (!ps)
        return FALSE;
    ReleaseDC(hwnd, ps->hdc);
    if (WindowPtr w = Rec(hwnd); w && w->visual) {
        std::lock_guard lock(TreeMutex());
        ++w->visual->exposures;
    }
    return TRUE;
}

HDC GetDC(HWND hwnd) {
    WindowPtr w = Rec(hwnd);
    if (!w || !w->visual)
        return nullptr;
    return MakeWindowDC(w, nullptr);
}

HDC GetWindowDC(HWND hwnd) {
    return GetDC(hwnd);
}

// The window comes from the table, not from the argument. A context that is not in the table is
// left alone and gives 0.
int ReleaseDC(HWND, HDC hdc) {
    HWND owner = nullptr;
    {
        std::lock_guard lock(TreeMutex());
        auto it = WindowDCs().find(hdc);
        if (it == WindowDCs().end())
            return 0;
        owner = it->second;
        WindowDCs().erase(it);
    }
    DeleteDC(hdc);
    if (WindowPtr w = Rec(owner)) {
        WindowPtr top = TopLevelRecord(w);
        const POINT o = SurfaceOrigin(w);
        // What was drawn is not tracked, so the window's whole rectangle counts as dirty: a child
        // of 80 by 25 at 30, 20 marks 30, 20 to 110, 45.
        MarkDirty(top, RECT{o.x, o.y, o.x + Width(*w), o.y + Height(*w)});
        if (std::shared_ptr<ThreadQueue> q = top->queue.lock())
            WakeQueue(*q);
    }
    return 1;
}

int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
    WindowPtr w = Rec(hwnd);
    if (!w || !w->visual)
        return 0;
    WindowPtr top = TopLevelRecord(w);
    RECT before{};
    {
        std::lock_guard lock(TreeMutex());
        if (w->visual->region)
            DeleteObject(w->visual->region);
        // The window now owns the region and deletes it when it is replaced or the visual ends;
        // the caller must not delete it afterwards. Null removes the shape.
        w->visual->region = region;
        const POINT o = ScreenOrigin(w);
        before = RECT{o.x, o.y, o.x + Width(*w), o.y + Height(*w)};
    }
    if (w == top)
        DisplayShapeChanged(top);
    if (redraw && IsVisibleChain(w))
        InvalidateScreenArea(top, before);
    return 1;
}

int GetWindowRgn(HWND hwnd, HRGN region) {
    WindowPtr w = Rec(hwnd);
    if (!w || !w->visual || !region)
        return ERROR;
    std::lock_guard lock(TreeMutex());
    if (!w->visual->region)
        return ERROR;
    return CombineRgn(region, w->visual->region, nullptr, RGN_COPY);
}
