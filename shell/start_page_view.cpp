/*
 * Shows a page in a child window from bands of pixels that a StartPageTrial draws, and turns
 * mouse, wheel and keys into scrolling and navigation. Begin starts a trial in opening_ while the
 * page shown stays; its news is posted to the window and reaches OnTrial, and Show then either
 * keeps the old page or replaces all that belongs to it. Scrolling goes through ScrollTo, which
 * keeps the position on the page, asks the trial for the bands around it and has the window
 * painted again. Painting takes the bands that are there and covers for those that are not, so it
 * does not wait for the trial. bands_, the scroll position and shown_ describe one page and must
 * change together.
 */
#include "shell/start_page_view.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/debug.h"
#include "platform/gdi/gdi.h"
#include "platform/win/windows.h"
#include "shell/start_page.h"

namespace {

// One page with all its images is fetched within this time.
constexpr long kFetchMs = 5000;
// A trial's news for the view's window: the trial's number in wParam.
constexpr UINT kTrialMessage = WM_APP + 0x59;
// Starts the trial that waits for the next page, once the window has shown the page.
constexpr UINT kSpareMessage = WM_APP + 0x5A;
// Where a page stops (cut at its bounds, or its trial ended before drawing it): grey and white stripes
// across it.
constexpr int kStripe = 8;
constexpr COLORREF kStopColour = 0x00B0B0B0;
// An arrow key's step; the wheel moves two of them a notch, a page key the view less one of them.
constexpr int kLineStep = 40;
constexpr int kWheelLines = 2;
// A COLORREF keeps its bytes as 0x00BBGGRR; white and these greys have three equal bytes, so the
// order does not show in them.
constexpr COLORREF kPageWhite = 0x00FFFFFF;
constexpr COLORREF kTrackColour = 0x00E8E8E8;
constexpr COLORREF kThumbColour = 0x00A0A0A0;

// A bar's thumb along a track of `track` pixels, for `visible` of `page` pixels scrolled by `scroll`.
struct Thumb {
    int start = 0;
    int length = 0;
};
// With a track of 400 and 400 of 1600 pixels visible, the thumb is 100 long, if its least length
// is no more than that; scrolled to the end, at 1200, it starts at 300 and so ends with the track.
Thumb ThumbOf(int track, int visible, int page, int scroll) {
    Thumb thumb;
    // A page that fits gets a thumb as long as its track. Past this point page - visible is above
    // zero.
    if (page <= visible || track <= 0) {
        thumb.length = track;
        return thumb;
    }
    // The product is taken in 64 bits, as track times visible may not fit an int. The lower bound
    // is cut to the track, since std::clamp needs it to be no larger than the upper one.
    thumb.length = std::clamp(static_cast<int>(static_cast<std::int64_t>(track) * visible / page),
                              std::min(track, 2 * kStartPageScrollBar), track);
    thumb.start = static_cast<int>(static_cast<std::int64_t>(track - thumb.length) * scroll /
                                   std::max(1, page - visible));
    return thumb;
}

// Grey and white stripes over a part of the view, fixed to the page's rows so that they scroll with it.
void FillStopped(HDC dc, int x, int y, int width, int height, int pageY) {
    FillStartPageRect(dc, x, y, width, height, 0x00FFFFFF);
    for (int row = 0; row < height;) {
        // At page row 12 the phase is 12, so a white run of 4 rows leads to row 16, where 8 grey
        // ones begin. Only the grey runs are filled, over the white laid down first.
        const int phase = (pageY + row) % (2 * kStripe);
        const int run = std::min(height - row, phase < kStripe ? kStripe - phase : 2 * kStripe - phase);
        if (phase < kStripe) {
            FillStartPageRect(dc, x, y + row, width, run, kStopColour);
        }
        row += run;
    }
}

} // namespace

// closeTarget is the window that gets the page's request to close, and the wheel's messages when
// the pointer is not over the view.
CStartPageView::CStartPageView(std::string host, HWND closeTarget)
    : host_(std::move(host)), closeTarget_(closeTarget) {}

