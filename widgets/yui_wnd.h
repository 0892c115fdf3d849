// The base window of every skinned window: its own window class, the skin marker, double-buffered
// painting from an off-screen picture, hover and highlight passed to a skinned parent, dragging of
// the window or its top-level window, shapes from the children's shapes, the wheel forwarded to the
// child under the pointer, and one event callback.
#pragma once

#include "core/image/yimage.h"
#include "widgets/ui_events.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The registration record of a window class.
struct YUIWndClassInfo {
    YUIWndClassInfo() = default;
    YUIWndClassInfo(UINT style, HINSTANCE instance, HCURSOR cursor, std::string className, DWORD exStyle,
                    HICON icon, HBRUSH brush)
        : style(style), instance(instance), cursor(cursor), className(std::move(className)), exStyle(exStyle),
          icon(icon), brush(brush) {}

    UINT style = 0;
    HINSTANCE instance = nullptr;
    HCURSOR cursor = nullptr;
    std::string className;
    DWORD exStyle = 0;
    HICON icon = nullptr;
    HBRUSH brush = nullptr;
};

// A block a window owns in its user-data field; a pressed button hands its address to its parent.
struct YUIUserData {
    virtual ~YUIUserData() = default;
};

// A skinned window stores the address of this text in its GWL_USERDATA slot; the test is by address.
extern const char kSkinMarker[];
BOOL IsSkinWnd(HWND hwnd);

class YUIWnd {
public:
    YUIWnd();
    virtual ~YUIWnd();
    YUIWnd(const YUIWnd&) = delete;
    YUIWnd& operator=(const YUIWnd&) = delete;

    // The object of a window made by the toolkit; null for other windows.
    static YUIWnd* FromHandle(HWND hwnd);
    HWND GetSafeHwnd() const { return m_hWnd; }

    virtual BOOL CreateWnd(const char* windowName, DWORD style, int left, int top, int right, int bottom,
                           HWND parent, UINT id);
    virtual void EnableWnd(BOOL enable);
    // Draws the face into the target within the area; non-zero when it drew.
    virtual int Render(YImage* target, int left, int top, int right, int bottom);
    // An area of all zeros means the client rectangle.
    virtual void Redraw(int left = 0, int top = 0, int right = 0, int bottom = 0);
    virtual void PaintBuffer(HDC dc, const RECT* area);
    virtual void SetGroupHighlight(int on);
    virtual void OnHover(BOOL hovering);
    virtual void SetHighlight(BOOL on);
    // Data words are pointer-sized: they may carry an address.
    virtual void NotifyParent(std::intptr_t data);
    virtual void OnNotifyFromChild(std::intptr_t data);
    virtual void CancelHover();

    // The create pattern with the window class "YUIBtnWnd".
    BOOL Create(const char* windowName, DWORD style, int left, int top, int right, int bottom, HWND parent,
                UINT id);
    // 0 for a null record; 1 when the class is registered (also when it was already).
    int RegisterWndClass(const YUIWndClassInfo* info);

    void MarkSkinWnd();
    BOOL IsChildWindow() const;
    BOOL HasDisplayBuffer() const { return displayBuffer.HasPicture(); }
    BOOL HasWorkBuffer() const { return workBuffer.HasPicture(); }
    // A BMP file of `size` bytes held in memory becomes the display buffer.
    BOOL LoadSkinBitmap(const BYTE* bmpFile, std::size_t size);
    BOOL CopyToDisplay(YImage* image);
    void SetEventHandler(YUIEventHandler handler) { eventHandler = handler; }
    // The window owns the cursor from then on.
    void SetHoverCursor(HCURSOR cursor);
    // A client point; 0 when a skinned popup or top-level window of the program covers it.
    BOOL IsPointUncovered(POINT point);
    int UnionChildRegions(BOOL redraw, int combineMode);
    int CopyWindowRegion(HWND other);
    void SaveWindowRegion();
    int CombineSavedRegion(HRGN target);
    int RestoreWindowRegion();

    // The skinned direct children, in enumeration order.
    std::vector<HWND> SkinChildren() const;
    // The skinned top-level windows that are `owner` or owned by it, in enumeration order.
    static std::vector<HWND> OwnedSkinWindows(HWND owner);

    HWND m_hWnd = nullptr;
    int dragMode = 0; // bit 1: a press-and-drag moves the top-level window; bit 0: this window
    YImage displayBuffer;
    YImage workBuffer;
    int buttonDown = 0;
    POINT pressPoint{};
    YUIEventHandler eventHandler = nullptr;
    std::unique_ptr<YUIUserData> userData;
    int moved = 0;
    int checkCovering = 1;
    int groupHighlight = 1;
    HCURSOR hoverCursor = nullptr;
    HCURSOR savedCursor = nullptr;

protected:
    // The create pattern of every toolkit class: register `className`, then create.
    BOOL CreateOfClass(const char* className, const char* windowName, DWORD style, int left, int top,
                       int right, int bottom, HWND parent, UINT id);

    virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual int OnCreate(CREATESTRUCT* create);
    virtual void OnPaint();
    virtual void OnLButtonDown(UINT flags, POINT point);
    virtual void OnLButtonUp(UINT flags, POINT point);
    virtual void OnLButtonDblClk(UINT flags, POINT point);
    virtual void OnMouseMove(UINT flags, POINT point);
    // The point is in screen coordinates.
    virtual BOOL OnMouseWheel(UINT flags, short delta, POINT point);
    virtual void OnMouseLeave();
    virtual void OnSetFocus(HWND previous);
    virtual void OnKillFocus(HWND next);
    virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);

    // The callback's answer; 0 without a callback.
    int RaiseEvent(YUIEventRecord* record, YUIEventTag tag);
    // Raises a plain {sender} record.
    int RaiseEvent(YUIEventTag tag);

    RECT ClientRect() const;
    bool ClientHolds(POINT point) const;
    bool HoldsCapture() const;
    void TakeCapture();
    void DropCapture();
    void TrackLeave();
    // Hover cursor in, the cursor that was current kept; and put back.
    void ShowHoverCursor();
    void RestoreSavedCursor();

private:
    static LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    YUIWndClassInfo classInfo_;
    HRGN savedRegion_ = nullptr;
};

// The window's region becomes its skinned direct children's regions (each at the child's place, a
// child without a region by its rectangle) combined with `combineMode`, starting from the client
// rectangle for RGN_AND and from nothing otherwise. For any window, skinned or not: the main window
// takes its shape from its panels this way.
int UnionSkinChildRegions(HWND window, BOOL redraw, int combineMode);

// Hands a wheel turn at `screenPoint` to the first visible, enabled skinned child of `window` whose
// rectangle and shape hold the point. For any window: the main window passes the wheel to its panels this
// way.
void ForwardWheelToSkinChild(HWND window, UINT flags, short delta, POINT screenPoint);

// The client point of a mouse message.
inline POINT PointFromLParam(LPARAM lParam) {
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}
