/*
 * Ties a C++ object to the window it creates, routes the window's messages to virtual handlers and
 * paints from an off-screen buffer. Creation hands the object to CreateWindowEx, StaticProc enters
 * it in a handle map at WM_NCCREATE, and WM_NCDESTROY takes it out again. Redraw has Render draw
 * into workBuffer, copies the result to displayBuffer and invalidates the window, while painting
 * only copies displayBuffer to the screen. OnCreate stamps the window with a marker, by which the
 * parent, wheel, covering and region code tells toolkit windows from others.
 */
#include "widgets/yui_wnd.h"

#include "platform/gdi/rect.h"
#include "platform/win/windows.h"

#include <cstdio>
#include <unordered_map>

// The address of this array is the mark, not its text, so there must be just one such object and
// it must not move.
const char kSkinMarker[] = "UI10";

namespace {

// Window handle -> toolkit object, for the windows the toolkit made (user-interface thread only).
// Never destroyed: static windows (the main window) are destroyed after every function-local static.
std::unordered_map<HWND, YUIWnd*>& Objects() {
    static auto* objects = new std::unordered_map<HWND, YUIWnd*>;
    return *objects;
}

// Passed through LPARAM to the enumeration callbacks: match goes in, and found comes back in the
// order Windows listed the handles.
struct WindowList {
    HWND match = nullptr;
    std::vector<HWND> found;
};

BOOL CollectSkinChildProc(HWND hwnd, LPARAM lParam) {
    auto* list = reinterpret_cast<WindowList*>(lParam);
    // EnumChildWindows also visits grandchildren and deeper, so the parent is compared to keep
    // direct children only.
    if (GetAncestor(hwnd, GA_PARENT) == list->match && IsSkinWnd(hwnd)) {
        list->found.push_back(hwnd);
    }
    return TRUE;
}

BOOL CollectOwnedSkinWndProc(HWND hwnd, LPARAM lParam) {
    auto* list = reinterpret_cast<WindowList*>(lParam);
    // The matched window itself is collected along with the windows it owns. IsPointUncovered
    // needs that, as meeting its own top window in the list is what ends its search.
    if (IsSkinWnd(hwnd) && (hwnd == list->match || GetWindow(hwnd, GW_OWNER) == list->match)) {
        list->found.push_back(hwnd);
    }
    return TRUE;
}

bool WindowRectHolds(HWND hwnd, POINT screenPoint) {
    RECT rc;
    return GetWindowRect(hwnd, &rc) && PtInRect(&rc, screenPoint);
}

// Owns a region handle for the length of a scope.
struct RegionGuard {
    HRGN region;
    ~RegionGuard() {
        if (region) {
            DeleteObject(region);
        }
    }
};

// The rectangle holds the point and so does the window's shape, when it has one: a panel whose
// rectangle reaches over its neighbours shows only its shape.
bool WindowShapeHolds(HWND hwnd, POINT screenPoint) {
    RECT rc;
    if (!GetWindowRect(hwnd, &rc) || !PtInRect(&rc, screenPoint)) {
        return false;
    }
    // GetWindowRgn copies into a region that must already exist. Its ERROR result means the window
    // has no shape, and then the rectangle alone decides. A shape is measured from the window's
    // corner, so for a window at 100,50 the screen point 130,70 is tested as 30,20.
    RegionGuard shape{CreateRectRgn(0, 0, 0, 0)};
    return GetWindowRgn(hwnd, shape.region) == ERROR ||
           PtInRegion(shape.region, screenPoint.x - rc.left, screenPoint.y - rc.top);
}

} // namespace

BOOL IsSkinWnd(HWND hwnd) {
    return IsWindow(hwnd) && GetWindowLongPtr(hwnd, GWL_USERDATA) == reinterpret_cast<LONG_PTR>(kSkinMarker);
}

YUIWnd::YUIWnd() = default;

