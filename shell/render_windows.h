// The plain windows the display outputs present into: the preview view inside the player bar, the
// full-screen window and the second-display window. They draw nothing themselves; every message goes
// to the main window's shortcuts first, and a full-screen output hides the pointer.
#pragma once

#include "platform/win/window.h"
#include "widgets/tooltip_wnd.h"

class CRenderWindowBase {
public:
    virtual ~CRenderWindowBase();
    CRenderWindowBase(const CRenderWindowBase&) = delete;
    CRenderWindowBase& operator=(const CRenderWindowBase&) = delete;

    // 1 when the window exists.
    int Create(const char* name, DWORD style, const RECT& rect, HWND parent, int id);
    HWND Window() const { return hwnd_; }

protected:
    explicit CRenderWindowBase(const char* className) : className_(className) {}
    virtual LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    // The cursor hiding shared by the full-screen and the second-display windows.
    void HideOnMove();
    void ShowOnLeave();

    HWND hwnd_ = nullptr;
    int hideOnMove_ = 1;

private:
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    const char* className_;
};

class CRenderFullScreen : public CRenderWindowBase {
public:
    CRenderFullScreen() : CRenderWindowBase("CRenderFullScreen") {}
    // While not 1 the window ignores mouse moves (the display outputs set it per mode).
    int TrackingEnabled = 1;

protected:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CRenderSurfaceSecond : public CRenderWindowBase {
public:
    CRenderSurfaceSecond() : CRenderWindowBase("CRenderSurfaceSecond") {}

protected:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CRenderSurface : public CRenderWindowBase {
public:
    CRenderSurface() : CRenderWindowBase("CRenderSurface") {}

    // The hit boxes of the two handles are the overlay's MaxHandleRect and MinHandleRect.
    int Hovered = -1;
    int TipHandle = -1;
    int TipShown = 0;
    int DraggingMax = 0;
    int DraggingMin = 0;
    // The tip of the hovered handle, owned by the view.
    YUIToolTipWnd Tip;

    void ShowFrequencyTip(int show);
    float GetMaxFrequency() const;
    float GetMinFrequency() const;
    // The frequency at a view height: 22050 Hz at the top, 40 Hz at the bottom, logarithmic between.
    static float FrequencyAt(float y, float viewHeight);

protected:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int OnCreate();
    void OnMouseMove(int x, int y);
    float ViewHeight() const;
};

// The windows the display outputs use; null before the main window made them and after its close.
extern CRenderSurface* RenderSurfaceWindow;
extern CRenderFullScreen* RenderFullScreenWindow;
extern CRenderSurfaceSecond* RenderSurfaceSecondWindow;
