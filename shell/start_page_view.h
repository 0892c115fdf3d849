// The start page drawn in the render area: an HTML page of the configured host laid out by litehtml
// and drawn with the window layer's drawing functions. Links lead only to pages of the same host; a
// link whose address holds "#CMD_QUIT" closes the player. A page shows as its trial drew it
// (start_page_trial.h); the view lays it out itself, with the same code, from a message it posts itself,
// so after the start that opened the page, or when a click asks for its links first.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/image/yimage.h"
#include "platform/base/handles.h"
#include "platform/base/types.h"
#include "shell/start_page_document.h"
#include "shell/start_page_fonts.h"
#include "shell/start_page_trial.h"

class CStartPageView {
public:
    using PictureUse = StartPageDocument::PictureUse;

    // `host` is the start page setting; `closeTarget` receives WM_CLOSE for "#CMD_QUIT".
    CStartPageView(std::string host, HWND closeTarget);
    ~CStartPageView();
    CStartPageView(const CStartPageView&) = delete;
    CStartPageView& operator=(const CStartPageView&) = delete;

    // A child window at `rect` of `parent`, hidden until shown.
    bool Create(HWND parent, const RECT& rect);
    HWND Window() const { return hwnd_; }
    // Opens a page in two steps, so that a start can do its other work while the page's trial runs.
    // Begin fetches the page and starts its trial (start_page_trial.h); false (the old page kept) when
    // the address is not on the host or the page cannot be fetched (only its first 1 MiB is read).
    // Finish waits for the trial's end and shows the page as it drew it; false (the old page kept) when
    // the trial refuses it or nothing was begun. A page begun and not finished is dropped with its
    // trial by the next Begin or by the view's end. The page's fonts are bounded as
    // start_page_fonts.h says.
    bool Begin(const std::string& address);
    bool Finish();
    // Both at once.
    bool Navigate(const std::string& address);
    // A click at a client point: follows the link under it.
    void Click(int x, int y);
    const std::string& Address() const { return address_; }
    // The page's picture.
    const YImage& Canvas() const { return canvas_; }
    const PictureUse& Pictures() const { return pictures_; }
    // The fonts of the page shown (start_page_fonts.h).
    const StartPageFonts::Use& Fonts() const { return fonts_; }
    // Why the last page refused was refused (empty after a page shown).
    const std::string& Refusal() const { return refusal_; }
    // The window thread's CPU time of the page shown: its layout, and its last draw (0 until they
    // happen).
    struct Work {
        std::uint64_t layoutUs = 0;
        std::uint64_t drawUs = 0;
    };
    const Work& LastWork() const { return work_; }

private:
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Lays out the page shown, once.
    void LayOut();
    void Draw();

    // The page shown until it is laid out here: its bytes and the pictures its trial fetched.
    struct Page {
        std::string html;
        std::string address;
        std::map<std::string, StartPagePicture> pictures;
    };

    // A page begun and not yet finished.
    struct Opening {
        std::string html;
        std::string address;
        std::unique_ptr<StartPageTrial> trial;
    };

    std::string host_;
    HWND closeTarget_;
    HWND hwnd_ = nullptr;
    std::string address_;
    std::string refusal_;
    Work work_;
    Page page_;
    Opening opening_;
    bool laidOut_ = true;
    PictureUse pictures_;
    StartPageFonts::Use fonts_;
    YImage canvas_;
    std::unique_ptr<StartPageDocument> document_;
};
