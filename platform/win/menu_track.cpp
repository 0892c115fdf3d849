// TrackPopupMenu: menu windows (one per open level) drawn with the layer's own drawing, and a modal
// loop that keeps timers, paints and posted messages running while the menu holds the mouse.
#include <algorithm>
#include <memory>

#include "platform/win/cursor.h"
#include "platform/win/focus.h"
#include "platform/win/input.h"
#include "platform/win/internal/menu_object.h"
#include "platform/win/internal/ui_draw.h"
#include "platform/win/menu.h"
#include "platform/win/paint.h"
#include "platform/win/window_pos.h"
#include "platform/win/window_tree.h"

namespace {

using win::MenuItem;
using win::MenuObject;

constexpr const char* kMenuClass = "#32768";
constexpr int kItemHeight = 20;
constexpr int kSeparatorHeight = 7;
constexpr int kCheckColumn = 22;
constexpr int kArrowColumn = 22;
constexpr int kBorder = 2;
constexpr COLORREF kBack = RGB(250, 250, 250);
constexpr COLORREF kHot = RGB(0, 90, 200);

// One open menu window. The rectangles are measured once, when the level opens, and run parallel
// to the menu's items.
struct Level {
    HMENU handle = nullptr;
    HWND hwnd = nullptr;
    // Index of the highlighted item, -1 for none.
    int hot = -1;
    std::vector<RECT> rects; // client coordinates, one per item
};

// State of one TrackPopupMenu call, shared with its menu windows through their user data. The
// first level is the root menu, the last the deepest open submenu.
struct Tracking {
    HWND owner = nullptr;
    UINT flags = 0;
    std::vector<Level> levels;
    bool done = false;
    // 0 means nothing was chosen.
    UINT chosen = 0;
    bool pressed = false; // a button went down while the menu was open
    bool moved = false;
    // Pointer position at the start, against which later moves are compared.
    POINT openedAt{};
};

// Looked up by handle at each use rather than kept as a pointer, because message handlers run
// while the menu is open and may destroy it.
MenuObject* Items(const Level& l) {
    return win::FindMenu(l.handle);
}

bool Selectable(const MenuItem& it) {
    return !(it.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED));
}

Tracking* TrackingOf(HWND hwnd) {
    return reinterpret_cast<Tracking*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
}

// The pointer refers into the vector and is good only until a level is opened or closed. A window
// still being created has no level yet, so null is normal then.
Level* LevelOf(Tracking* t, HWND hwnd) {
    for (Level& l : t->levels)
        if (l.hwnd == hwnd)
            return &l;
    return nullptr;
}

void PaintLevel(HWND hwnd, HDC dc, const Level& l) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    win::FillSolid(dc, rc, kBack);
    win::FrameSolid(dc, rc, RGB(120, 120, 120));
    MenuObject* m = Items(l);
    if (!m)
        return;
    // Bounded by both lists, since the menu can gain or lose items after the level was measured.
    for (size_t i = 0; i < m->items.size() && i < l.rects.size(); ++i) {
        const MenuItem& it = m->items[i];
        RECT r = l.rects[i];
        if (it.flags & MF_SEPARATOR) {
            win::FillSolid(dc,
                           RECT{r.left + 4, (r.top + r.bottom) / 2, r.right - 4, (r.top + r.bottom) / 2 + 1},
                           RGB(190, 190, 190));
            continue;
        }
        const bool hot = static_cast<int>(i) == l.hot;
        // The grey of an unavailable item wins over the white of a highlighted one, though the
        // highlight is still filled.
        const COLORREF text = (it.flags & (MF_GRAYED | MF_DISABLED)) ? RGB(150, 150, 150)
                              : hot                                  ? RGB(255, 255, 255)
                                                                     : RGB(0, 0, 0);
        if (hot)
            win::FillSolid(dc, r, kHot);
        if (it.flags & MF_CHECKED) {
            HPEN pen = CreatePen(PS_SOLID, 1, text);
            HGDIOBJ old = SelectObject(dc, pen);
            // The check mark is a short stroke down and a longer one up, drawn twice one pixel
            // apart for thickness. In a row at (2, 2) it starts at (8, 12), turns at (11, 15) and
            // heads for (18, 8).
            const int x = r.left + 6, y = r.top + 10;
            for (int d = 0; d < 2; ++d) {
                MoveToEx(dc, x, y + d, nullptr);
                LineTo(dc, x + 3, y + 3 + d);
                LineTo(dc, x + 10, y - 4 + d);
            }
            // The pen must be out of the context before it is deleted.
            SelectObject(dc, old);
            DeleteObject(pen);
        }
        win::DrawLabel(dc, it.text, RECT{r.left + kCheckColumn, r.top, r.right - kArrowColumn, r.bottom},
                       text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        if (it.flags & MF_POPUP) {
            const int x = r.right - 12, y = (r.top + r.bottom) / 2;
            // Four one-pixel columns 7, 5, 3 and 1 pixels high form a triangle pointing right.
            for (int d = 0; d < 4; ++d)
                win::FillSolid(dc, RECT{x + d, y - 3 + d, x + d + 1, y + 4 - d}, text);
        }
    }
}

