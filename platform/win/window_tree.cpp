// Parents, owners, z-order queries and window searches.
#include "platform/win/window_tree.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "platform/win/internal/text_copy.h"
#include "platform/win/internal/visual.h"

using namespace win;

// For a top-level window this is the owner. GetAncestor with GA_PARENT gives the parent alone.
HWND GetParent(HWND hwnd) {
    WindowPtr w = Rec(hwnd);
    if (!w)
        return nullptr;
    std::lock_guard lock(TreeMutex());
    return w->parent ? w->parent : w->owner;
}

// Refuses a new parent that is the window itself or lies below it, as this would close a loop in
// the tree. Null is returned on failure, but also when the window was top-level before.
HWND SetParent(HWND hwnd, HWND parent) {
    WindowPtr w = Rec(hwnd);
    WindowPtr p = Rec(parent);
    if (!w || !w->visual || (parent && !p) || IsSelfOrDescendant(parent, hwnd))
        return nullptr;
    const bool visible = IsVisibleChain(w);
    HWND old;
    bool wasTop;
    RECT oldScreen{};
    {
        std::lock_guard lock(TreeMutex());
        old = w->parent;
        wasTop = !old;
        const POINT o = ScreenOrigin(w);
        // Taken while the old parent is still set, because the screen origin depends on it.
        oldScreen = RECT{o.x, o.y, o.x + Width(*w), o.y + Height(*w)};
        if (WindowPtr op = Rec(old))
            std::erase(op->children, hwnd);
        std::erase(TopLevelOrder(), hwnd);
        // The rectangle keeps its numbers: they now count from the new parent's client origin.
        w->parent = parent;
        if (p) {
            // A child has no owner; the parent takes that place.
            w->owner = nullptr;
            p->children.insert(p->children.begin(), hwnd);
        } else {
            TopLevelOrder().insert(TopLevelOrder().begin(), hwnd);
            NormalizeTopLevelOrder();
        }
    }
    // A top-level window turned child is hidden and gives up activation before its display window
    // and surface are freed. TreeMutex is taken before the surface mutex, and the surface is set
    // to null so that it is not deleted twice.
    if (wasTop && p) {
        // No longer a display window of its own.
        DisplayShow(w, false);
        HandOffActivation(hwnd);
        std::unique_lock lock(TreeMutex());
        WindowVisual& v = *w->visual;
        DisplayDestroy(v);
        if (v.surface) {
            std::lock_guard surfaceLock(*v.surfaceMutex);
            DeleteObject(v.surface);
            v.surface = nullptr;
        }
    } else if (!wasTop && !p && (w->style & WS_VISIBLE)) {
        DisplayShow(w, true);
    }
    // Only a former child leaves a gap in another window's surface; a former top-level window had
    // its own.
    if (visible && !wasTop) {
        if (WindowPtr oldTop = TopLevelRecord(Rec(old)))
            InvalidateScreenArea(oldTop, oldScreen);
    }
    InvalidateTree(w, nullptr, true, true);
    return old;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
    WindowPtr w = Rec(hwnd);
    if (!w)
        return nullptr;
    switch (flags) {
    case GA_PARENT: {
        std::lock_guard lock(TreeMutex());
        return w->parent;
    }
    case GA_ROOT:
        return TopLevelRecord(w)->handle;
    case GA_ROOTOWNER: {
        std::lock_guard lock(TreeMutex());
        WindowPtr cur = TopLevelRecord(w);
        // Alternates between climbing to the top and stepping to the owner. A button in a dialog
        // owned by a frame leads to the dialog and then to the frame, which has no owner and ends
        // the loop.
        while (WindowPtr owner = Rec(cur->owner))
            cur = TopLevelRecord(owner);
        return cur->handle;
    }
    default:
        return nullptr;
    }
}

BOOL IsChild(HWND parent, HWND hwnd) {
    return hwnd != parent && IsSelfOrDescendant(hwnd, parent) ? TRUE : FALSE;
}

// Siblings are listed from top to bottom, so GW_HWNDNEXT is the window just below and GW_HWNDPREV
// the one just above. Both give null at the ends.
HWND GetWindow(HWND hwnd, UINT relation) {
    WindowPtr w = Rec(hwnd);
    if (!w)
        return nullptr;
    std::lock_guard lock(TreeMutex());
    if (relation == GW_OWNER)
        return w->owner;
    if (relation == GW_CHILD)
        return w->children.empty() ? nullptr : w->children.front();
    WindowPtr parent = Rec(w->parent);
    // Refers to the live list, not a copy, so the lock must be held until the function returns.
    const std::vector<HWND>& list = parent ? parent->children : TopLevelOrder();
    auto it = std::find(list.begin(), list.end(), hwnd);
    if (it == list.end())
        return nullptr;
    switch (relation) {
    case GW_HWNDFIRST:
        return list.front();
    case GW_HWNDLAST:
        return list.back();
    case GW_HWNDNEXT:
        return it + 1 == list.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV:
        return it == list.begin() ? nullptr : *(it - 1);
    default:
        return nullptr;
    }
}

