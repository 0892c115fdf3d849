// The start page drawn in the render area: an HTML page of the configured host laid out by litehtml
// and drawn with the window layer's drawing functions. Links lead only to pages of the same host; a
// link whose address holds "#CMD_QUIT" closes the player.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/image/yimage.h"
#include "platform/base/handles.h"
#include "platform/base/types.h"

class CStartPageView {
public:
    // `host` is the start page setting; `closeTarget` receives WM_CLOSE for "#CMD_QUIT".
    CStartPageView(std::string host, HWND closeTarget);
    ~CStartPageView();
    CStartPageView(const CStartPageView&) = delete;
    CStartPageView& operator=(const CStartPageView&) = delete;

    // A child window at `rect` of `parent`, hidden until shown.
    bool Create(HWND parent, const RECT& rect);
    HWND Window() const { return hwnd_; }
    // Fetches, lays out and draws a page; false (the old page kept) when the address is not on the
    // host or the page cannot be fetched.
    bool Navigate(const std::string& address);
    // A click at a client point: follows the link under it.
    void Click(int x, int y);
    const std::string& Address() const { return address_; }
    // The page's picture.
    const YImage& Canvas() const { return canvas_; }

private:
    class Container;
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Draw();

    std::string host_;
    HWND closeTarget_;
    HWND hwnd_ = nullptr;
    std::string address_;
    YImage canvas_;
    std::unique_ptr<Container> container_;
};