LRESULT MenuProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The tracking state arrives as the creation parameter and is stored at once, so that later
    // messages can find it.
    if (msg == WM_NCCREATE) {
        SetWindowLongPtr(hwnd, GWLP_USERDATA,
                         reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams));
        return TRUE;
    }
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        // Begun and ended even when no level is found, so the update region is validated and
        // WM_PAINT does not keep coming back.
        HDC dc = BeginPaint(hwnd, &ps);
        if (Tracking* t = TrackingOf(hwnd))
            if (Level* l = LevelOf(t, hwnd))
                PaintLevel(hwnd, dc, *l);
        EndPaint(hwnd, &ps);
        return 0;
    }
    // A click on the menu must not take the activation away from the owner's window.
    if (msg == WM_MOUSEACTIVATE)
        return MA_NOACTIVATE;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void RegisterMenuClass() {
    WNDCLASS wc;
    // Registered on first use; later calls find the class and leave.
    if (GetClassInfo(nullptr, kMenuClass, &wc))
        return;
    wc = WNDCLASS{};
    wc.lpfnWndProc = MenuProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kMenuClass;
    RegisterClass(&wc);
}

// Opens a level at a screen point (or beside `beside`, a screen rectangle of the parent item).
bool OpenLevel(Tracking& t, HMENU handle, POINT at, const RECT* beside, int index) {
    MenuObject* m = win::FindMenu(handle);
    if (!m)
        return false;
    // Sent before measuring, so items the owner adds or changes in its handler count towards the
    // window's size.
    if (!(t.flags & TPM_NONOTIFY))
        SendMessage(t.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(handle),
                    MAKELPARAM(static_cast<WORD>(index), FALSE));
    Level l;
    l.handle = handle;
    // Widths start at a minimum of 120; a text 100 wide needs 100 + 22 + 22 + 4 = 148. Two items
    // around a separator end at y = 2 + 20 + 7 + 20 = 49, which makes the window 51 high.
    int width = 120, y = kBorder;
    for (const MenuItem& it : m->items) {
        if (!(it.flags & MF_SEPARATOR))
            width = std::max<int>(width, win::MeasureLabel(it.text, 0).cx + kCheckColumn + kArrowColumn +
                                             2 * kBorder);
        const int h = (it.flags & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight;
        l.rects.push_back(RECT{kBorder, y, 0, y + h});
        y += h;
    }
    // The right edges wait until the widest item is known.
    for (RECT& r : l.rects)
        r.right = width - kBorder;
    const int height = y + kBorder;
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    int x = at.x, top = at.y;
    if (beside) {
        x = beside->right;
        // Raised by the border so that the submenu's first row lines up with the parent item.
        top = beside->top - kBorder;
        // A submenu that would cross the right edge opens on the left instead: on a 1920 wide
        // screen, 1800 + 148 is too far.
        if (x + width > screenW)
            x = beside->left - width;
    } else {
        if (t.flags & TPM_RIGHTALIGN)
            x -= width;
        else if (t.flags & TPM_CENTERALIGN)
            x -= width / 2;
        if (t.flags & TPM_BOTTOMALIGN)
            top -= height;
        else if (t.flags & TPM_VCENTERALIGN)
            top -= height / 2;
    }
    // The inner max keeps the upper bound from going below 0 for a menu larger than the screen, as
    // std::clamp needs ordered bounds; such a menu starts at 0.
    x = std::clamp(x, 0, std::max(0, screenW - width));
    top = std::clamp(top, 0, std::max(0, screenH - height));
    HWND ownerTop = t.owner ? GetAncestor(t.owner, GA_ROOT) : nullptr;
    l.hwnd = CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, kMenuClass, "", WS_POPUP, x,
                            top, width, height, ownerTop, nullptr, nullptr, &t);
    if (!l.hwnd)
        return false;
    // Stored before the window is shown, so that painting finds its level. Growing the vector can
    // move the levels, so references to them do not survive this call.
    t.levels.push_back(std::move(l));
    ShowWindow(t.levels.back().hwnd, SW_SHOWNA);
    return true;
}

