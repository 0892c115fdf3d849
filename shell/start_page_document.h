// One start page made from its bytes, laid out and drawn by litehtml through our drawing layer. Only
// the page trial (start_page_trial.h) runs it, in a process of its own: it lays the page out at the
// view's width, draws the whole page at its full size and finds its links' areas; the view shows those
// pixels and follows those areas, so the library never runs in the player.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "shell/start_page_bands.h"
#include "shell/start_page_fonts.h"

// The pixels of all the pictures of one page together, and their bytes as fetched: a picture is
// measured by its header, and one past what is left stays blank and is never decoded. Eight photos of
// 1920 x 1080 fit. A picture is decoded only at the size it is drawn (a photo shown small, from its
// coarse scale), so the trial's memory holds the drawn pixels, not the photos'.
inline constexpr std::int64_t kMaxStartPagePicturePixels = 16 << 20;
inline constexpr std::size_t kMaxStartPagePictureBytes = 32u << 20;
// The bytes of one picture's file: past them it is not fetched further.
inline constexpr std::size_t kMaxStartPagePictureFileBytes = 4u << 20;
// The text of a page's own style sheets together, as the library hands it over: past it the page is
// refused before its rules are read.
inline constexpr std::size_t kMaxStartPageSheetBytes = 64 * 1024;
// A picture is decoded at most at the size it is drawn and at most at this many pixels, in the
// proportions it is drawn in: drawn larger, it is stretched from that decode. Nor does its decoding
// read more pixels than these before they are resized (a JPEG is then read at a coarser scale), or
// use more than the decoder's bytes of memory (a progressive JPEG's coefficients): a picture that
// would stays blank. The page keeps its pictures' decodes up to the held pixels, those drawn the
// longest ago let go first. The page's picture bytes (32 MiB), what it holds (24 MiB) and one decode
// at a time (its decoder, what it read and what it makes, 64 MiB at most) stay, with the trial's own
// 50 MB of address space, within the trial's memory whatever the page's pictures are.
inline constexpr std::int64_t kMaxStartPageDrawnPicturePixels = 4 << 20;
inline constexpr long kMaxStartPageDecoderBytes = 32L << 20;
inline constexpr std::int64_t kMaxStartPageHeldPicturePixels = 6 << 20;
// The scroll bars' thickness: a page taller than the view is laid out narrower by this, so that the
// vertical bar covers none of it.
inline constexpr int kStartPageScrollBar = 12;
// Link areas of one page, and the length of a link's address: past them, the page's further links, or a
// link of a longer address, cannot be followed.
inline constexpr std::size_t kMaxStartPageLinkAreas = 4096;
inline constexpr std::size_t kMaxStartPageLinkBytes = 2048;
// Places of one page a link can name (`id`s and `<a name>`s), and the length of a name: past them, the
// page's further names, or a longer name, are not found.
inline constexpr std::size_t kMaxStartPageAnchors = 4096;
inline constexpr std::size_t kMaxStartPageAnchorBytes = 256;

// A picture of a page: ready (fetched and measured by its header, decoded when drawn), refused (past
// the page's budget, never decoded) or missing (not fetched, not found, not a picture).
struct StartPagePicture {
    enum class State : std::uint8_t { Missing, Ready, Refused };
    State state = State::Missing;
    int width = 0; // by its header
    int height = 0;
    bool alpha = false; // by its header: it may have transparent parts, to be blended over the page
    std::string bytes;  // ready: the file as fetched
};

// A link's area on the drawn page and where it leads.
struct StartPageLinkArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    std::string address;

    bool operator==(const StartPageLinkArea&) const = default;
};

// A place of the page a link can name: the element of that `id`, or the `<a>` of that `name`, and the
// page's row its box starts on (an empty one's, where it stands in the flow).
struct StartPageAnchor {
    std::string name;
    int top = 0;

    bool operator==(const StartPageAnchor&) const = default;
};

