// Push buttons: a normal, a hover and a disabled look, several frames per look (one button can show
// several symbols), a hover cursor, and events on press and release. YUIBtnWnd cuts its faces from a
// skin sheet; YUIBtnWnd2 holds ready pictures that a derived class fills in.
#pragma once

#include "widgets/yui_wnd.h"

#include <memory>
#include <vector>

// What the two buttons share: states, frames, hover, press and release.
class YUIButtonBase : public YUIWnd {
public:
    // Shows a state (0 normal, 1 hover, 2 disabled) and optionally a frame (-1 keeps the frame); 0
    // when not forced and nothing changes, or when nothing could be shown.
    virtual int SetState(int newState, int newFrame, BOOL force) = 0;
    virtual int SetFrame(int newFrame, int newState, BOOL force) = 0;
    // The next normal frame, wrapping to 0 after the last.
    void NextFrame();

    void EnableWnd(BOOL enable) override;
    void SetHighlight(BOOL on) override;
    void CancelHover() override;

    int state = -1;
    int frame = 0;
    int hoverAllowed = 1;
    int hoverAllowedWhenEnabled = 1;
    int clickable = 1;
    int cycleOnClick = 0;
    int externalHighlight = 0;

protected:
    explicit YUIButtonBase(YUIEventTag releaseTag) : releaseTag_(releaseTag) {}
    virtual int NormalFrameCount() const = 0;

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnMouseLeave() override;

    bool IsCurrent(int newState, int newFrame) const { return newState == state && newFrame == frame; }

private:
    YUIEventTag releaseTag_;
};

class YUIBtnWnd : public YUIButtonBase {
public:
    YUIBtnWnd() : YUIButtonBase(YUIN_BTN_UP) {}

    BOOL Create(const char* windowName, DWORD style, int left, int top, int right, int bottom, HWND parent,
                UINT id);
    // Index -1: states 0 and 1 append a frame; another index replaces that frame (0 when it does not
    // exist). State 2 sets the disabled rectangle. 0 for any other state.
    int AddStateRect(int newState, int left, int top, int right, int bottom, int index);
    int SetState(int newState, int newFrame, BOOL force) override;
    int SetFrame(int newFrame, int newState, BOOL force) override;

    std::vector<RECT> normalFrames;
    std::vector<RECT> hoverFrames;
    RECT disabledRect{};
    YImage* sheet = nullptr; // not owned; set before the first state change

protected:
    int NormalFrameCount() const override { return static_cast<int>(normalFrames.size()); }

private:
    // The rectangle of a state's frame; null for a frame the list does not hold.
    const RECT* FrameRect(int whichState, int whichFrame) const;
    // Cuts the rectangle from the sheet into the display; false when there is nothing to show.
    bool ShowRect(const RECT* rect);
};

class YUIBtnWnd2 : public YUIButtonBase {
public:
    YUIBtnWnd2() : YUIButtonBase(YUIN_BTN2_UP) {}

    int SetState(int newState, int newFrame, BOOL force) override;
    int SetFrame(int newFrame, int newState, BOOL force) override;

    std::vector<std::unique_ptr<YImage>> normalImages;
    std::vector<std::unique_ptr<YImage>> hoverImages;
    std::unique_ptr<YImage> disabledImage;

protected:
    int NormalFrameCount() const override { return static_cast<int>(normalImages.size()); }

private:
    bool Show(YImage* image);
};
