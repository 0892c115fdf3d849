// The start page drawn in the render area: an HTML page of the configured host, shown as its page trial
// (start_page_trial.h) laid it out and drew it, whole. The view scrolls over those pixels, by the wheel,
// by the keys while it has the focus and by its scroll bars, and follows a click by the link areas the
// trial found; it never lays a page out itself. Links lead only to pages of the same host; a link whose
// address holds "#CMD_QUIT" closes the player. A trial is kept started and waiting for the next page,
// so that following a link does not wait for a program's start.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/image/yimage.h"
#include "platform/base/handles.h"
#include "platform/base/types.h"
#include "shell/start_page_document.h"
#include "shell/start_page_fonts.h"
#include "shell/start_page_trial.h"

class CStartPageView {
public:
    using PictureUse = StartPageDocument::PictureUse;

    // `host` is the start page setting; `closeTarget` (the main window) receives WM_CLOSE for
    // "#CMD_QUIT", and the wheel turned while the pointer is not over the view.
    CStartPageView(std::string host, HWND closeTarget);
    ~CStartPageView();
    CStartPageView(const CStartPageView&) = delete;
    CStartPageView& operator=(const CStartPageView&) = delete;

    // A child window at `rect` of `parent`, hidden until shown.
    bool Create(HWND parent, const RECT& rect);
    HWND Window() const { return hwnd_; }
    // Opens a page in two steps, so that a start can do its other work while the page's trial runs.
    // Begin fetches the page and gives it to a trial; false (the old page kept) when the address is not
    // on the host or the page cannot be fetched (only its first 1 MiB is read). Finish waits for the
    // trial's end and shows the page as it drew it, from its top; false (the old page kept) when the
    // trial refuses it or nothing was begun. A page begun and not finished is dropped with its trial by
    // the next Begin or by the view's end. The page's fonts are bounded as start_page_fonts.h says.
    bool Begin(const std::string& address);
    bool Finish();
    // Both at once.
    bool Navigate(const std::string& address);
    // A click at a client point: follows the link under it, by the areas the trial found.
    void Click(int x, int y);
    // Scrolls the page to a position (its point shown at the view's top left), kept within the page.
    void ScrollTo(int x, int y);
    void ScrollBy(int dx, int dy);
    int ScrollX() const { return scrollX_; }
    int ScrollY() const { return scrollY_; }
    StartPageBars Bars() const;
    const std::string& Address() const { return address_; }
    // The whole page as drawn.
    const YImage& Canvas() const { return *canvas_; }
    const std::vector<StartPageLinkArea>& Links() const { return links_; }
    const PictureUse& Pictures() const { return pictures_; }
    // The fonts of the page shown (start_page_fonts.h).
    const StartPageFonts::Use& Fonts() const { return fonts_; }
    // Why the last page refused was refused (empty after a page shown).
    const std::string& Refusal() const { return refusal_; }
    // The window thread's CPU time of the last paint of the view (0 until one happens).
    std::uint64_t LastPaintUs() const { return paintUs_; }

private:
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Paint(HDC dc);
    // What of the view the page shows in, without the bars.
    int VisibleWidth() const;
    int VisibleHeight() const;
    bool OnKey(UINT key);
    // A button press on a scroll bar: a page towards the point, or the start of a drag of its thumb.
    bool PressBar(int x, int y);
    void Drag(int x, int y);
    // A trial waiting for a page of this view, started now unless one is.
    std::unique_ptr<StartPageTrial> TakeTrial();

    // A page begun and not yet finished.
    struct Opening {
        std::string address;
        std::unique_ptr<StartPageTrial> trial;
    };
    // A drag of a scroll bar's thumb: which bar, and where on the thumb it was taken.
    struct Dragging {
        bool vertical = false;
        bool active = false;
        int grip = 0;
    };

    std::string host_;
    HWND closeTarget_;
    HWND hwnd_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::string address_;
    std::string refusal_;
    std::uint64_t paintUs_ = 0;
    Opening opening_;
    std::unique_ptr<StartPageTrial> spare_;
    PictureUse pictures_;
    StartPageFonts::Use fonts_;
    std::unique_ptr<YImage> canvas_;
    std::vector<StartPageLinkArea> links_;
    int scrollX_ = 0;
    int scrollY_ = 0;
    Dragging dragging_;
};
