// The start page drawn in the render area: an HTML page of the configured host laid out by litehtml
// and drawn with the window layer's drawing functions. Links lead only to pages of the same host; a
// link whose address holds "#CMD_QUIT" closes the player.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/image/yimage.h"
#include "platform/base/handles.h"
#include "platform/base/types.h"
#include "shell/start_page_fonts.h"

namespace litehtml {
class element;
}

// The pixels of all the pictures of one page together may not pass the view's own pixels, nor this:
// a picture is measured by its header, and one past what is left stays blank and is never decoded.
inline constexpr std::int64_t kMaxStartPagePicturePixels = 4 << 20;

class CStartPageView {
public:
    // The pictures of the page shown.
    struct PictureUse {
        std::int64_t pixels = 0; // decoded
        int decoded = 0;
        int refused = 0; // past the budget, left undecoded
    };

    // What the layout made of the page shown, counted as it was laid out and first drawn.
    struct LayoutUse {
        std::size_t boxes = 0;      // the document's elements, text and generated parts included
        std::size_t textBoxes = 0;  // of them the words and blanks, the page's own and generated
        std::size_t characters = 0; // of the text the layout measured: words, generated, markers
    };

    // `host` is the start page setting; `closeTarget` receives WM_CLOSE for "#CMD_QUIT".
    CStartPageView(std::string host, HWND closeTarget);
    ~CStartPageView();
    CStartPageView(const CStartPageView&) = delete;
    CStartPageView& operator=(const CStartPageView&) = delete;

    // A child window at `rect` of `parent`, hidden until shown.
    bool Create(HWND parent, const RECT& rect);
    HWND Window() const { return hwnd_; }
    // Fetches, lays out and draws a page; false (the old page kept) when the address is not on the
    // host, the page cannot be fetched, or it is over the limits of start_page_limits.h. Its fonts
    // are bounded as start_page_fonts.h says.
    bool Navigate(const std::string& address);
    // A click at a client point: follows the link under it.
    void Click(int x, int y);
    const std::string& Address() const { return address_; }
    // The page's picture.
    const YImage& Canvas() const { return canvas_; }
    const PictureUse& Pictures() const { return pictures_; }
    const LayoutUse& Layout() const { return layout_; }
    // The fonts of the page shown (start_page_fonts.h).
    const StartPageFonts::Use& Fonts() const;

private:
    class Container;
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Draw();
    // Fills the boxes of layout_ from the laid-out document under `root`.
    void CountBoxes(const std::shared_ptr<litehtml::element>& root);
    // Milliseconds left for the fetches of the page being opened (its images included).
    long FetchTimeLeft() const;

    std::string host_;
    HWND closeTarget_;
    HWND hwnd_ = nullptr;
    std::string address_;
    std::uint64_t fetchDeadline_ = 0;
    PictureUse pictures_;
    LayoutUse layout_;
    YImage canvas_;
    std::unique_ptr<Container> container_;
};