// Gives the picture at an address, in the order the layout asks for them (each address once a page).
using StartPagePictureSource = std::function<StartPagePicture(const std::string& address)>;

// A 32-bit top-down picture in a memory context of its own: the trial's canvas and a page's pictures.
// The drawing layer alone makes it, so that the trial program needs no window system.
class StartPageBitmap {
public:
    StartPageBitmap() = default;
    ~StartPageBitmap();
    StartPageBitmap(const StartPageBitmap&) = delete;
    StartPageBitmap& operator=(const StartPageBitmap&) = delete;

    // False (and nothing made) for a size the drawing layer cannot make.
    bool Create(int width, int height);
    // Rows of width x 4 bytes, B, G, R, A, as many as the picture's height, into the picture and out.
    void CopyFrom(const std::vector<std::uint8_t>& pixels);
    std::vector<std::uint8_t> Pixels() const;
    // The first `rows` rows, width x 4 bytes each, written to the file `fd` from `offset` on: the
    // kernel copies them into the file's pages, with no fault taken on a page of a mapping.
    bool WriteRowsTo(int fd, std::uint64_t offset, int rows) const;
    HDC Dc() const { return dc_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

class StartPageDocument {
public:
    // The pictures of the page.
    struct PictureUse {
        std::int64_t pixels = 0; // decoded
        int decoded = 0;
        int refused = 0; // past the budget, left undecoded
    };

    // A page for a view of `viewWidth` x `viewHeight`; `measure` is a context for measuring text.
    StartPageDocument(HDC measure, int viewWidth, int viewHeight);
    ~StartPageDocument();
    StartPageDocument(const StartPageDocument&) = delete;
    StartPageDocument& operator=(const StartPageDocument&) = delete;

    // Makes the document of `html` (fetched from `address`), its pictures from `pictures`, and lays it
    // out at the view's width, or narrower by a scroll bar when it is taller than the view. False,
    // with no document kept, when its style sheets pass their bytes.
    bool Open(const std::string& html, const std::string& address, const StartPagePictureSource& pictures);
    // The size of the whole page as drawn: at least the view's (less a bar the page needs), at most the
    // bounds of a page as laid out (start_page_bands.h), where it is cut.
    int PageWidth() const { return pageWidth_; }
    int PageHeight() const { return pageHeight_; }
    bool CutWidth() const { return cutWidth_; }
    bool CutHeight() const { return cutHeight_; }
    // Paints `canvas` (of the page's size) white and draws the whole page on it.
    void Draw(HDC canvas);
    // Paints `canvas` (the page's width, `rows` tall) white and draws on it the page's rows from `top`:
    // what lies outside them is passed over, not drawn.
    void DrawRows(HDC canvas, int top, int rows);
    // The areas of the page's links, in the order of the page (a later one lies over an earlier).
    std::vector<StartPageLinkArea> LinkAreas() const;
    // The places of the page a link can name, in the order of the page.
    std::vector<StartPageAnchor> Anchors() const;
    // The address of the link at a page point, as the library itself finds it; empty when none.
    std::string LinkAt(int x, int y);
    bool HasPage() const;

    const PictureUse& Pictures() const { return pictures_; }
    // The CPU time of decoding the page's pictures, which happens as they are drawn.
    std::uint64_t PictureDecodeUs() const;
    // Starts a piece of work (a page's first screen, a band) that may spend `us` of CPU time decoding
    // pictures: one that would take more stays blank, and is not tried again. No bound until set.
    void AllowPictures(std::uint64_t us);
    const StartPageFonts::Use& Fonts() const;

private:
    class Container;
    int viewWidth_;
    int viewHeight_;
    int pageWidth_ = 0;
    int pageHeight_ = 0;
    bool cutWidth_ = false;
    bool cutHeight_ = false;
    PictureUse pictures_;
    std::unique_ptr<Container> container_;
};

// Which scroll bars a view of `viewWidth` x `viewHeight` shows over a drawn page of `pageWidth` x
// `pageHeight`: a vertical one when the page is taller than the view, a horizontal one when it is wider
// than what the vertical one leaves, and then the vertical one too when the page is taller than what
// the horizontal one leaves. The trial sizes the page by the same rule.
struct StartPageBars {
    bool vertical = false;
    bool horizontal = false;
};
StartPageBars StartPageBarsFor(int viewWidth, int viewHeight, int pageWidth, int pageHeight);

// The address of the last of `areas` that holds a page point; empty when none.
std::string StartPageLinkAt(const std::vector<StartPageLinkArea>& areas, int x, int y);

// The part of an address after its "#", and whether it has one.
struct StartPageFragment {
    bool present = false;
    std::string name;
};
StartPageFragment StartPageFragmentOf(const std::string& address);
// The address without its fragment: two addresses of one page compare equal so.
std::string StartPageWithoutFragment(const std::string& address);
// The page's row a fragment names, as a browser finds it: the first place of that name, else of the
// name with its %-escapes decoded; an empty fragment or "top" (any case) that names none is the page's
// top. -1 when it names no place of the page.
int StartPageAnchorTop(const std::vector<StartPageAnchor>& anchors, const std::string& fragment);
// The row a view of `viewWidth` x `viewHeight` first shows at its top for a page of `bands` fetched
// from `address`: the place its fragment names, as far down as the page lets the view scroll; else 0.
int StartPageFirstTop(const StartPageBands& bands, int viewWidth, int viewHeight,
                      const std::vector<StartPageAnchor>& anchors, const std::string& address);

// Fills a rectangle of `dc` with one colour; an empty one is nothing. A page's boxes may stand and
// reach anywhere an int goes: the rectangle is summed in 64 bits and cut to kStartPageReach each way.
void FillStartPageRect(HDC dc, std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
                       COLORREF colour);
// How far from a canvas's corner, either way, anything of a page is drawn: far past any canvas (a
// page's width and a band's rows are a few thousand pixels), and near enough that the drawing layer's
// own sums of a place and a size stay within an int.
inline constexpr std::int64_t kStartPageReach = std::int64_t{1} << 24;

// The calling thread's CPU time, in microseconds: what the bounds of a page's work are measured in.
std::uint64_t StartPageThreadCpuUs();

// Which bound a picture passes, in the words `KALEVO_DEBUG=1` prints; empty when it passes none. By
// the size its header gives, for a page whose pictures have `usedPixels` so far: the decoder's size
// of a picture, or the pixels left of the page's. By its bytes (as many as have come, or as its
// length announces), for a page whose pictures have `usedBytes`: a picture's file, or the bytes left
// of the page's.
std::string StartPagePicturePixelsPast(std::int64_t width, std::int64_t height, std::int64_t usedPixels);
std::string StartPagePictureBytesPast(std::uint64_t bytes, std::size_t usedBytes);

// The formats a browser shows a picture of, and so the start page: PNG, JPEG, BMP and GIF. A file of
// any other format stays blank, whether the decoder reads it or not. The first
// kStartPagePictureFormatBytes of a file tell whether it is one of them.
bool StartPageShowsPicturesOf(const void* data, std::size_t size);
inline constexpr std::size_t kStartPagePictureFormatBytes = 8; // a PNG's signature, the longest
// What the debug line of such a picture says after its address.
inline constexpr const char* kStartPageUnshownFormat =
    "a picture is no PNG, JPEG, BMP or GIF: it stays blank";

// A picture fetched for a page whose pictures have `usedPixels` and `usedBytes` so far: Ready if its
// header says it fits in what is left of the page's budget; else Refused (with the bound passed
// under `KALEVO_DEBUG=1`), or Missing.
StartPagePicture AcceptStartPagePicture(const std::string& address, std::string bytes,
                                        std::int64_t usedPixels, std::size_t usedBytes);