// Closes the deepest level first and leaves the first `keep` levels open.
void CloseLevelsAbove(Tracking& t, size_t keep) {
    while (t.levels.size() > keep) {
        DestroyWindow(t.levels.back().hwnd);
        t.levels.pop_back();
    }
}

void SetHot(Tracking& t, size_t level, int item) {
    Level& l = t.levels[level];
    // Repeated moves over the same item cause no repaint.
    if (l.hot == item)
        return;
    l.hot = item;
    InvalidateRect(l.hwnd, nullptr, FALSE);
}

// Opens the submenu of the hot item of `level` when it has one (closing deeper levels first).
void OpenHotSubmenu(Tracking& t, size_t level) {
    // Keeps `level` itself, so the reference taken next stays good until OpenLevel adds to the
    // vector.
    CloseLevelsAbove(t, level + 1);
    Level& l = t.levels[level];
    MenuObject* m = Items(l);
    if (!m || l.hot < 0)
        return;
    const MenuItem& it = m->items[static_cast<size_t>(l.hot)];
    if (!(it.flags & MF_POPUP) || !Selectable(it))
        return;
    // Copied and converted to the screen, because OpenLevel places the submenu beside a screen
    // rectangle. The empty point passed to it is ignored in that case.
    RECT r = l.rects[static_cast<size_t>(l.hot)];
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    ClientToScreen(l.hwnd, &tl);
    ClientToScreen(l.hwnd, &br);
    RECT screen{tl.x, tl.y, br.x, br.y};
    OpenLevel(t, it.submenu, POINT{}, &screen, l.hot);
}

// Acts on the highlighted item, so callers set the highlight first. A popup item opens its submenu
// and tracking goes on; an unavailable one does nothing; any other ends the loop.
void Choose(Tracking& t, size_t level) {
    Level& l = t.levels[level];
    MenuObject* m = Items(l);
    if (!m || l.hot < 0)
        return;
    const MenuItem& it = m->items[static_cast<size_t>(l.hot)];
    if (!Selectable(it))
        return;
    if (it.flags & MF_POPUP) {
        OpenHotSubmenu(t, level);
        return;
    }
    t.chosen = it.id;
    t.done = true;
}

// The level and item under a screen point, deepest level first; false when the point is on no menu.
bool HitTest(Tracking& t, POINT screen, size_t* level, int* item) {
    // A submenu can cover part of its parent, so the deepest window gets the first claim on the
    // point.
    for (size_t i = t.levels.size(); i-- > 0;) {
        Level& l = t.levels[i];
        POINT p = screen;
        ScreenToClient(l.hwnd, &p);
        RECT rc;
        GetClientRect(l.hwnd, &rc);
        if (!PtInRect(&rc, p))
            continue;
        *level = i;
        *item = -1;
        // On the border no rectangle matches and the item stays -1, though the point still counts
        // as on the menu.
        for (size_t k = 0; k < l.rects.size(); ++k)
            if (PtInRect(&l.rects[k], p))
                *item = static_cast<int>(k);
        return true;
    }
    return false;
}

