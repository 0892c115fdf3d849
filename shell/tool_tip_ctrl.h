// The hover tip the panels share for their buttons and sliders. Each registers its window with a
// text; the main window relays the mouse messages of the message loop, and a pointer that rests on a
// registered window shows that window's text in a small box below the pointer for a while. A click,
// or the pointer moving off, takes the box away; it comes back only after the pointer has left the
// window and come back.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/win/window.h"

// Style bits of the tip window: show even while the player is not the active program.
constexpr DWORD TTS_ALWAYSTIP = 0x01;
constexpr DWORD TTS_NOPREFIX = 0x02;

// Which delay SetDelayTime changes.
constexpr DWORD TTDT_RESHOW = 1;
constexpr DWORD TTDT_AUTOPOP = 2;
constexpr DWORD TTDT_INITIAL = 3;

class CToolTipCtrl {
public:
    CToolTipCtrl() = default;
    ~CToolTipCtrl();
    CToolTipCtrl(const CToolTipCtrl&) = delete;
    CToolTipCtrl& operator=(const CToolTipCtrl&) = delete;

    // Makes the hidden tip window (a pop-up with the given style bits). FALSE when it cannot be made.
    BOOL Create(HWND owner, DWORD style);
    HWND Window() const { return hwnd_; }

    // Texts wider than this wrap, and "\n" breaks a line; below 0 every text is one line.
    int SetMaxTipWidth(int width);
    void SetTipBkColor(COLORREF colour);
    void SetTipTextColor(COLORREF colour);
    // While inactive nothing shows.
    void Activate(BOOL active);
    // Milliseconds: how long the pointer rests before the tip shows, how long it stays, and how soon
    // the tip of a neighbour shows while one is up.
    void SetDelayTime(DWORD which, int ms);

    // One tool per window: the whole window. Adding a window twice replaces its text.
    BOOL AddTool(HWND tool, const char* text);
    void UpdateTipText(const char* text, HWND tool);
    void DelTool(HWND tool);
    // The text of a registered window; empty when it has none.
    std::string GetText(HWND tool) const;

    // Every message the loop takes is offered here; only the mouse messages matter.
    void RelayEvent(const MSG* msg);
    // The tool whose tip shows; null when none does.
    HWND ShownTool() const { return shown_; }

private:
    struct Tool {
        HWND window;
        std::string text;
    };

    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    Tool* Find(HWND window);
    void Show(HWND tool);
    void Hide();
    void Layout(const std::string& text, POINT at);
    void Paint();
    UINT TextFormat() const;

    HWND hwnd_ = nullptr;
    std::vector<Tool> tools_;
    int maxWidth_ = -1;
    COLORREF background_ = 0x00E1FFFF;
    COLORREF textColour_ = 0;
    bool active_ = true;
    DWORD style_ = 0;
    int initialMs_ = 500;
    int autoPopMs_ = 5000;
    int reshowMs_ = 100;
    HWND pending_ = nullptr; // waits for the delay
    HWND shown_ = nullptr;
    HWND spent_ = nullptr; // dismissed: shows again once the pointer has left it
    POINT pointer_{};
};
