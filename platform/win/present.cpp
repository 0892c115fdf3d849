// Pictures made elsewhere (the renderer) put into a window's place in its top-level surface.
#include "platform/win/present.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/surface.h"
#include "platform/win/input.h"
#include "platform/win/internal/queue.h"
#include "platform/win/internal/visual.h"
#include "platform/win/test_hooks.h"

namespace plat::win {

// Copies finished pictures into windows' places in their shared top-level surface, and answers
// whether a window can show anything and what has been composed. A presentation goes from window
// record to top-level record, has its visible region worked out under the tree lock, is copied row
// by row under the surface lock, then marks the top-level window dirty and wakes its queue. Where
// both locks are held together, the tree lock is taken first; keep that order, or two threads can
// block each other.
bool GetWindowSize(HWND hwnd, int* width, int* height) {
    ::win::WindowPtr w = ::win::Rec(hwnd);
    if (!w)
        return false;
    std::lock_guard lock(::win::TreeMutex());
    if (width)
        *width = ::win::Width(*w);
    if (height)
        *height = ::win::Height(*w);
    return true;
}

bool PresentPixels(HWND hwnd, int x, int y, const void* pixels, int width, int height, int pitch) {
    using namespace ::win;
    WindowPtr w = Rec(hwnd);
    // A pitch shorter than one row of 4-byte pixels is refused, since the row copies below would
    // read past each row.
    if (!w || !w->visual || !pixels || width <= 0 || height <= 0 || pitch < width * 4)
        return false;
    WindowPtr top = TopLevelRecord(w);
    std::vector<unsigned char> regionBytes;
    POINT origin{};
    HBITMAP surface = nullptr;
    {
        std::lock_guard lock(TreeMutex());
        surface = EnsureSurface(top);
        origin = SurfaceOrigin(w);
        HRGN visible = VisibleRegion(w);
        // The block is in surface coordinates, like the visible region: origin (10, 20), x 5, y 0
        // and size 100 by 50 give (15, 20) to (115, 70).
        HRGN block = CreateRectRgn(origin.x + x, origin.y + y, origin.x + x + width, origin.y + y + height);
        CombineRgn(visible, visible, block, RGN_AND);
        DeleteObject(block);
        // The first call asks only for the size. Taking the rectangles out as plain bytes lets the
        // copy run without the tree lock.
        const DWORD size = GetRegionData(visible, 0, nullptr);
        regionBytes.resize(size);
        if (size)
            GetRegionData(visible, size, reinterpret_cast<RGNDATA*>(regionBytes.data()));
        DeleteObject(visible);
    }
    // Having nothing visible counts as success; only a missing surface fails.
    if (!surface || regionBytes.empty())
        return surface != nullptr;
    const auto* data = reinterpret_cast<const RGNDATA*>(regionBytes.data());
    const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
    {
        std::lock_guard surfaceLock(*top->visual->surfaceMutex);
        BitmapPixels px;
        if (!GetBitmapPixels(surface, &px) || px.bitCount != 32)
            return false;
        const auto* src = static_cast<const unsigned char*>(pixels);
        for (DWORD i = 0; i < data->rdh.nCount; ++i) {
            const RECT& r = rects[i];
            const int left = std::max<LONG>(r.left, 0), right = std::min<LONG>(r.right, px.width);
            if (right <= left)
                continue;
            for (int row = std::max<LONG>(r.top, 0); row < std::min<LONG>(r.bottom, px.height); ++row) {
                // Goes back from surface to source position: with origin.x 10 and x 5, a visible
                // part starting at 40 begins (40 - 10 - 5) * 4 = 100 bytes into its source row.
                const unsigned char* from =
                    src + static_cast<std::ptrdiff_t>(row - origin.y - y) * pitch + (left - origin.x - x) * 4;
                std::memcpy(px.row0 + row * px.stride + left * 4, from,
                            static_cast<size_t>(right - left) * 4);
            }
        }
    }
    MarkDirty(top, data->rdh.rcBound);
    if (auto q = top->queue.lock())
        WakeQueue(*q);
    return true;
}

bool ShowsPixels(HWND hwnd) {
    using namespace ::win;
    WindowPtr w = Rec(hwnd);
    if (!w) {
        return false;
    }
    std::lock_guard lock(TreeMutex());
    if (IsIconicChain(w)) {
        return false;
    }
    HRGN visible = VisibleRegion(w);
    RECT box{};
    const int kind = GetRgnBox(visible, &box);
    DeleteObject(visible);
    return kind != NULLREGION && kind != ERROR;
}

std::uint64_t Exposures(HWND hwnd) {
    ::win::WindowPtr w = ::win::Rec(hwnd);
    if (!w) {
        return 0;
    }
    std::lock_guard lock(::win::TreeMutex());
    return w->visual ? w->visual->exposures : 0;
}

void PumpPending() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            // Taking WM_QUIT cleared the queue's quit flag, so it is set again for the outer
            // message loop to see.
            PostQuitMessage(static_cast<int>(m.wParam));
            return;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

COLORREF GetComposedPixel(HWND hwnd, int x, int y) {
    using namespace ::win;
    WindowPtr w = Rec(hwnd);
    WindowPtr top = TopLevelRecord(w);
    if (!w || !top || !top->visual)
        return CLR_INVALID;
    std::lock_guard lock(TreeMutex());
    std::lock_guard surfaceLock(*top->visual->surfaceMutex);
    const POINT o = SurfaceOrigin(w);
    BitmapPixels px;
    if (!top->visual->surface || !GetBitmapPixels(top->visual->surface, &px))
        return CLR_INVALID;
    const int sx = o.x + x, sy = o.y + y;
    if (sx < 0 || sy < 0 || sx >= px.width || sy >= px.height)
        return CLR_INVALID;
    const unsigned char* p = px.row0 + sy * px.stride + sx * 4;
    // Bytes lie as B, G, R in memory, so 10, 20, 30 becomes RGB(30, 20, 10).
    return RGB(p[2], p[1], p[0]);
}

} // namespace plat::win
