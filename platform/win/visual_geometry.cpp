// Geometry of the window tree: origins, shapes, visible regions, hit testing and top-level order.
#include <algorithm>

#include "platform/win/internal/visual.h"

namespace win {

// Allocated once and not deleted, so it can still be used while static objects are being destroyed
// at exit.
UiState& Ui() {
    static auto* state = new UiState;
    return *state;
}

WindowPtr Rec(HWND hwnd) {
    return hwnd ? FindWindowRecord(hwnd) : nullptr;
}

bool IsChildRecord(const Window& w) {
    return w.parent != nullptr;
}

// Climbs until a window has no parent. If a parent's record is gone, the last window reached is
// returned; null gives null. Callers here may already hold TreeMutex, so that mutex has to stay
// re-entrant.
WindowPtr TopLevelRecord(WindowPtr w) {
    std::lock_guard lock(TreeMutex());
    while (w && w->parent) {
        WindowPtr p = Rec(w->parent);
        if (!p)
            break;
        w = p;
    }
    return w;
}

// One hidden ancestor is enough to make the answer false, as is a null start. Minimizing is not
// looked at here.
bool IsVisibleChain(const WindowPtr& start) {
    std::lock_guard lock(TreeMutex());
    for (WindowPtr w = start; w; w = Rec(w->parent))
        if (!(w->style & WS_VISIBLE))
            return false;
    return start != nullptr;
}

// Looks at the style of the top-level window only, so a child counts as iconic when its top level
// is minimized.
bool IsIconicChain(const WindowPtr& w) {
    WindowPtr top = TopLevelRecord(w);
    return top && (top->style & WS_MINIMIZE);
}

// A window counts as its own descendant here, which lets ForgetWindowState treat a window and its
// children with one test.
bool IsSelfOrDescendant(HWND hwnd, HWND ancestor) {
    if (!hwnd || !ancestor)
        return false;
    std::lock_guard lock(TreeMutex());
    for (WindowPtr w = Rec(hwnd); w; w = Rec(w->parent))
        if (w->handle == ancestor)
            return true;
    return false;
}

// An inverted rectangle counts as empty, so callers never see a negative size.
int Width(const Window& w) {
    return std::max<LONG>(0, w.rect.right - w.rect.left);
}

int Height(const Window& w) {
    return std::max<LONG>(0, w.rect.bottom - w.rect.top);
}

// A child's rectangle is relative to its parent and a top-level one to the screen, so adding them
// up the chain gives screen coordinates: a child at (10, 20) in a top level at (100, 50) starts at
// (110, 70).
POINT ScreenOrigin(const WindowPtr& start) {
    std::lock_guard lock(TreeMutex());
    POINT pt{};
    for (WindowPtr w = start; w; w = Rec(w->parent)) {
        pt.x += w->rect.left;
        pt.y += w->rect.top;
    }
    return pt;
}

// Stops before adding the top level's own position, because the surface starts at that window's
// corner. The child at (10, 20) of a top level at (100, 50) gives (10, 20), and a top level gives
// (0, 0).
POINT SurfaceOrigin(const WindowPtr& start) {
    std::lock_guard lock(TreeMutex());
    POINT pt{};
    for (WindowPtr w = start; w && w->parent; w = Rec(w->parent)) {
        pt.x += w->rect.left;
        pt.y += w->rect.top;
    }
    return pt;
}

// The window's rectangle placed at `origin`, cut by its region when it has one. The caller owns
// the returned region and must delete it.
HRGN ShapeAt(const WindowPtr& w, POINT origin) {
    HRGN shape = CreateRectRgn(origin.x, origin.y, origin.x + Width(*w), origin.y + Height(*w));
    if (w->visual && w->visual->region) {
        HRGN r = CreateRectRgn(0, 0, 0, 0);
        // The window's region is kept in the window's own coordinates, so a copy is moved; moving
        // the original would shift the window's shape on each call.
        CombineRgn(r, w->visual->region, nullptr, RGN_COPY);
        OffsetRgn(r, origin.x, origin.y);
        CombineRgn(shape, shape, r, RGN_AND);
        DeleteObject(r);
    }
    return shape;
}

// The part of the window that is not covered or clipped, in surface coordinates; the caller
// deletes it. A hidden chain gives an empty region, not null. At each level up the tree, the
// siblings in front are cut out and the parent's shape then limits what is left.
HRGN VisibleRegion(const WindowPtr& w) {
    std::lock_guard lock(TreeMutex());
    if (!IsVisibleChain(w))
        return CreateRectRgn(0, 0, 0, 0);
    HRGN visible = ShapeAt(w, SurfaceOrigin(w));
    for (WindowPtr cur = w; cur->parent;) {
        WindowPtr parent = Rec(cur->parent);
        if (!parent)
            break;
        // Children are listed front to back, so only the siblings before this window can cover it,
        // and the walk stops at the window itself.
        for (HWND sibling : parent->children) {
            if (sibling == cur->handle)
                break;
            WindowPtr s = Rec(sibling);
            if (!s || !(s->style & WS_VISIBLE))
                continue;
            HRGN shape = ShapeAt(s, SurfaceOrigin(s));
            CombineRgn(visible, visible, shape, RGN_DIFF);
            DeleteObject(shape);
        }
        // A child may reach past its parent's edges or region, so this clip is needed at every
        // level, not just at the top.
        HRGN parentShape = ShapeAt(parent, SurfaceOrigin(parent));
        CombineRgn(visible, visible, parentShape, RGN_AND);
        DeleteObject(parentShape);
        cur = parent;
    }
    // Without this style the window may paint over its children, so their area stays in the
    // region.
    if (w->style & WS_CLIPCHILDREN) {
        for (HWND child : w->children) {
            WindowPtr c = Rec(child);
            if (!c || !(c->style & WS_VISIBLE))
                continue;
            HRGN shape = ShapeAt(c, SurfaceOrigin(c));
            CombineRgn(visible, visible, shape, RGN_DIFF);
            DeleteObject(shape);
        }
    }
    return visible;
}

namespace {

// The right and bottom edges are outside: a window 10 wide holds x from 0 to 9. A point in a hole
// of the region is not held.
bool Holds(const WindowPtr& w, POINT local) {
    if (local.x < 0 || local.y < 0 || local.x >= Width(*w) || local.y >= Height(*w))
        return false;
    return !w->visual || !w->visual->region || PtInRegion(w->visual->region, local.x, local.y);
}

// Searches the children of `w` (a point in its client coordinates); `w` itself when no child holds it.
HWND DeepestAt(const WindowPtr& w, POINT local) {
    // The first child that holds the point is the front one, so the siblings behind it are not
    // tried.
    for (HWND child : w->children) {
        WindowPtr c = Rec(child);
        if (!c || !(c->style & WS_VISIBLE))
            continue;
        POINT inner{local.x - c->rect.left, local.y - c->rect.top};
        if (!Holds(c, inner))
            continue;
        if (c->style & WS_DISABLED)
            return w->handle; // a disabled child's mouse input goes to its parent
        return DeepestAt(c, inner);
    }
    return w->handle;
}

} // namespace

// Takes the front window that holds the point, then goes down into its children. A point outside a
// window's region falls through to the windows behind it; null means no window was hit.
HWND WindowAt(POINT screen) {
    std::lock_guard lock(TreeMutex());
    for (HWND hwnd : TopLevelOrder()) {
        WindowPtr w = Rec(hwnd);
        if (!w || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE))
            continue;
        POINT local{screen.x - w->rect.left, screen.y - w->rect.top};
        if (Holds(w, local))
            return DeepestAt(w, local);
    }
    return nullptr;
}

