// The start page drawn in the render area: an HTML page of the configured host, shown as its page
// trial (start_page_trial.h) laid it out and draws it. The view scrolls over the page, by the wheel,
// by the keys while it has the focus and by its scroll bars, and follows a click by the link areas the
// trial found; it never lays a page out itself. It shows the bands of the page the trial has drawn
// (start_page_bands.h), straight from the memory they were drawn in, and asks for those around what it
// shows as it scrolls, a screen ahead of the way it moves first; while a screen scrolled to is not
// drawn yet, the drawn screen nearest to it shows (or the last one drawn), and the bars stay where
// the hand put them. Links lead only to pages of the same host; a
// link whose address holds "#CMD_QUIT" closes the player, and one to a place of the page shown
// ("#name") scrolls there by the places the trial found. Following a link to another page fetches it
// and has its trial lay it out off the window's thread: the page shown stays until the next one's
// first screen is drawn (at the place its address names, if any), and a posted message tells the
// window. A trial is kept started and waiting for the next page, so that following a link does not
// wait for a program's start.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
    // Opens a page in two steps, neither of which waits on the window's thread unless asked to.
    // Begin has a trial fetch the page (only its first 1 MiB is read) and open it, on its own thread,
    // and returns at once; false (the old page kept) when the address is not on the host. The page
    // shows by itself once its first screen is drawn, by a message posted to the view's window, or is
    // refused then, the old page kept. Finish waits for that (a start, which has done its other work
    // meanwhile, or a test): true when the page begun is shown, false when it was refused or nothing was
    // begun. A page begun and not shown is dropped with its trial by the next Begin or by the view's
    // end. The page's fonts are bounded as start_page_fonts.h says.
    bool Begin(const std::string& address);
    bool Finish();
    // Both at once.
    bool Navigate(const std::string& address);
    // Whether a page begun is still being opened.
    bool IsOpening() const { return opening_.trial != nullptr; }
    // A click at a client point: begins following the link under it, by the areas the trial found. A
    // link to a place of the page shown (its address with a "#name") scrolls there at once, by the
    // places the trial found, and one to a name the page does not have leaves the view where it is.
    void Click(int x, int y);
    // Scrolls the page to a position (its point shown at the view's top left), kept within the page.
    void ScrollTo(int x, int y);
    void ScrollBy(int dx, int dy);
    int ScrollX() const { return scrollX_; }
    int ScrollY() const { return scrollY_; }
    StartPageBars Bars() const;
    const std::string& Address() const { return address_; }
    // The page's size as laid out (the view's, with no page).
    int PageWidth() const { return bands_.width; }
    int PageHeight() const { return bands_.height; }
    // The pixel (B, G, R, A) at a point of the page, while its band is drawn; null otherwise.
    const std::uint8_t* PixelAt(int x, int y) const;
    // Whether the bands the view shows are all drawn, or will never be.
    bool ShownDrawn() const;
    const std::vector<StartPageLinkArea>& Links() const { return links_; }
    const std::vector<StartPageAnchor>& Anchors() const { return anchors_; }
    const PictureUse& Pictures() const { return pictures_; }
    // The most memory the trial of the page shown took up to its first screen, resident.
    std::uint64_t TrialPeakBytes() const { return peakBytes_; }
    // The fonts of the page shown (start_page_fonts.h).
    const StartPageFonts::Use& Fonts() const { return fonts_; }
    // Why the last page refused was refused (empty after a page shown).
    const std::string& Refusal() const { return refusal_; }
    // The window thread's CPU time of the last paint of the view (0 until one happens).
    std::uint64_t LastPaintUs() const { return paintUs_; }
    // The window thread's CPU time of the last click's handling, and of the last page's showing.
    std::uint64_t LastClickUs() const { return clickUs_; }
    std::uint64_t LastShowUs() const { return showUs_; }

private:
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Paint(HDC dc);
    // What of the view the page shows in, without the bars.
    int VisibleWidth() const;
    int VisibleHeight() const;
    bool OnKey(UINT key);
    // Follows a link to a place of the page shown, if it is one: true when it was (found or not).
    bool GoToPlace(const std::string& target);
    // A button press on a scroll bar: a page towards the point, or the start of a drag of its thumb.
    bool PressBar(int x, int y);
    void Drag(int x, int y);
    // A trial waiting for a page of this view, started now unless one is.
    std::unique_ptr<StartPageTrial> TakeTrial();
    // Shows the page begun once its trial has opened it (waiting for that), or drops it.
    bool Show();
    // A trial's news, posted to the window: `id` names the trial.
    void OnTrial(std::uint64_t id);
    // Asks the shown page's trial for the bands around the view's position.
    void WantBands();
    // Lets a trial go without waiting for its end on the window's thread.
    void LetGo(std::unique_ptr<StartPageTrial> trial);
    // Paints the page's part of the view.
    void PaintPage(HDC dc, int visibleWidth, int visibleHeight);
    // The top nearest `y` of a screen `height` tall whose bands are all drawn, or -1.
    int DrawnTopNear(int y, int height) const;
    // Keeps a copy of the screen just painted, all of it drawn: `width` x `height` from `x`, `y`.
    void Hold(int x, int y, int width, int height);

    // A page begun and not yet shown.
    struct Opening {
        std::string address;
        std::unique_ptr<StartPageTrial> trial;
        std::uint64_t id = 0;
        std::uint64_t clicked = 0; // on the clock, when a click began it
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
    std::uint64_t clickUs_ = 0;
    std::uint64_t showUs_ = 0;
    std::uint64_t peakBytes_ = 0;
    std::uint64_t nextId_ = 0;
    Opening opening_;
    std::unique_ptr<StartPageTrial> spare_;
    // The page shown, and the trial that draws it.
    std::unique_ptr<StartPageTrial> shown_;
    std::uint64_t shownId_ = 0;
    StartPageBands bands_;
    bool cutWidth_ = false;
    bool cutHeight_ = false;
    std::vector<std::unique_ptr<StartPageTrial>> lettingGo_;
    PictureUse pictures_;
    StartPageFonts::Use fonts_;
    std::vector<StartPageLinkArea> links_;
    std::vector<StartPageAnchor> anchors_;
    int scrollX_ = 0;
    int scrollY_ = 0;
    // Which way the page last moved, down (1) or up (-1): the bands ahead of it are asked for first.
    int motion_ = 0;
    Dragging dragging_;
    // The last screen painted whole: shown in place of one whose bands are not drawn yet.
    struct Held {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> pixels;
    };
    Held held_;
};