// The window loses its pointer to the view before it is destroyed, so that the messages its
// destruction sends find no view in Proc. It may be gone already, hence IsWindow. Trials in
// lettingGo_ were told to end when LetGo put them there.
CStartPageView::~CStartPageView() {
    if (hwnd_ && IsWindow(hwnd_)) {
        SetWindowLongPtr(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    // Every trial is told to end first, so that they end together.
    for (StartPageTrial* trial : {opening_.trial.get(), spare_.get(), shown_.get()}) {
        if (trial) {
            trial->Drop();
        }
    }
}

bool CStartPageView::Create(HWND parent, const RECT& rect) {
    WNDCLASS wc;
    // The class is registered once for the process: a second view finds it here and goes on to its
    // window.
    if (!GetClassInfo(nullptr, "CMyVw", &wc)) {
        wc.lpfnWndProc = &CStartPageView::Proc;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = "CMyVw";
        if (!RegisterClass(&wc)) {
            return false;
        }
    }
    // At least one pixel each way, as a trial refuses a view of width or height 0.
    width_ = std::max(1, static_cast<int>(rect.right - rect.left));
    height_ = std::max(1, static_cast<int>(rect.bottom - rect.top));
    // Until a page is shown, the bands are those of a page of just the view's size, so that the
    // bars, scrolling and painting have numbers to work with.
    bands_ = StartPageBandsFor(width_, height_, height_);
    // The view goes along as the creation parameter: Proc takes it from WM_NCCREATE and sets hwnd_
    // before this call returns.
    hwnd_ = CreateWindowEx(0, "CMyVw", "StartPage", WS_CHILD, rect.left, rect.top, width_, height_, parent,
                           reinterpret_cast<HMENU>(static_cast<std::intptr_t>(0xE900)), nullptr, this);
    return hwnd_ != nullptr;
}

// Leaves spare_ empty either way. A spare that is not ready for this program and size is destroyed
// and a new trial takes its place; Show sees to the next spare.
std::unique_ptr<StartPageTrial> CStartPageView::TakeTrial() {
    std::unique_ptr<StartPageTrial> trial = std::move(spare_);
    if (!trial || !trial->Ready(StartPageTrialProgram(), width_, height_)) {
        trial = std::make_unique<StartPageTrial>(width_, height_, host_);
    }
    return trial;
}

// A trial let go is told to end and kept in lettingGo_ until it is over. Those that are over are
// cleared out at the next call, so a null trial does just that.
void CStartPageView::LetGo(std::unique_ptr<StartPageTrial> trial) {
    std::erase_if(lettingGo_, [](const std::unique_ptr<StartPageTrial>& t) { return t->Over(); });
    if (trial) {
        trial->Drop();
        lettingGo_.push_back(std::move(trial));
    }
}

// A page still opening is given up first, even when the new address is then refused: after false,
// opening_ is empty and the page shown is untouched.
bool CStartPageView::Begin(const std::string& address) {
    LetGo(std::move(opening_.trial));
    opening_ = {};
    // Posted rather than sent, so the close is handled after this call has returned.
    if (StartPageAsksToQuit(host_, address)) {
        PostMessage(closeTarget_, WM_CLOSE, 0, 0);
    }
    if (!StartPageMayOpen(host_, address)) {
        plat::DebugOut("start page: %s is not on the start page's host\n", address.c_str());
        return false;
    }
    opening_.address = address;
    opening_.trial = TakeTrial();
    // A new number for each navigation: news of an earlier trial may still wait in the message
    // queue, and its number then matches nothing.
    opening_.id = ++nextId_;
    HWND hwnd = hwnd_;
    const std::uint64_t id = opening_.id;
    // The listener holds copies of the window and the number, not the view, so late news can do no
    // more than post a message. It is set before Fetch, so that no news of the fetch is missed.
    // Without a window nothing is posted, and Finish brings the page in.
    opening_.trial->Listen([hwnd, id] {
        if (hwnd) {
            PostMessage(hwnd, kTrialMessage, static_cast<WPARAM>(id), 0);
        }
    });
    // The trial fetches its page on its own thread, and lays it out.
    opening_.trial->Fetch(address, kFetchMs);
    return true;
}

// Goes to Show at once, without asking whether the trial has settled as OnTrial does. True means
// that the new page is shown; a refused address and a refused page both give false.
bool CStartPageView::Navigate(const std::string& address) {
    return Begin(address) && Finish();
}

bool CStartPageView::Finish() {
    return opening_.trial && Show();
}

// A trial keeps its number when its page is shown, so its news first means a page to show and
// later bands to paint. News that comes before the trial has settled is passed over, as is news
// with a number that is neither's.
void CStartPageView::OnTrial(std::uint64_t id) {
    if (opening_.trial && id == opening_.id && opening_.trial->Settled()) {
        Show();
    } else if (shown_ && id == shownId_ && hwnd_) {
        // A band drawn, or the trial's end.
        InvalidateRect(hwnd_, nullptr, FALSE);
    }
}

// Needs a trial in opening_, which both callers check. opening_ is emptied first, so the view is
// free for another navigation whatever comes of this one.
bool CStartPageView::Show() {
    const std::uint64_t start = StartPageThreadCpuUs();
    Opening opening = std::move(opening_);
    opening_ = {};
    StartPageTrialResult trial = opening.trial->Collect();
    // The next page's trial starts once this one is shown (at once without a window).
    if (!spare_ && !(hwnd_ && PostMessage(hwnd_, kSpareMessage, 0, 0))) {
        spare_ = std::make_unique<StartPageTrial>(width_, height_, host_);
    }
    const std::string& address = opening.address;
    // The old page stays with its trial, links, address and scroll position; refusal_ keeps the
    // reason.
    if (!trial.accepted) {
        LetGo(std::move(opening.trial));
        refusal_ = trial.why;
        plat::DebugOut("start page: %s refused: its trial %s\n", address.c_str(), trial.why.c_str());
        showUs_ = StartPageThreadCpuUs() - start;
        return false;
    }
    plat::DebugOut("start page: %s: its trial took %llu ms, %llu MB, a draw of %dx%d %llu ms\n",
                   address.c_str(), static_cast<unsigned long long>(trial.cpuUs / 1000),
                   static_cast<unsigned long long>(trial.peakBytes >> 20), trial.bands.width,
                   trial.bands.height, static_cast<unsigned long long>(trial.drawUs / 1000));
    // From here the old page's state gives way to the new one's, with no return in between that
    // could leave a mix of the two.
    LetGo(std::move(shown_));
    shown_ = std::move(opening.trial);
    shownId_ = opening.id;
    // Set before scrollY_, whose bound is taken from the height in bands_ and, through
    // VisibleHeight, from the bars this page needs.
    bands_ = trial.bands;
    cutWidth_ = trial.cutWidth;
    cutHeight_ = trial.cutHeight;
    refusal_.clear();
    address_ = address;
    fonts_ = trial.fonts;
    pictures_ = trial.pictures;
    peakBytes_ = trial.peakBytes;
    links_ = std::move(trial.links);
    anchors_ = std::move(trial.anchors);
    scrollX_ = 0;
    // At the place the address names: the trial drew the first screen there.
    scrollY_ = std::clamp(trial.top, 0, std::max(0, bands_.height - VisibleHeight()));
    motion_ = 0;
    // The held screen and a drag belong to the page that went. With held_ kept, PaintPage could
    // show the old page's pixels in place of a new band that is not drawn yet; a width of 0 says
    // that nothing is held.
    held_ = {};
    dragging_ = {};
    // Comes after bands_, scrollY_ and motion_, as it chooses the bands by all three.
    WantBands();
    if (hwnd_) {
        InvalidateRect(hwnd_, nullptr, FALSE);
    }
    // Zero unless Click began this navigation.
    if (opening.clicked != 0) {
        plat::DebugOut("start page: %s shown %llu ms after the click\n", address.c_str(),
                       static_cast<unsigned long long>(plat::TickCount64() - opening.clicked));
    }
    showUs_ = StartPageThreadCpuUs() - start;
    return true;
}

// Builds a list in order of need, as the cut to the number of slots takes bands off its end. Show
// and ScrollTo call it after each change of position.
void CStartPageView::WantBands() {
    if (!shown_) {
        return;
    }
    // The screen first, then a screen ahead of the way the page moves (down, unless it last moved up)
    // and half of one behind, as far as the slots go: a fast scroll finds the bands it comes to drawn.
    const int visible = VisibleHeight();
    std::vector<int> bands;
    const int first = bands_.BandOf(scrollY_);
    const int last = bands_.BandOf(scrollY_ + visible - 1);
    for (int band = first; band <= last; ++band) {
        bands.push_back(band);
    }
    const bool up = motion_ < 0;
    // With 600 rows visible from row 1200, a page moving down is wanted to row 2399 below and from
    // row 900 above; one moving up, to row 2099 and from row 600.
    const int below = bands_.BandOf(scrollY_ + visible + (up ? visible / 2 : visible) - 1);
    const int above = bands_.BandOf(scrollY_ - (up ? visible : visible / 2));
    // Both helpers walk outward from the screen, so that the nearest bands come first and a cut
    // leaves out the farthest.
    const auto addBelow = [&] {
        for (int band = last + 1; band <= below; ++band) {
            bands.push_back(band);
        }
    };
    const auto addAbove = [&] {
        for (int band = first - 1; band >= above; --band) {
            bands.push_back(band);
        }
    };
    if (up) {
        addAbove();
        addBelow();
    } else {
        addBelow();
        addAbove();
    }
    // The screen's own bands stay even when they are more than the window holds. The list has at
    // least that many, so the resize only shortens it.
    if (static_cast<int>(bands.size()) > bands_.Window()) {
        bands.resize(static_cast<std::size_t>(std::max(bands_.Window(), last - first + 1)));
    }
    // The second number says how many bands at the front of the list are the screen's.
    shown_->Want(bands, static_cast<std::size_t>(last - first + 1));
}

// Takes the page's coordinates, not the view's. Null means a point off the page or in a band that
// is not there; otherwise it points at four bytes in the band's own memory, its row counted from
// the band's top.
const std::uint8_t* CStartPageView::PixelAt(int x, int y) const {
    if (!shown_ || x < 0 || y < 0 || x >= bands_.width || y >= bands_.height) {
        return nullptr;
    }
    const int band = bands_.BandOf(y);
    const std::uint8_t* rows = shown_->Band(band);
    return rows ? rows + static_cast<std::size_t>(y - bands_.Top(band)) * bands_.RowBytes() +
                      static_cast<std::size_t>(x) * 4
                : nullptr;
}

// True means that there is nothing to wait for, not that every band is there: a trial that no
// longer answers draws no more, and PaintPage marks its missing bands with stripes.
bool CStartPageView::ShownDrawn() const {
    if (!shown_) {
        return true;
    }
    if (!shown_->Answering()) {
        return true;
    }
    const int last = bands_.BandOf(scrollY_ + VisibleHeight() - 1);
    for (int band = bands_.BandOf(scrollY_); band <= last; ++band) {
        if (!shown_->Band(band)) {
            return false;
        }
    }
    return true;
}

// Worked out afresh from the sizes at each call, so the bars follow bands_ without anything to
// keep in step.
StartPageBars CStartPageView::Bars() const {
    return StartPageBarsFor(width_, height_, bands_.width, bands_.height);
}

// At least 1 in a view narrower than a bar, and so for the height below: the last visible row,
// scrollY_ + visible - 1, is then never above the first.
int CStartPageView::VisibleWidth() const {
    return std::max(1, width_ - (Bars().vertical ? kStartPageScrollBar : 0));
}

int CStartPageView::VisibleHeight() const {
    return std::max(1, height_ - (Bars().horizontal ? kStartPageScrollBar : 0));
}

void CStartPageView::ScrollTo(int x, int y) {
    // A page of 1500 rows with 600 visible scrolls from 0 to 900. A page smaller than the view has
    // 0 as its only position.
    const int x2 = std::clamp(x, 0, std::max(0, bands_.width - VisibleWidth()));
    const int y2 = std::clamp(y, 0, std::max(0, bands_.height - VisibleHeight()));
    if (x2 != scrollX_ || y2 != scrollY_) {
        // A move sideways alone keeps the last direction up or down, by which WantBands looks
        // ahead.
        motion_ = y2 > scrollY_ ? 1 : y2 < scrollY_ ? -1 : motion_;
        scrollX_ = x2;
        scrollY_ = y2;
        WantBands();
        if (hwnd_) {
            InvalidateRect(hwnd_, nullptr, FALSE);
        }
    }
}

void CStartPageView::ScrollBy(int dx, int dy) {
    ScrollTo(scrollX_ + dx, scrollY_ + dy);
}

// Comes at the button's release, in the view's coordinates. A release over a bar ends at the first
// test, so a press there follows no link.
void CStartPageView::Click(int x, int y) {
    if (x < 0 || y < 0 || x >= VisibleWidth() || y >= VisibleHeight()) {
        return;
    }
    const std::uint64_t start = StartPageThreadCpuUs();
    const std::string target = StartPageLinkAt(links_, x + scrollX_, y + scrollY_);
    if (!target.empty() && GoToPlace(target)) {
        clickUs_ = StartPageThreadCpuUs() - start;
        return;
    }
    if (!target.empty()) {
        // The navigation goes on after a close request, as the page asked for both. The page shown
        // stays until the next one is ready.
        const std::uint64_t clicked = plat::TickCount64();
        // Begin empties opening_, so the click's time can be put in only after it.
        if (Begin(target)) {
            opening_.clicked = clicked;
        }
    }
    clickUs_ = StartPageThreadCpuUs() - start;
}

// True means that the link is dealt with, even when the page has no place of that name: then
// nothing moves and address_ stays. False leaves the link to Click, which opens it as a page. From
// p#a, a link to p#b scrolls and one to q#b does not.
bool CStartPageView::GoToPlace(const std::string& target) {
    const StartPageFragment fragment = StartPageFragmentOf(target);
    // A link that closes the player is followed as every other is.
    if (!shown_ || !fragment.present || StartPageAsksToQuit(host_, target) ||
        StartPageWithoutFragment(target) != StartPageWithoutFragment(address_)) {
        return false;
    }
    const int top = StartPageAnchorTop(anchors_, fragment.name);
    if (top >= 0) {
        address_ = target;
        ScrollTo(scrollX_, top);
    }
    return true;
}

// True says that the key was a scrolling one, even where the page could move no further; false
// lets Proc pass it on to the default handling.
bool CStartPageView::OnKey(UINT key) {
    // With 600 rows visible a page key moves 560, so one line's step of the old screen stays in
    // sight; a very low view still moves 40.
    const int page = std::max(kLineStep, VisibleHeight() - kLineStep);
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    // A chord is no scrolling key, but Ctrl+Home and Ctrl+End go to the page's ends as in a browser.
    if ((GetKeyState(VK_CONTROL) < 0 && key != VK_HOME && key != VK_END) || GetKeyState(VK_MENU) < 0) {
        return false;
    }
    switch (key) {
    case VK_UP:
        ScrollBy(0, -kLineStep);
        return true;
    case VK_DOWN:
        ScrollBy(0, kLineStep);
        return true;
    case VK_LEFT:
        ScrollBy(-kLineStep, 0);
        return true;
    case VK_RIGHT:
        ScrollBy(kLineStep, 0);
        return true;
    case VK_PRIOR:
        ScrollBy(0, -page);
        return true;
    case VK_NEXT:
        ScrollBy(0, page);
        return true;
    case VK_SPACE:
        ScrollBy(0, shift ? -page : page);
        return true;
    case VK_HOME:
        ScrollTo(scrollX_, 0);
        return true;
    case VK_END:
        // More than the page can scroll by: ScrollTo cuts it back to the last full screen.
        ScrollTo(scrollX_, PageHeight());
        return true;
    default:
        return false;
    }
}

// True for a press on the bars, the corner between them included, where nothing happens. A press
// on the page gives false and does nothing until the release.
bool CStartPageView::PressBar(int x, int y) {
    const StartPageBars bars = Bars();
    const bool onVertical = bars.vertical && x >= VisibleWidth() && y < VisibleHeight();
    const bool onHorizontal = bars.horizontal && y >= VisibleHeight() && x < VisibleWidth();
    if (!onVertical && !onHorizontal) {
        return bars.vertical && bars.horizontal && x >= VisibleWidth() && y >= VisibleHeight();
    }
    const int along = onVertical ? y : x;
    const int visible = onVertical ? VisibleHeight() : VisibleWidth();
    const int scroll = onVertical ? scrollY_ : scrollX_;
    // The track is as long as the visible part of the page, so that length serves as both.
    const Thumb thumb = ThumbOf(visible, visible, onVertical ? bands_.height : bands_.width, scroll);
    // Before the thumb a page back, after it a page on; 0 means on the thumb, which starts a drag.
    const int step = along < thumb.start                   ? -std::max(kLineStep, visible - kLineStep)
                     : along >= thumb.start + thumb.length ? std::max(kLineStep, visible - kLineStep)
                                                           : 0;
    if (step != 0) {
        ScrollBy(onVertical ? 0 : step, onVertical ? step : 0);
        return true;
    }
    // The grip is the distance from the thumb's start to the pointer. Drag takes it off again, so
    // the thumb does not jump to the pointer.
    dragging_ = {onVertical, true, along - thumb.start};
    // With the capture the moves and the release come here even when the pointer has left the
    // window.
    SetCapture(hwnd_);
    return true;
}

// Turns ThumbOf round: with a track of 400, a page of 1600 and a thumb of 100, 300 pixels are
// free, and a thumb drawn to 150 gives 150 * 1200 / 300 = 600. Only the thumb's length is needed,
// hence the scroll of 0.
void CStartPageView::Drag(int x, int y) {
    const bool vertical = dragging_.vertical;
    const int visible = vertical ? VisibleHeight() : VisibleWidth();
    const int page = vertical ? bands_.height : bands_.width;
    const Thumb thumb = ThumbOf(visible, visible, page, 0);
    const int free = visible - thumb.length;
    // The thumb fills its track, as when the page fits: there is nowhere to drag it, and the
    // division below would be by zero.
    if (free <= 0) {
        return;
    }
    const int start = (vertical ? y : x) - dragging_.grip;
    // A pointer past either end of the track gives a position off the page, which ScrollTo brings
    // back.
    const int scroll = static_cast<int>(static_cast<std::int64_t>(start) * (page - visible) / free);
    ScrollTo(vertical ? scrollX_ : scroll, vertical ? scroll : scrollY_);
}

// Finds the top row, nearest to y, of a screen of `height` rows that is drawn whole; -1 if no run
// of bands is long enough. If a run covers rows 512 to 1279 and the screen has 600, its top can
// lie from 512 to 680, so a y of 1000 gives 680.
int CStartPageView::DrawnTopNear(int y, int height) const {
    std::vector<int> drawn = shown_ ? shown_->DrawnBands() : std::vector<int>{};
    // Runs are found by comparing neighbours, which needs the bands in order.
    std::sort(drawn.begin(), drawn.end());
    int best = -1;
    for (std::size_t i = 0; i < drawn.size();) {
        // A run of bands drawn one after another: every screen within it is drawn whole.
        std::size_t j = i;
        while (j + 1 < drawn.size() && drawn[j + 1] == drawn[j] + 1) {
            ++j;
        }
        const int top = bands_.Top(drawn[i]);
        const int end = bands_.Top(drawn[j]) + bands_.Rows(drawn[j]);
        if (end - top >= height) {
            const int near = std::clamp(y, top, end - height);
            if (best < 0 || std::abs(near - y) < std::abs(best - y)) {
                best = near;
            }
        }
        i = j + 1;
    }
    return best;
}

// Chooses what to show: the screen scrolled to, a drawn one near it, or the held one. x and y then
// stand for the choice, while scrollX_ and scrollY_ stay as they are, so the next paint tries the
// wanted screen again.
void CStartPageView::PaintPage(HDC dc, int visibleWidth, int visibleHeight) {
    // A screen scrolled to faster than the trial draws it: the drawn screen nearest to it shows until
    // it is drawn, or else the last screen drawn stays, rather than white. The bars stay where the
    // hand put them, as a browser's do.
    const bool answering = shown_ && shown_->Answering();
    const bool drawn = ShownDrawn();
    int y = scrollY_;
    if (answering && !drawn) {
        const int near =
            DrawnTopNear(scrollY_, std::max(0, std::min(visibleHeight, bands_.height - scrollY_)));
        y = near >= 0 ? near : y;
    }
    // y is still scrollY_ only when no drawn screen was found; the held one is the last resort, if
    // there is one.
    const bool hold = answering && !drawn && y == scrollY_ && held_.width > 0;
    const int x = hold ? held_.x : scrollX_;
    y = hold ? held_.y : y;
    const int shownWidth = hold ? held_.width : std::max(0, std::min(visibleWidth, bands_.width - x));
    const int shownHeight = hold ? held_.height : std::max(0, std::min(visibleHeight, bands_.height - y));
    // Where the page ends before the view does, the strips to its right and below it are white.
    FillStartPageRect(dc, shownWidth, 0, visibleWidth - shownWidth, visibleHeight, kPageWhite);
    FillStartPageRect(dc, 0, shownHeight, shownWidth, visibleHeight - shownHeight, kPageWhite);
    if (shownWidth <= 0 || shownHeight <= 0) {
        return;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    if (hold) {
        info.bmiHeader.biWidth = held_.width;
        // A negative height says that the rows run from the top down, as they lie in memory.
        info.bmiHeader.biHeight = -held_.height;
        SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(held_.width), static_cast<DWORD>(held_.height), 0, 0,
                          0, static_cast<UINT>(held_.height), held_.pixels.data(), &info, DIB_RGB_COLORS);
    }
    info.bmiHeader.biWidth = bands_.width;
    const int last = bands_.BandOf(y + shownHeight - 1);
    bool whole = true;
    // Passed over for a held screen, which is on the view already.
    for (int band = bands_.BandOf(y); band <= last && !hold; ++band) {
        // The part of the band that lies on the screen. For a band from row 256 and a screen from
        // row 300, top is 300: it goes to the view's row 0 and is read from the band's row 44.
        const int top = std::max(bands_.Top(band), y);
        const int bottom = std::min(bands_.Top(band) + bands_.Rows(band), y + shownHeight);
        const std::uint8_t* rows = shown_ ? shown_->Band(band) : nullptr;
        // Asked again for each band, as the trial draws while the view paints: `whole` says what
        // this paint found, not what ShownDrawn saw before it.
        whole = whole && rows;
        if (rows) {
            // Straight from the memory the trial drew it in.
            info.bmiHeader.biHeight = -bands_.Rows(band);
            SetDIBitsToDevice(dc, 0, top - y, static_cast<DWORD>(shownWidth),
                              static_cast<DWORD>(bottom - top), x, top - bands_.Top(band), 0,
                              static_cast<UINT>(bands_.Rows(band)), rows, &info, DIB_RGB_COLORS);
        } else if (shown_ && !answering) {
            // Its trial ended before it drew this: the page stops here.
            FillStopped(dc, 0, top - y, shownWidth, bottom - top, top);
        } else {
            FillStartPageRect(dc, 0, top - y, shownWidth, bottom - top, kPageWhite);
        }
    }
    // A page cut at its bounds shows where.
    if (cutHeight_ && y + shownHeight > bands_.height - 2 * kStripe) {
        const int top = bands_.height - 2 * kStripe;
        FillStopped(dc, 0, top - y, shownWidth, 2 * kStripe, top);
    }
    if (cutWidth_ && x + shownWidth > bands_.width - 2 * kStripe) {
        const int left = bands_.width - 2 * kStripe;
        // The stripes are given the page's row y, so that they scroll with the page like those at
        // its foot.
        FillStopped(dc, left - x, 0, 2 * kStripe, shownHeight, y);
    }
    // Only a screen with all of its bands is worth keeping, and a held one is not copied onto
    // itself.
    if (answering && !hold && whole) {
        Hold(x, y, shownWidth, shownHeight);
    }
}

// Keeps a copy of the screen just painted, since the bands themselves lie in memory the trial
// draws into. PaintPage falls back on it when a scroll outruns the trial.
void CStartPageView::Hold(int x, int y, int width, int height) {
    // The same screen is held already. Show empties held_ for a new page, so an equal place and
    // size mean the same page too.
    if (held_.width == width && held_.height == height && held_.x == x && held_.y == y) {
        return;
    }
    held_.x = x;
    held_.y = y;
    held_.width = width;
    held_.height = height;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    held_.pixels.resize(row * static_cast<std::size_t>(height));
    for (int i = 0; i < height;) {
        const int band = bands_.BandOf(y + i);
        const std::uint8_t* rows = shown_->Band(band);
        // The rows left in the screen or in this band, whichever are fewer.
        const int count = std::min(height - i, bands_.Top(band) + bands_.Rows(band) - (y + i));
        for (int k = 0; k < count; ++k) {
            std::uint8_t* to = held_.pixels.data() + row * static_cast<std::size_t>(i + k);
            if (rows) {
                std::memcpy(to,
                            rows +
                                static_cast<std::size_t>(y + i + k - bands_.Top(band)) * bands_.RowBytes() +
                                static_cast<std::size_t>(x) * 4,
                            row);
            } else {
                // White for a band that is no longer there when it comes to be copied.
                std::memset(to, 0xFF, row);
            }
        }
        // At least one row on, so the loop ends whatever the band's numbers are.
        i += std::max(1, count);
    }
}

// The thumbs follow scrollX_ and scrollY_, even while PaintPage shows another screen in place of
// the one scrolled to.
void CStartPageView::Paint(HDC dc) {
    const std::uint64_t start = StartPageThreadCpuUs();
    const int visibleWidth = VisibleWidth();
    const int visibleHeight = VisibleHeight();
    PaintPage(dc, visibleWidth, visibleHeight);
    const StartPageBars bars = Bars();
    if (bars.vertical) {
        const Thumb thumb = ThumbOf(visibleHeight, visibleHeight, bands_.height, scrollY_);
        FillStartPageRect(dc, visibleWidth, 0, kStartPageScrollBar, height_, kTrackColour);
        FillStartPageRect(dc, visibleWidth + 2, thumb.start + 1, kStartPageScrollBar - 4, thumb.length - 2,
                          kThumbColour);
    }
    if (bars.horizontal) {
        const Thumb thumb = ThumbOf(visibleWidth, visibleWidth, bands_.width, scrollX_);
        // Runs the whole width of the view, so the corner between two bars takes the track's
        // colour.
        FillStartPageRect(dc, 0, visibleHeight, width_, kStartPageScrollBar, kTrackColour);
        FillStartPageRect(dc, thumb.start + 1, visibleHeight + 2, thumb.length - 2, kStartPageScrollBar - 4,
                          kThumbColour);
    }
    paintUs_ = StartPageThreadCpuUs() - start;
}

// Messages that come before WM_NCCREATE has stored the view, or after the destructor has cleared
// it, go to the default handling.
LRESULT CStartPageView::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* view =
            static_cast<CStartPageView*>(reinterpret_cast<const CREATESTRUCT*>(lParam)->lpCreateParams);
        view->hwnd_ = hwnd;
        SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
    }
    auto* view = reinterpret_cast<CStartPageView*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (!view) {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    // The halves are signed: during a drag the pointer may be left of the view, and -5 arrives as
    // 65531.
    const int x = static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam)));
    const int y = static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)));
    switch (message) {
    case kTrialMessage:
        view->OnTrial(static_cast<std::uint64_t>(wParam));
        return 0;
    case kSpareMessage:
        // Asked again here, as a spare may have been made between the posting of the message and
        // its coming.
        if (!view->spare_) {
            view->spare_ = std::make_unique<StartPageTrial>(view->width_, view->height_, view->host_);
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        view->Paint(dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
        // As a browser's view, it takes the keys once clicked.
        SetFocus(hwnd);
        view->PressBar(x, y);
        return 0;
    case WM_MOUSEMOVE:
        if (view->dragging_.active) {
            view->Drag(x, y);
        }
        return 0;
    case WM_LBUTTONUP:
        if (view->dragging_.active) {
            // Cleared before the capture is released, which itself brings WM_CAPTURECHANGED. A
            // release that ends a drag is no click, or it would follow a link beneath the pointer.
            view->dragging_.active = false;
            ReleaseCapture();
            return 0;
        }
        view->Click(x, y);
        return 0;
    // Another window may take the capture in the middle of a drag; without this the page would go
    // on following the pointer.
    case WM_CAPTURECHANGED:
        view->dragging_.active = false;
        return 0;
    case WM_MOUSEWHEEL: {
        // The wheel scrolls the page only while the pointer is over it; elsewhere the main window
        // sends it by the pointer.
        RECT shown{};
        // The wheel's position is in screen coordinates, unlike the other mouse messages', so it
        // is held against the window's place on the screen and not taken from x and y.
        GetWindowRect(hwnd, &shown);
        if (!PtInRect(&shown, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) {
            return view->closeTarget_ ? SendMessage(view->closeTarget_, message, wParam, lParam) : 0;
        }
        const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        // A turn towards the user is negative and moves down the page: -240 is -2 notches, a step
        // of 160 pixels.
        const int step = -notches * kWheelLines * kLineStep;
        if (LOWORD(wParam) & MK_SHIFT) {
            view->ScrollBy(step, 0);
        } else {
            view->ScrollBy(0, step);
        }
        return 0;
    }
    case WM_KEYDOWN:
        // The player's shortcuts have had the key before the view (the main window's loop runs them
        // first): what comes here is a key the player has no use for.
        if (view->OnKey(static_cast<UINT>(wParam))) {
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}