// Reorders the front-to-back list in three steps: topmost style passes to owned windows, topmost
// windows go first, then owned windows go above their owners. Call it after a change to the list,
// as VisualAttach does.
void NormalizeTopLevelOrder() {
    std::lock_guard lock(TreeMutex());
    auto& order = TopLevelOrder();
    // An owned window of a topmost owner is topmost too.
    for (HWND hwnd : order) {
        WindowPtr w = Rec(hwnd);
        WindowPtr owner = w ? Rec(w->owner) : nullptr;
        if (owner && (owner->exStyle & WS_EX_TOPMOST))
            w->exStyle |= WS_EX_TOPMOST;
    }
    // The partition is stable, so windows keep their order within the topmost group and within the
    // rest.
    std::stable_partition(order.begin(), order.end(), [](HWND h) {
        WindowPtr w = Rec(h);
        return w && (w->exStyle & WS_EX_TOPMOST);
    });
    // Owned windows above their owners: move each owned window that sits below its owner to just
    // above it, until nothing moves (chains of owners settle in a few passes).
    for (size_t pass = 0; pass <= order.size(); ++pass) {
        bool moved = false;
        for (size_t i = 0; i < order.size(); ++i) {
            WindowPtr w = Rec(order[i]);
            if (!w || !w->owner)
                continue;
            auto ownerIt = std::find(order.begin(), order.end(), w->owner);
            // An owner further down the list means that this window is already above it.
            if (ownerIt == order.end() || ownerIt - order.begin() > static_cast<std::ptrdiff_t>(i))
                continue;
            HWND h = order[i];
            order.erase(order.begin() + static_cast<std::ptrdiff_t>(i));
            // The erase shifted the list, so the owner must be looked up again. With [A, B, C] and
            // C owned by A, removing C leaves [A, B], and inserting before A gives [C, A, B].
            ownerIt = std::find(order.begin(), order.end(), w->owner);
            order.insert(ownerIt, h);
            moved = true;
        }
        // A pass without a move means the order is settled. The limit on passes ends the loop even
        // if owners form a cycle.
        if (!moved)
            break;
    }
}

} // namespace win