YUIWnd::~YUIWnd() {
    if (savedRegion_) {
        DeleteObject(savedRegion_);
    }
    userData.reset();
    if (hoverCursor) {
        DestroyCursor(hoverCursor);
    }
    // The saved cursor belongs to whoever showed it before the hover: it is put back, never destroyed.
    // The owner hears nothing from a window being torn down.
    eventHandler = nullptr;
    // DestroyWindow sends its messages through StaticProc before it returns. The derived part of
    // the object is already gone by then, so virtual calls reach this class's own handlers.
    // WM_NCDESTROY clears m_hWnd, which leaves the erase below for a handle that was no longer a
    // window.
    if (m_hWnd && IsWindow(m_hWnd)) {
        DestroyWindow(m_hWnd);
    }
    if (m_hWnd) {
        Objects().erase(m_hWnd);
    }
}

YUIWnd* YUIWnd::FromHandle(HWND hwnd) {
    auto it = Objects().find(hwnd);
    return it == Objects().end() ? nullptr : it->second;
}

LRESULT YUIWnd::StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    YUIWnd* self = FromHandle(hwnd);
    // The object arrives as the last argument of CreateWindowEx. Messages that come before
    // WM_NCCREATE find no object and go to DefWindowProc.
    if (!self && msg == WM_NCCREATE) {
        self = static_cast<YUIWnd*>(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams);
        if (self) {
            self->m_hWnd = hwnd;
            Objects()[hwnd] = self;
        }
    }
    if (!self) {
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    const LRESULT result = self->WindowProc(msg, wParam, lParam);
    // The entry is removed only after the handler has run, so FromHandle still works during
    // WM_NCDESTROY. The object is written to here, so a WindowProc override must not delete it
    // while handling that message.
    if (msg == WM_NCDESTROY) {
        Objects().erase(hwnd);
        self->m_hWnd = nullptr;
    }
    return result;
}

LRESULT YUIWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    const UINT flags = static_cast<UINT>(wParam);
    switch (msg) {
    case WM_CREATE:
        return OnCreate(reinterpret_cast<CREATESTRUCT*>(lParam));
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        return 1; // the buffer covers every pixel
    case WM_LBUTTONDOWN:
        OnLButtonDown(flags, PointFromLParam(lParam));
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp(flags, PointFromLParam(lParam));
        return 0;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(flags, PointFromLParam(lParam));
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(flags, PointFromLParam(lParam));
        return 0;
    case WM_MOUSEWHEEL:
        // Unlike the other mouse messages, the wheel carries its point in screen coordinates, and
        // it is passed on unchanged.
        OnMouseWheel(LOWORD(wParam), GET_WHEEL_DELTA_WPARAM(wParam), PointFromLParam(lParam));
        return 0;
    case WM_MOUSELEAVE:
        OnMouseLeave();
        return 0;
    case WM_SETFOCUS:
        OnSetFocus(reinterpret_cast<HWND>(wParam));
        return 0;
    case WM_KILLFOCUS:
        OnKillFocus(reinterpret_cast<HWND>(wParam));
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(static_cast<UINT>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)),
                  HIWORD(static_cast<std::uintptr_t>(lParam)));
        return 0;
    default:
        return DefWindowProc(m_hWnd, msg, wParam, lParam);
    }
}

int YUIWnd::RegisterWndClass(const YUIWndClassInfo* info) {
    if (!info) {
        return 0;
    }
    classInfo_ = *info;
    // Without a name, one is built from the style and handles, so windows with the same attributes
    // share one class.
    if (classInfo_.className.empty()) {
        char name[96];
        std::snprintf(name, sizeof name, "Afx:%p:%x:%p:%p:%p", static_cast<void*>(info->instance),
                      info->style, static_cast<void*>(info->cursor), static_cast<void*>(info->brush),
                      static_cast<void*>(info->icon));
        classInfo_.className = name;
    }
    WNDCLASS existing;
    // A class already registered under this name is used as it stands; the style, icon and cursor
    // given now do not change it.
    if (GetClassInfo(classInfo_.instance, classInfo_.className.c_str(), &existing)) {
        return 1;
    }
    WNDCLASS wc;
    // Windows sends WM_LBUTTONDBLCLK only to classes with CS_DBLCLKS; otherwise the second press
    // would arrive as an ordinary button down.
    wc.style = classInfo_.style | CS_DBLCLKS;
    wc.lpfnWndProc = &YUIWnd::StaticProc;
    wc.hInstance = classInfo_.instance;
    wc.hIcon = classInfo_.icon;
    wc.hCursor = classInfo_.cursor;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    wc.lpszClassName = classInfo_.className.c_str();
    // Registration only fails for a name clash, which GetClassInfo ruled out: nothing to throw.
    return RegisterClass(&wc) != 0 ? 1 : 0;
}