HWND GetTopWindow(HWND hwnd) {
    if (!hwnd) {
        std::lock_guard lock(TreeMutex());
        return TopLevelOrder().empty() ? nullptr : TopLevelOrder().front();
    }
    return GetWindow(hwnd, GW_CHILD);
}

// Walks a copy of the order with the lock released, so the callback may create or destroy windows.
// Those destroyed meanwhile are skipped and new ones are not visited. A threadId of 0 matches all
// threads. FALSE means that the callback stopped the walk or was null.
BOOL EnumThreadWindows(std::uint64_t threadId, WNDENUMPROC proc, LPARAM lParam) {
    if (!proc)
        return FALSE;
    std::vector<HWND> order;
    {
        std::lock_guard lock(TreeMutex());
        order = TopLevelOrder();
    }
    for (HWND h : order) {
        WindowPtr w = Rec(h);
        if (!w || (threadId && w->thread != threadId))
            continue;
        if (!proc(h, lParam))
            return FALSE;
    }
    return TRUE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
    return EnumThreadWindows(0, proc, lParam);
}

// Collects all descendants first and then calls back without the lock, skipping windows that have
// died since.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
    WindowPtr p = Rec(parent);
    if (!p || !proc)
        return FALSE;
    std::vector<HWND> all;
    {
        std::lock_guard lock(TreeMutex());
        // Lists each child before its own children: with A and B under the parent and C under A,
        // the order is A, C, B. The lambda gets itself as an argument because it cannot refer to
        // itself by name.
        auto walk = [&](auto&& self, const WindowPtr& w) -> void {
            for (HWND c : w->children) {
                all.push_back(c);
                if (WindowPtr cw = Rec(c))
                    self(self, cw);
            }
        };
        walk(walk, p);
    }
    for (HWND h : all)
        if (IsWindow(h) && !proc(h, lParam))
            return FALSE;
    return TRUE;
}

// A null argument matches anything. Class names are compared without regard to case, titles
// exactly. With several matches the topmost window wins. The stored text is read directly, so no
// window gets a message.
HWND FindWindow(const char* className, const char* windowName) {
    std::lock_guard lock(TreeMutex());
    for (HWND h : TopLevelOrder()) {
        WindowPtr w = Rec(h);
        if (!w)
            continue;
        if (className && strcasecmp(w->cls->name.c_str(), className) != 0)
            continue;
        if (windowName && w->text != windowName)
            continue;
        return h;
    }
    return nullptr;
}

HWND WindowFromPoint(POINT screenPoint) {
    return WindowAt(screenPoint);
}

// The point is in the parent's client coordinates, and only direct children are tested, topmost
// first. Hidden and disabled ones count too. Right and bottom edges are outside: a child at left
// 10 with width 20 covers 10 to 29. Where no child is hit, the parent itself is the answer.
HWND ChildWindowFromPoint(HWND parent, POINT point) {
    WindowPtr p = Rec(parent);
    if (!p)
        return nullptr;
    std::lock_guard lock(TreeMutex());
    if (point.x < 0 || point.y < 0 || point.x >= Width(*p) || point.y >= Height(*p))
        return nullptr;
    for (HWND c : p->children) {
        WindowPtr w = Rec(c);
        if (!w)
            continue;
        if (point.x >= w->rect.left && point.x < w->rect.right && point.y >= w->rect.top &&
            point.y < w->rect.bottom)
            return c;
    }
    return parent;
}

int GetClassName(HWND hwnd, char* buffer, int size) {
    WindowPtr w = Rec(hwnd);
    if (!w || !buffer || size <= 0)
        return 0;
    return static_cast<int>(CopyText(w->cls->name, buffer, static_cast<size_t>(size)));
}

// Searches direct children only. When ids repeat, the one highest in the stacking order is found,
// which is the newest unless they were restacked.
HWND GetDlgItem(HWND dialog, int id) {
    WindowPtr d = Rec(dialog);
    if (!d)
        return nullptr;
    std::lock_guard lock(TreeMutex());
    for (HWND c : d->children)
        if (WindowPtr w = Rec(c); w && w->id == id)
            return c;
    return nullptr;
}