void OnMouse(Tracking& t, const MSG& m) {
    // The coordinates are relative to the window that got the message, which under capture need
    // not be the one under the pointer, so the test runs in screen coordinates.
    POINT screen{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
    ClientToScreen(m.hwnd, &screen);
    size_t level = 0;
    int item = -1;
    const bool onMenu = HitTest(t, screen, &level, &item);
    switch (m.message) {
    case WM_MOUSEMOVE:
        // A move message without real movement does not count as moving.
        if (screen.x != t.openedAt.x || screen.y != t.openedAt.y)
            t.moved = true;
        // Leaving the menu keeps the highlight and any open submenu.
        if (!onMenu)
            return;
        if (item >= 0 && (Items(t.levels[level])->items[static_cast<size_t>(item)].flags & MF_SEPARATOR))
            item = -1;
        SetHot(t, level, item);
        // Skipped when the next level already shows this item's submenu, which would otherwise
        // close and reopen on every move. Moving to a different item closes the old submenu.
        if (item >= 0 &&
            (level + 1 >= t.levels.size() ||
             t.levels[level + 1].handle != Items(t.levels[level])->items[static_cast<size_t>(item)].submenu))
            OpenHotSubmenu(t, level);
        return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
        if (!onMenu) {
            t.done = true; // a click elsewhere dismisses the menu (and is used up)
            return;
        }
        t.pressed = true;
        return;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        // Right releases choose only when the caller asked for it with TPM_RIGHTBUTTON.
        if (m.message == WM_RBUTTONUP && !(t.flags & TPM_RIGHTBUTTON))
            return;
        // The release of the click that opened the menu chooses nothing unless the pointer moved.
        if (!onMenu || item < 0 || (!t.pressed && !t.moved))
            return;
        SetHot(t, level, item);
        Choose(t, level);
        return;
    default:
        return;
    }
}

// Moves the highlight in the deepest level and wraps: with 3 items, down from 2 gives (2 + 1 + 3)
// % 3 = 0 and up from 0 gives 2. Separators are skipped, but unavailable items can be highlighted.
void Step(Tracking& t, int direction) {
    Level& l = t.levels.back();
    MenuObject* m = Items(l);
    if (!m || m->items.empty())
        return;
    const int n = static_cast<int>(m->items.size());
    int i = l.hot;
    // At most one full round, so a menu of separators alone cannot loop for ever.
    for (int tries = 0; tries < n; ++tries) {
        i = (i + direction + n) % n;
        if (!(m->items[static_cast<size_t>(i)].flags & MF_SEPARATOR))
            break;
    }
    SetHot(t, t.levels.size() - 1, i);
}

void OnKey(Tracking& t, const MSG& m) {
    // System key presses count too, since Alt and F10 arrive that way. Releases and characters are
    // swallowed.
    if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN)
        return;
    switch (m.wParam) {
    case VK_ESCAPE:
    case VK_LEFT:
        // Both keys close one submenu; on the root menu only Escape ends the tracking.
        if (t.levels.size() > 1)
            CloseLevelsAbove(t, t.levels.size() - 1);
        else if (m.wParam == VK_ESCAPE)
            t.done = true;
        break;
    case VK_UP:
        Step(t, -1);
        break;
    case VK_DOWN:
        Step(t, 1);
        break;
    case VK_RIGHT:
        OpenHotSubmenu(t, t.levels.size() - 1);
        // A submenu just opened is now the last level with nothing highlighted, so this moves onto
        // its first item.
        if (t.levels.back().hot < 0)
            Step(t, 1);
        break;
    case VK_RETURN:
        Choose(t, t.levels.size() - 1);
        // Still not done means no command was chosen; if a submenu opened, its first item gets the
        // highlight.
        if (!t.done && t.levels.back().hot < 0)
            Step(t, 1);
        break;
    case VK_MENU:
    case VK_F10:
        t.done = true;
        break;
    default:
        break;
    }
}

} // namespace

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    if (!win::FindMenu(menu) || !IsWindow(owner))
        return FALSE;
    RegisterMenuClass();
    auto t = std::make_unique<Tracking>();
    t->owner = owner;
    t->flags = flags;
    GetCursorPos(&t->openedAt);
    SendMessage(owner, WM_ENTERMENULOOP, TRUE, 0);
    if (!OpenLevel(*t, menu, POINT{x, y}, nullptr, 0)) {
        // Balances the WM_ENTERMENULOOP already sent.
        SendMessage(owner, WM_EXITMENULOOP, TRUE, 0);
        return FALSE;
    }
    HWND root = t->levels.front().hwnd;
    // With the capture on the root window, clicks outside the menu also reach this loop and can
    // dismiss it.
    SetCapture(root);
    MSG m;
    while (!t->done) {
        if (!GetMessage(&m, nullptr, 0, 0)) {
            // WM_QUIT was meant for the loop outside, so it is posted again with its exit code
            // before this one stops.
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        // Mouse and key messages are consumed here and reach no window. The wheel and everything
        // else, timers and paints included, are dispatched as usual.
        if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST && m.message != WM_MOUSEWHEEL)
            OnMouse(*t, m);
        else if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST)
            OnKey(*t, m);
        else
            DispatchMessage(&m);
        if (GetCapture() != root)
            break; // someone took the mouse: the menu gives up
    }
    // Released only while still held, so a window that took the capture meanwhile keeps it.
    if (GetCapture() == root)
        ReleaseCapture();
    // The windows hold a pointer to the tracking state, so they must be gone before it is freed on
    // return.
    CloseLevelsAbove(*t, 0);
    SendMessage(owner, WM_EXITMENULOOP, TRUE, 0);
    if (!t->chosen)
        return 0;
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(t->chosen);
    // Posted, so the owner handles the command after this call has returned. The message carries
    // the low 16 bits of the id, while TPM_RETURNCMD returns it whole.
    PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(t->chosen), 0), 0);
    return TRUE;
}