BOOL YUIWnd::CreateWnd(const char* windowName, DWORD style, int left, int top, int right, int bottom,
                       HWND parent, UINT id) {
    const bool child = (style & WS_CHILD) != 0;
    // This argument is a control id for a child window but a menu handle for others, so the id is
    // dropped unless WS_CHILD is set.
    HMENU menu = child ? reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)) : nullptr;
    // The edges are turned into a size: left 10 and right 110 give a width of 100. The final
    // argument is the object StaticProc picks up.
    HWND hwnd = CreateWindowEx(classInfo_.exStyle, classInfo_.className.c_str(), windowName, style, left, top,
                               right - left, bottom - top, parent, menu, classInfo_.instance, this);
    return hwnd != nullptr;
}

BOOL YUIWnd::CreateOfClass(const char* className, const char* windowName, DWORD style, int left, int top,
                           int right, int bottom, HWND parent, UINT id) {
    const YUIWndClassInfo info(0, nullptr, LoadCursor(nullptr, IDC_ARROW), className, 0, nullptr,
                               static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
    if (!RegisterWndClass(&info)) {
        return FALSE;
    }
    return CreateWnd(windowName, style, left, top, right, bottom, parent, id);
}

BOOL YUIWnd::Create(const char* windowName, DWORD style, int left, int top, int right, int bottom,
                    HWND parent, UINT id) {
    return CreateOfClass("YUIBtnWnd", windowName, style, left, top, right, bottom, parent, id);
}

int YUIWnd::OnCreate(CREATESTRUCT* create) {
    // A result of -1 makes CreateWindowEx destroy the window and return null. An override calls
    // this version first, as the tool tip does, because the window is not recognised by IsSkinWnd
    // until it has been marked.
    if (DefWindowProc(m_hWnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(create)) == -1) {
        return -1;
    }
    MarkSkinWnd();
    return 0;
}

void YUIWnd::MarkSkinWnd() {
    SetWindowLongPtr(m_hWnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(kSkinMarker));
}

BOOL YUIWnd::IsChildWindow() const {
    if (!m_hWnd || (GetWindowLongPtr(m_hWnd, GWL_STYLE) & WS_CHILD) == 0) {
        return FALSE;
    }
    return GetAncestor(m_hWnd, GA_PARENT) != nullptr;
}

void YUIWnd::EnableWnd(BOOL enable) {
    EnableWindow(m_hWnd, enable);
}

int YUIWnd::Render(YImage*, int, int, int, int) {
    return 0;
}

void YUIWnd::Redraw(int left, int top, int right, int bottom) {
    // Four zeros stand for the whole client area.
    if (left == 0 && top == 0 && right == 0 && bottom == 0) {
        const RECT rc = ClientRect();
        right = rc.right;
        bottom = rc.bottom;
    }
    // A buffer keeps the size it was created with, so a window that changes size has to release
    // both buffers before redrawing.
    if (!displayBuffer.HasPicture()) {
        displayBuffer.Create(right - left, bottom - top, 32);
    }
    if (!workBuffer.HasPicture()) {
        workBuffer.Create(right - left, bottom - top, 32);
    }
    // A zero result from Render means there is nothing to copy, and displayBuffer keeps its
    // earlier picture. Drawing in the work buffer first keeps a half-drawn state off the screen.
    if (Render(&workBuffer, left, top, right, bottom)) {
        const RECT part{left, top, right, bottom};
        workBuffer.BlitTo(&displayBuffer, left, top, &part);
    }
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

void YUIWnd::PaintBuffer(HDC dc, const RECT* area) {
    if (!displayBuffer.HasPicture() || !area) {
        return;
    }
    BitBlt(dc, area->left, area->top, area->right - area->left, area->bottom - area->top, displayBuffer,
           area->left, area->top, SRCCOPY);
}

void YUIWnd::OnPaint() {
    if (IsIconic(m_hWnd)) {
        // An update area left invalid would bring WM_PAINT back again and again.
        ValidateRect(m_hWnd, nullptr);
        return;
    }
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    PaintBuffer(dc, &ps.rcPaint);
    EndPaint(m_hWnd, &ps);
}

void YUIWnd::SetGroupHighlight(int on) {
    if (IsChildWindow()) {
        HWND parent = GetAncestor(m_hWnd, GA_PARENT);
        if (YUIWnd* p = IsSkinWnd(parent) ? FromHandle(parent) : nullptr) {
            // The flag is set on the parent, not on this window, so siblings can share it.
            p->groupHighlight = on;
        }
    }
}

void YUIWnd::OnHover(BOOL hovering) {
    if (IsChildWindow()) {
        HWND parent = GetAncestor(m_hWnd, GA_PARENT);
        if (YUIWnd* p = IsSkinWnd(parent) ? FromHandle(parent) : nullptr) {
            // The base version only passes the news on, so it climbs from parent to parent until
            // an override keeps it or the parent is not a toolkit window.
            p->OnHover(hovering);
        }
    }
}

void YUIWnd::SetHighlight(BOOL) {}

void YUIWnd::NotifyParent(std::intptr_t data) {
    if (IsChildWindow()) {
        HWND parent = GetAncestor(m_hWnd, GA_PARENT);
        if (YUIWnd* p = IsSkinWnd(parent) ? FromHandle(parent) : nullptr) {
            p->OnNotifyFromChild(data);
        }
    }
}

void YUIWnd::OnNotifyFromChild(std::intptr_t) {}

void YUIWnd::CancelHover() {}

BOOL YUIWnd::LoadSkinBitmap(const BYTE* bmpFile, std::size_t size) {
    // The picture goes straight into displayBuffer, so it can be painted without Render. The
    // window is not invalidated here.
    return bmpFile && displayBuffer.LoadBmpFromMemory(bmpFile, size);
}

BOOL YUIWnd::CopyToDisplay(YImage* image) {
    if (!image || !image->HasPicture()) {
        return FALSE;
    }
    const RECT rc = ClientRect();
    if (!displayBuffer.HasPicture() && !displayBuffer.Create(rc.right, rc.bottom, 32)) {
        return FALSE;
    }
    return image->BlitTo(&displayBuffer, 0, 0, &rc);
}

void YUIWnd::SetHoverCursor(HCURSOR cursor) {
    // The window owns the cursor from here on and destroys it on replacement or in the destructor.
    // Setting the same handle again must not destroy it, hence the comparison.
    if (hoverCursor && hoverCursor != cursor) {
        DestroyCursor(hoverCursor);
    }
    hoverCursor = cursor;
}

int YUIWnd::RaiseEvent(YUIEventRecord* record, YUIEventTag tag) {
    // With no handler the answer is 0, the same value as a veto, so a caller asking for permission
    // cannot tell the two apart.
    if (!eventHandler) {
        return 0;
    }
    record->sender = this;
    return eventHandler(record, tag);
}

int YUIWnd::RaiseEvent(YUIEventTag tag) {
    YUIEventRecord record;
    return RaiseEvent(&record, tag);
}

void YUIWnd::OnLButtonDown(UINT flags, POINT point) {
    RaiseEvent(YUIN_LBUTTONDOWN);
    DefWindowProc(m_hWnd, WM_LBUTTONDOWN, flags, MAKELPARAM(LOWORD(point.x), LOWORD(point.y)));
    moved = 0;
    buttonDown = 1;
    if (dragMode != 0) {
        // With the capture held, moves keep arriving when the pointer leaves the window during a
        // drag.
        TakeCapture();
        pressPoint = point;
    }
}

void YUIWnd::OnMouseMove(UINT flags, POINT point) {
    RaiseEvent(YUIN_MOUSEMOVE);
    if (buttonDown && dragMode != 0) {
        // The press point stays fixed during a drag because the window follows the pointer.
        // Pressed at 20,10 and now at 25,12, the window moves by 5,2, which puts the pointer back
        // at 20,10 in client coordinates.
        const int dx = point.x - pressPoint.x;
        const int dy = point.y - pressPoint.y;
        HWND target = nullptr;
        // Bit 2 wins over bit 1, so a mode of 3 also moves the outermost window rather than this
        // one.
        if (dragMode & 2) {
            target = m_hWnd;
            while (target && (GetWindowLongPtr(target, GWL_STYLE) & WS_CHILD) &&
                   GetAncestor(target, GA_PARENT)) {
                target = GetAncestor(target, GA_PARENT);
            }
        } else if (dragMode & 1) {
            target = m_hWnd;
        }
        // Moving a window brings another mouse move, this time with no difference; skipping it
        // stops the moves from feeding themselves.
        if (target && (dx != 0 || dy != 0)) {
            RECT rc;
            GetWindowRect(target, &rc);
            SetWindowPos(target, nullptr, rc.left + dx, rc.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            moved = 1;
        }
    }
    DefWindowProc(m_hWnd, WM_MOUSEMOVE, flags, MAKELPARAM(LOWORD(point.x), LOWORD(point.y)));
}

void YUIWnd::OnLButtonUp(UINT flags, POINT point) {
    DropCapture();
    buttonDown = 0;
    // An override that needs to know whether the press became a drag must read moved before
    // calling this version.
    moved = 0;
    DefWindowProc(m_hWnd, WM_LBUTTONUP, flags, MAKELPARAM(LOWORD(point.x), LOWORD(point.y)));
}

void YUIWnd::OnLButtonDblClk(UINT flags, POINT point) {
    DefWindowProc(m_hWnd, WM_LBUTTONDBLCLK, flags, MAKELPARAM(LOWORD(point.x), LOWORD(point.y)));
}

BOOL YUIWnd::OnMouseWheel(UINT flags, short delta, POINT point) {
    ForwardWheelToSkinChild(m_hWnd, flags, delta, point);
    return TRUE;
}

void YUIWnd::OnMouseLeave() {}

void YUIWnd::OnSetFocus(HWND previous) {
    YUIFocusEventRecord record;
    record.other = previous;
    RaiseEvent(&record, YUIN_SETFOCUS);
    DefWindowProc(m_hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
}

void YUIWnd::OnKillFocus(HWND next) {
    YUIFocusEventRecord record;
    record.other = next;
    RaiseEvent(&record, YUIN_KILLFOCUS);
    DefWindowProc(m_hWnd, WM_KILLFOCUS, reinterpret_cast<WPARAM>(next), 0);
}

void YUIWnd::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    DefWindowProc(m_hWnd, WM_KEYDOWN, key, MAKELPARAM(static_cast<WORD>(repeat), static_cast<WORD>(flags)));
}

BOOL YUIWnd::IsPointUncovered(POINT point) {
    if (!checkCovering) {
        return TRUE;
    }
    HWND top = m_hWnd;
    // Climbs to the outermost toolkit window, whose place among the top-level windows decides what
    // can lie over this one.
    while (top && (GetWindowLongPtr(top, GWL_STYLE) & WS_CHILD) && IsSkinWnd(GetAncestor(top, GA_PARENT))) {
        top = GetAncestor(top, GA_PARENT);
    }
    POINT screen = point;
    ClientToScreen(m_hWnd, &screen);
    WindowList topLevel{top, {}};
    EnumThreadWindows(0, &CollectOwnedSkinWndProc, reinterpret_cast<LPARAM>(&topLevel));
    // The list is read as front to back: windows met before top lie over it, and reaching top
    // means nothing in front held the point. Hidden and disabled windows do not count as covering.
    for (HWND w : topLevel.found) {
        if (!IsWindowVisible(w) || !IsWindowEnabled(w)) {
            continue;
        }
        if (w == top) {
            return TRUE;
        }
        if (WindowRectHolds(w, screen)) {
            // This is more than a query: a covered window also drops its hover state before the
            // answer is given.
            CancelHover();
            return FALSE;
        }
        // Looks one level further, at popups owned by a window that is itself owned by top.
        for (HWND owned : OwnedSkinWindows(w)) {
            if ((GetWindowLongPtr(owned, GWL_STYLE) & WS_POPUP) && WindowRectHolds(owned, screen)) {
                CancelHover();
                return FALSE;
            }
        }
    }
    return TRUE;
}

void ForwardWheelToSkinChild(HWND window, UINT flags, short delta, POINT screenPoint) {
    WindowList list{window, {}};
    // EnumChildWindows treats a null parent as the desktop and would walk the top-level windows,
    // so a null handle leaves the list empty.
    if (window) {
        EnumChildWindows(window, &CollectSkinChildProc, reinterpret_cast<LPARAM>(&list));
    }
    for (HWND child : list.found) {
        if (IsWindowVisible(child) && IsWindowEnabled(child) && WindowShapeHolds(child, screenPoint)) {
            // The first child that holds the point gets the message and the search ends. A child
            // using the base handler forwards it to its own children, so the wheel travels down
            // one level at a time. The cast keeps the sign: -120 travels as 0xFF88 and is read
            // back as -120.
            SendMessage(child, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<WORD>(flags), static_cast<WORD>(delta)),
                        MAKELPARAM(LOWORD(screenPoint.x), LOWORD(screenPoint.y)));
            return;
        }
    }
}

std::vector<HWND> YUIWnd::SkinChildren() const {
    WindowList list{m_hWnd, {}};
    if (m_hWnd) {
        EnumChildWindows(m_hWnd, &CollectSkinChildProc, reinterpret_cast<LPARAM>(&list));
    }
    return list.found;
}

std::vector<HWND> YUIWnd::OwnedSkinWindows(HWND owner) {
    WindowList list{owner, {}};
    // The result includes the owner itself when it is a toolkit window.
    EnumThreadWindows(0, &CollectOwnedSkinWndProc, reinterpret_cast<LPARAM>(&list));
    return list.found;
}

int YUIWnd::UnionChildRegions(BOOL redraw, int combineMode) {
    return UnionSkinChildRegions(m_hWnd, redraw, combineMode);
}

int UnionSkinChildRegions(HWND window, BOOL redraw, int combineMode) {
    RECT client{};
    GetClientRect(window, &client);
    // An intersection has to start from the full client area, as an empty region would stay empty
    // whatever was combined with it. The other modes start from nothing and build up.
    HRGN result = combineMode == RGN_AND ? CreateRectRgnIndirect(&client) : CreateRectRgn(0, 0, 0, 0);
    WindowList list{window, {}};
    if (window) {
        EnumChildWindows(window, &CollectSkinChildProc, reinterpret_cast<LPARAM>(&list));
    }
    for (HWND child : list.found) {
        // A hidden panel shows nothing, so it leaves no part of the outline (the window's own flag:
        // the outline is made before the top-level window is first shown).
        if (!(GetWindowLongPtr(child, GWL_STYLE) & WS_VISIBLE)) {
            continue;
        }
        RECT rc;
        GetWindowRect(child, &rc);
        POINT origin{rc.left, rc.top};
        ScreenToClient(window, &origin);
        RegionGuard part{CreateRectRgn(0, 0, 0, 0)};
        // A child without a shape of its own counts as its full rectangle.
        if (GetWindowRgn(child, part.region) == ERROR) {
            SetRectRgn(part.region, 0, 0, rc.right - rc.left, rc.bottom - rc.top);
        }
        // The child's region starts at its own corner and is moved to its place in the parent: a
        // shape from 0 to 100 in a child at x 40 becomes 40 to 140.
        OffsetRgn(part.region, origin.x, origin.y);
        CombineRgn(result, result, part.region, combineMode);
    }
    // Windows owns the region once it is set, so the result is not deleted here or held in a
    // RegionGuard as the parts are.
    SetWindowRgn(window, result, redraw);
    return 1;
}

int YUIWnd::CopyWindowRegion(HWND other) {
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (GetWindowRgn(other, region) != ERROR) {
        RECT mine, theirs;
        GetWindowRect(m_hWnd, &mine);
        GetWindowRect(other, &theirs);
        // Shifts the shape so that it keeps its place on the screen: with the other window at x
        // 300 and this one at 100, it moves right by 200.
        OffsetRgn(region, theirs.left - mine.left, theirs.top - mine.top);
    }
    SetWindowRgn(m_hWnd, region, TRUE);
    return 1;
}

void YUIWnd::SaveWindowRegion() {
    if (savedRegion_) {
        DeleteObject(savedRegion_);
    }
    // The copy belongs to this object: a later save replaces it, and the destructor deletes it.
    savedRegion_ = CreateRectRgn(0, 0, 0, 0);
    if (GetWindowRgn(m_hWnd, savedRegion_) == ERROR) {
        SetRectRgn(savedRegion_, 0, 0, 0, 0);
    }
}

int YUIWnd::CombineSavedRegion(HRGN target) {
    // A saved region takes precedence over the window's current one. Either is added to the
    // caller's region, which remains the caller's.
    if (savedRegion_) {
        return CombineRgn(target, target, savedRegion_, RGN_OR) == ERROR ? 0 : 1;
    }
    RegionGuard current{CreateRectRgn(0, 0, 0, 0)};
    if (GetWindowRgn(m_hWnd, current.region) == ERROR) {
        return 1; // no region to add
    }
    return CombineRgn(target, target, current.region, RGN_OR) == ERROR ? 0 : 1;
}

int YUIWnd::RestoreWindowRegion() {
    // A copy is handed over because SetWindowRgn takes ownership; savedRegion_ stays with this
    // object and can be restored again. If combining fails, the copy is still ours to delete.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (savedRegion_ && CombineRgn(region, region, savedRegion_, RGN_OR) == ERROR) {
        DeleteObject(region);
        return 0;
    }
    SetWindowRgn(m_hWnd, region, FALSE);
    return 1;
}

RECT YUIWnd::ClientRect() const {
    // Without a window the rectangle stays all zeros, and ClientHolds then answers false for
    // whatever point it is given.
    RECT rc{};
    if (m_hWnd) {
        GetClientRect(m_hWnd, &rc);
    }
    return rc;
}

bool YUIWnd::ClientHolds(POINT point) const {
    const RECT rc = ClientRect();
    // PtInRect leaves out the right and bottom edges: in a client area 100 wide, x 99 is inside
    // and 100 is not.
    return PtInRect(&rc, point) != 0;
}

bool YUIWnd::HoldsCapture() const {
    // GetCapture returns null when no window has the capture, which would match a null handle
    // without the first test.
    return m_hWnd && GetCapture() == m_hWnd;
}

void YUIWnd::TakeCapture() {
    if (!HoldsCapture()) {
        SetCapture(m_hWnd);
    }
}

void YUIWnd::DropCapture() {
    // Only this window's own capture is released, so another window's drag is left alone.
    if (HoldsCapture()) {
        ReleaseCapture();
    }
}

void YUIWnd::TrackLeave() {
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = m_hWnd;
    // Windows sends WM_MOUSELEAVE once per request, so tracking must be asked for again after each
    // leave.
    TrackMouseEvent(&track);
}

void YUIWnd::ShowHoverCursor() {
    HCURSOR previous = SetCursor(hoverCursor ? hoverCursor : LoadCursor(nullptr, IDC_ARROW));
    // Only the first call of a hover saves the previous cursor. On a repeat, SetCursor returns the
    // hover cursor itself, and saving that would lose the one to put back.
    if (!savedCursor) {
        savedCursor = previous;
    }
}

void YUIWnd::RestoreSavedCursor() {
    if (savedCursor) {
        SetCursor(savedCursor);
        // Cleared so that the next hover saves afresh and a second restore does nothing.
        savedCursor = nullptr;
    }
}
