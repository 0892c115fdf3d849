#include "shell/start_page_document.h"

#include <time.h>

#include <litehtml.h>
#include <litehtml/url.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>

#include "platform/base/debug.h"
#include "platform/base/descriptor.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/image_decode.h"
#include "platform/gdi/surface.h"

namespace {

// The family of text that names none, and of names past a page's bound (start_page_fonts.h).
constexpr const char* kDefaultFamily = "DejaVu Sans";

// The few rules every page starts from: blocks, headings, lists, links and hidden parts.
constexpr const char* kMasterCss = R"(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset, h1, h2, h3, h4, h5, h6,
noframes, ol, p, ul, center, dir, hr, menu, pre, header, footer, section, article, nav { display: block; }
li { display: list-item; }
head, script, style, title, link, meta { display: none; }
table { display: table; } tr { display: table-row; } td, th { display: table-cell; }
thead { display: table-header-group; } tbody { display: table-row-group; } tfoot { display: table-footer-group; }
body { margin: 8px; }
h1 { font-size: 2em; margin: .67em 0; font-weight: bold; }
h2 { font-size: 1.5em; margin: .75em 0; font-weight: bold; }
h3 { font-size: 1.17em; margin: .83em 0; font-weight: bold; }
p, ul, ol { margin: 1em 0; }
ul, ol { padding-left: 40px; }
ul { list-style-type: disc; } ol { list-style-type: decimal; }
b, strong, th { font-weight: bold; }
i, em { font-style: italic; }
a { color: #0000ee; text-decoration: underline; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
img { display: inline-block; }
br { display: block; }
)";

COLORREF Colour(const litehtml::web_color& c) {
    return RGB(c.red, c.green, c.blue);
}

// A style element whose sheet reaches the library behind two blanks. The library's comment removal
// never ends when an unclosed comment starts at the second character of a sheet, so a page could
// freeze the player with "<style></*"; blanks in front of a sheet change nothing else in it. The
// sheets' text is counted here, as the library hands it over, against the page's bytes of sheets: one
// past them is not read, and the page is refused.
class PaddedStyle : public litehtml::element {
public:
    PaddedStyle(const std::shared_ptr<litehtml::document>& doc, std::size_t& sheetBytes)
        : litehtml::element(doc), sheetBytes_(sheetBytes) {}
    bool appendChild(const litehtml::element::ptr& child) override {
        children_.push_back(child);
        return true;
    }
    const litehtml::tchar_t* get_tagName() const override { return "style"; }
    void parse_attributes() override {
        std::string text = "  ";
        for (const litehtml::element::ptr& child : children_) {
            child->get_text(text);
        }
        sheetBytes_ += text.size() - 2;
        if (sheetBytes_ <= kMaxStartPageSheetBytes) {
            get_document()->add_stylesheet(text.c_str(), nullptr, get_attr("media"));
        }
    }

private:
    litehtml::elements_vector children_;
    std::size_t& sheetBytes_;
};

} // namespace

namespace {

std::int64_t Reach(std::int64_t v) {
    return std::clamp(v, -kStartPageReach, kStartPageReach);
}

// A box's edges, summed without overflow: the layout gives any int for a place and for a size.
struct Edges {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;
};
Edges EdgesOf(const litehtml::position& p) {
    return {p.x, p.y, std::int64_t{p.x} + p.width, std::int64_t{p.y} + p.height};
}

// A place on the page as an int, for places past what a page holds.
int PagePlace(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, -(std::int64_t{1} << 30), std::int64_t{1} << 30));
}

// The reason in the words KALEVO_DEBUG=1 prints, with the bound passed: `allowanceUs` is what the
// piece of work could spend on pictures.
std::string DecodeRefusalText(plat::DecodeFailure why, std::uint64_t allowanceUs) {
    switch (why) {
    case plat::DecodeFailure::PastReadPixels:
    case plat::DecodeFailure::InterlacedTooLarge:
        return "past the " + std::to_string(kMaxStartPageDrawnPicturePixels >> 20) +
               " Mi pixels a decode may read of it";
    case plat::DecodeFailure::DecoderMemory:
        return "past the decoder's " + std::to_string(kMaxStartPageDecoderBytes >> 20) + " MiB of memory";
    case plat::DecodeFailure::TooManyScans:
        return "past the decoder's " + std::to_string(plat::kMaxJpegScans) + " scans";
    case plat::DecodeFailure::Stopped:
        return "past the " + std::to_string(allowanceUs / 1000) +
               " ms of processor time its part of the page may spend decoding pictures";
    case plat::DecodeFailure::Damaged:
    case plat::DecodeFailure::PastLimits: // its size was checked when it came: its header lied
    case plat::DecodeFailure::None:
        break;
    }
    return "damaged";
}

} // namespace

void FillStartPageRect(HDC dc, std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
                       COLORREF colour) {
    const std::int64_t left = Reach(x), top = Reach(y);
    const std::int64_t right = Reach(x + width), bottom = Reach(y + height);
    if (right <= left || bottom <= top) {
        return;
    }
    const RECT r{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right),
                 static_cast<LONG>(bottom)};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

class StartPageDocument::Container : public litehtml::document_container {
public:
    Container(HDC measure, int width, int height, StartPageDocument::PictureUse& pictures)
        : measure_(measure), width_(width), height_(height), pictures_(pictures), fonts_(kDefaultFamily, 1) {
        context_.load_master_stylesheet(kMasterCss);
    }
    virtual ~Container() {
        document_.reset();
        for (auto& [id, font] : made_) {
            DeleteObject(font.font);
        }
    }

    litehtml::context& Context() { return context_; }
    litehtml::document::ptr document_;
    std::string base_;

    litehtml::uint_ptr create_font(const char* faceName, int size, int weight, litehtml::font_style italic,
                                   unsigned int decoration, litehtml::font_metrics* fm) override {
        const StartPageFont font = fonts_.Choose(
            {faceName ? faceName : kDefaultFamily, size, weight, italic == litehtml::fontStyleItalic});
        // The decorations are drawn here (draw_text), the same way for every face.
        HFONT hfont = CreateFont(-font.size, 0, 0, 0, font.weight, font.italic ? 1 : 0, 0, 0, DEFAULT_CHARSET,
                                 0, 0, ANTIALIASED_QUALITY, 0, font.family.c_str());
        HDC dc = measure_;
        HGDIOBJ old = SelectObject(dc, hfont);
        TEXTMETRIC tm;
        GetTextMetrics(dc, &tm);
        SIZE x{};
        GetTextExtentPoint32(dc, "x", 1, &x);
        SelectObject(dc, old);
        if (fm) {
            fm->ascent = tm.tmAscent;
            fm->descent = tm.tmDescent;
            fm->height = tm.tmHeight;
            fm->x_height = x.cy / 2;
            fm->draw_spaces = decoration != 0;
        }
        const litehtml::uint_ptr id = ++nextFont_;
        made_[id] = {hfont, decoration, static_cast<int>(tm.tmAscent), static_cast<int>(tm.tmDescent),
                     font.size};
        return id;
    }
    void delete_font(litehtml::uint_ptr id) override {
        if (const auto it = made_.find(id); it != made_.end()) {
            DeleteObject(it->second.font);
            made_.erase(it);
        }
    }
    int text_width(const char* text, litehtml::uint_ptr id) override {
        HDC dc = measure_;
        HGDIOBJ old = SelectObject(dc, Font(id));
        SIZE size{};
        GetTextExtentPoint32(dc, text, -1, &size);
        SelectObject(dc, old);
        return size.cx;
    }
    void draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr id, litehtml::web_color color,
                   const litehtml::position& pos) override {
        HDC dc = reinterpret_cast<HDC>(hdc);
        // A word's ink lies within a font's height below its place, and a font is no taller than the
        // view: a word placed past the reach is off the canvas, unless wider than the reach itself.
        if (Reach(pos.x) != pos.x || Reach(pos.y) != pos.y) {
            return;
        }
        HGDIOBJ old = SelectObject(dc, Font(id));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, Colour(color));
        TextOut(dc, pos.x, pos.y, text, -1);
        const auto it = made_.find(id);
        if (it != made_.end() && it->second.decoration != 0) {
            SIZE size{};
            GetTextExtentPoint32(dc, text, -1, &size);
            Decorate(dc, it->second, pos.x, pos.y, size.cx, Colour(color));
        }
        SelectObject(dc, old);
    }
    int pt_to_px(int pt) const override { return pt * 96 / 72; }
    int get_default_font_size() const override { return 14; }
    const char* get_default_font_name() const override { return kDefaultFamily; }
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override {
        const std::int64_t height = marker.pos.height;
        const std::int64_t side = std::max<std::int64_t>(2, height / 2);
        FillStartPageRect(reinterpret_cast<HDC>(hdc), marker.pos.x, marker.pos.y + (height - side) / 2, side,
                          side, Colour(marker.color));
    }
    void load_image(const char* src, const char* baseurl, bool) override {
        const std::string address = Resolve(src, baseurl);
        if (images_.count(address) != 0) {
            return;
        }
        Picture picture;
        picture.address = address;
        picture.source = source_ ? source_(address) : StartPagePicture{};
        if (picture.source.state == StartPagePicture::State::Refused) {
            ++pictures_.refused;
        }
        images_[address] = std::move(picture);
    }
    // A new page brings its own pictures, fonts and sheets.
    void NewPage(const StartPagePictureSource& source) {
        images_.clear();
        heldPixels_ = 0;
        source_ = source;
        pictures_ = {};
        sheetBytes_ = 0;
        decodeUs_ = 0;
        fonts_.NewPage(height_);
    }
    const StartPageFonts::Use& FontUse() const { return fonts_.Used(); }
    void get_image_size(const char* src, const char* baseurl, litehtml::size& sz) override {
        const auto it = images_.find(Resolve(src, baseurl));
        const bool ready = it != images_.end() && it->second.source.state == StartPagePicture::State::Ready;
        sz.width = ready ? it->second.source.width : 0;
        sz.height = ready ? it->second.source.height : 0;
    }
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override {
        HDC dc = reinterpret_cast<HDC>(hdc);
        if (bg.color.alpha > 0) {
            FillStartPageRect(dc, bg.clip_box.x, bg.clip_box.y, bg.clip_box.width, bg.clip_box.height,
                              Colour(bg.color));
        }
        if (!bg.image.empty()) {
            const auto it = images_.find(Resolve(bg.image.c_str(), bg.baseurl.c_str()));
            const int width = bg.image_size.width;
            const int height = bg.image_size.height;
            if (it != images_.end() && width > 0 && height > 0) {
                if (const Decode* drawn = Drawn(it->second, width, height)) {
                    DrawPicture(dc, *drawn,
                                {bg.position_x, bg.position_y, std::int64_t{bg.position_x} + width,
                                 std::int64_t{bg.position_y} + height});
                }
            }
        }
    }
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& b, const litehtml::position& p,
                      bool) override {
        HDC dc = reinterpret_cast<HDC>(hdc);
        const Edges e = EdgesOf(p);
        const std::int64_t width = e.right - e.left, height = e.bottom - e.top;
        FillStartPageRect(dc, e.left, e.top, width, b.top.width, Colour(b.top.color));
        FillStartPageRect(dc, e.left, e.bottom - b.bottom.width, width, b.bottom.width,
                          Colour(b.bottom.color));
        FillStartPageRect(dc, e.left, e.top, b.left.width, height, Colour(b.left.color));
        FillStartPageRect(dc, e.right - b.right.width, e.top, b.right.width, height, Colour(b.right.color));
    }
    void set_caption(const char*) override {}
    void set_base_url(const char* base) override { base_ = base ? base : ""; }
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    void on_anchor_click(const char* url, const litehtml::element::ptr&) override {
        clicked_ = ResolveLink(url);
    }
    // Where a link's address leads, as a click on it goes. One that is only a fragment names a place
    // of this page, an empty one included, which the library's resolving would drop.
    std::string ResolveLink(const char* href) const {
        return href[0] == '#' ? base_.substr(0, base_.find('#')) + href : Resolve(href, base_.c_str());
    }
    void set_cursor(const char*) override {}
    void transform_text(litehtml::tstring&, litehtml::text_transform) override {}
    // Style sheets of other pages are not fetched: the page's own rules apply.
    void import_css(litehtml::tstring&, const litehtml::tstring&, litehtml::tstring&) override {}
    void set_clip(const litehtml::position&, const litehtml::border_radiuses&, bool, bool) override {}
    void del_clip() override {}
    void get_client_rect(litehtml::position& client) const override {
        client = litehtml::position(0, 0, width_, height_);
    }
    std::shared_ptr<litehtml::element>
    create_element(const char* tag, const litehtml::string_map&,
                   const std::shared_ptr<litehtml::document>& doc) override {
        return std::strcmp(tag, "style") == 0 ? std::make_shared<PaddedStyle>(doc, sheetBytes_) : nullptr;
    }
    void get_media_features(litehtml::media_features& media) const override {
        media.type = litehtml::media_type_screen;
        media.width = media.device_width = width_;
        media.height = media.device_height = height_;
        media.color = 8;
        media.resolution = 96;
    }
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
        language = "en";
        culture.clear();
    }

    // The link the last click landed on (empty when none).
    std::string clicked_;
    // The size of the canvas being drawn on: what of a picture lies on it.
    int canvasWidth_ = 0;
    int canvasHeight_ = 0;
    // The CPU time the page's pictures took to decode, in all and in the current piece of work, and
    // what one piece may spend on them.
    std::uint64_t decodeUs_ = 0;
    std::uint64_t pieceDecodeUs_ = 0;
    std::uint64_t pictureAllowanceUs_ = ~std::uint64_t{0};
    // The bytes of the page's style sheets so far.
    std::size_t sheetBytes_ = 0;

private:
    struct MadeFont {
        HFONT font = nullptr;
        unsigned int decoration = 0;
        int ascent = 0;
        int descent = 0;
        int size = 0;
    };
    HFONT Font(litehtml::uint_ptr id) const {
        const auto it = made_.find(id);
        return it == made_.end() ? nullptr : it->second.font;
    }
    // A decode of a picture, as drawn lately.
    struct Decode {
        std::unique_ptr<StartPageBitmap> bitmap; // null: it could not be decoded at that size
        std::uint64_t used = 0;
        // Copied onto the page as it is; else its colours are premultiplied, and blended over the page.
        bool opaque = true;
    };
    // A picture as fetched, and as decoded for each size it is drawn at.
    struct Picture {
        std::string address;
        StartPagePicture source;
        bool decoded = false;
        bool givenUp = false; // past a bound of its decoding, or damaged: it stays blank
        std::map<std::pair<int, int>, Decode> drawn;
    };
    // The size a picture drawn at `width` x `height` is decoded at: no larger than the picture, and
    // within a drawn picture's pixels, in the proportions it is drawn in. Drawing stretches it.
    static std::pair<int, int> DecodeSize(const StartPagePicture& source, int width, int height) {
        std::int64_t w = std::min(width, source.width);
        std::int64_t h = std::min(height, source.height);
        if (w * h > kMaxStartPageDrawnPicturePixels) {
            const double shrink =
                std::sqrt(static_cast<double>(kMaxStartPageDrawnPicturePixels) / static_cast<double>(w * h));
            w = std::max<std::int64_t>(1, static_cast<std::int64_t>(static_cast<double>(w) * shrink));
            h = std::max<std::int64_t>(1, static_cast<std::int64_t>(static_cast<double>(h) * shrink));
        }
        return {static_cast<int>(w), static_cast<int>(h)};
    }
    // Lets go of the decodes drawn the longest ago until `pixels` more fit in what the page holds.
    void MakeRoom(std::int64_t pixels) {
        while (heldPixels_ + pixels > kMaxStartPageHeldPicturePixels) {
            Decode* oldest = nullptr;
            for (auto& [address, picture] : images_) {
                for (auto& [size, decode] : picture.drawn) {
                    if (decode.bitmap && (!oldest || decode.used < oldest->used)) {
                        oldest = &decode;
                    }
                }
            }
            if (!oldest) {
                return;
            }
            heldPixels_ -= static_cast<std::int64_t>(oldest->bitmap->Width()) * oldest->bitmap->Height();
            oldest->bitmap.reset();
            oldest->used = 0;
        }
    }
    // The picture to draw at `width` x `height`: a PNG's rows summed straight into its decoded size as
    // they are read, a JPEG decoded from the coarsest scale that still has as many pixels and averaged
    // down to it. A picture drawn larger than its decode (DecodeSize) is stretched from it, and a JPEG
    // whose reading at that scale would hold too much is read coarser. The page holds a bounded number
    // of decoded pixels: those drawn the longest ago are let go, and decoded again if drawn again. Null
    // when it cannot be decoded, or not within what its piece of work may spend on pictures.
    const Decode* Drawn(Picture& picture, int width, int height) {
        const StartPagePicture& source = picture.source;
        if (source.state != StartPagePicture::State::Ready) {
            return nullptr;
        }
        const std::pair<int, int> size = DecodeSize(source, width, height);
        Decode& held = picture.drawn[size];
        if (held.bitmap || held.used != 0 || picture.givenUp) {
            held.used = ++uses_;
            return held.bitmap ? &held : nullptr;
        }
        held.used = ++uses_;
        const std::uint64_t start = StartPageThreadCpuUs();
        const struct Count {
            std::uint64_t start;
            std::uint64_t& total;
            std::uint64_t& piece;
            ~Count() {
                const std::uint64_t spent = StartPageThreadCpuUs() - start;
                total += spent;
                piece += spent;
            }
        } count{start, decodeUs_, pieceDecodeUs_};
        // Past what this piece of work may spend on pictures, a picture is given up: it stays blank.
        const std::uint64_t allowed =
            pieceDecodeUs_ < pictureAllowanceUs_ ? pictureAllowanceUs_ - pieceDecodeUs_ : 0;
        const auto keepGoing = [start, allowed] { return StartPageThreadCpuUs() - start < allowed; };
        plat::DecodeLimits limits;
        limits.maxPixels = static_cast<std::int64_t>(source.width) * source.height;
        limits.maxReadPixels = kMaxStartPageDrawnPicturePixels;
        limits.maxDecoderBytes = kMaxStartPageDecoderBytes;
        MakeRoom(static_cast<std::int64_t>(size.first) * size.second);
        plat::DecodedImage out;
        plat::DecodeFailure why = plat::DecodeFailure::Stopped;
        const bool decoded =
            allowed > 0 && plat::DecodeImageToSize(source.bytes.data(), source.bytes.size(), size.first,
                                                   size.second, &out, keepGoing, limits, &why);
        if (!decoded) {
            // Whatever its size, it would be refused again.
            picture.givenUp = true;
            pictures_.refused +=
                why == plat::DecodeFailure::Damaged || why == plat::DecodeFailure::PastLimits ? 0 : 1;
            plat::DebugOut("start page: %s: a picture of %dx%d is %s: it stays blank\n",
                           picture.address.c_str(), source.width, source.height,
                           DecodeRefusalText(why, pictureAllowanceUs_).c_str());
            return nullptr;
        }
        auto bitmap = std::make_unique<StartPageBitmap>();
        if (!bitmap->Create(out.width, out.height)) {
            plat::DebugOut("start page: %s: a picture of %dx%d could not be held at %dx%d: it stays blank\n",
                           picture.address.c_str(), source.width, source.height, out.width, out.height);
            return nullptr;
        }
        bitmap->CopyFrom(out.pixels);
        held.opaque = !source.alpha;
        if (!picture.decoded) {
            picture.decoded = true;
            ++pictures_.decoded;
            pictures_.pixels += static_cast<std::int64_t>(source.width) * source.height;
        }
        heldPixels_ += static_cast<std::int64_t>(out.width) * out.height;
        held.bitmap = std::move(bitmap);
        return &held;
    }
    // A decode drawn over `dc` to fill `to`, stretched: its colours premultiplied, over what the page
    // shows there, as a browser draws it. A picture that reaches past kStartPageReach is stretched
    // here, in 64-bit sums and as the drawing layer samples it, onto a piece of what of it lies on the
    // canvas, which is then copied as it is.
    void DrawPicture(HDC dc, const Decode& drawn, const Edges& to) {
        const StartPageBitmap& picture = *drawn.bitmap;
        static constexpr BLENDFUNCTION kOver{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        const auto draw = [dc, &drawn](const Edges& at, const StartPageBitmap& from) {
            const auto x = static_cast<int>(at.left), y = static_cast<int>(at.top);
            const auto width = static_cast<int>(at.right - at.left),
                       height = static_cast<int>(at.bottom - at.top);
            if (!drawn.opaque) {
                AlphaBlend(dc, x, y, width, height, from.Dc(), 0, 0, from.Width(), from.Height(), kOver);
            } else if (from.Width() == width && from.Height() == height) {
                BitBlt(dc, x, y, width, height, from.Dc(), 0, 0, SRCCOPY);
            } else {
                StretchBlt(dc, x, y, width, height, from.Dc(), 0, 0, from.Width(), from.Height(), SRCCOPY);
            }
        };
        if (Reach(to.left) == to.left && Reach(to.top) == to.top && Reach(to.right) == to.right &&
            Reach(to.bottom) == to.bottom) {
            draw(to, picture);
            return;
        }
        const Edges shown{std::max<std::int64_t>(to.left, 0), std::max<std::int64_t>(to.top, 0),
                          std::min<std::int64_t>(to.right, canvasWidth_),
                          std::min<std::int64_t>(to.bottom, canvasHeight_)};
        StartPageBitmap piece;
        if (shown.left >= shown.right || shown.top >= shown.bottom ||
            !piece.Create(static_cast<int>(shown.right - shown.left),
                          static_cast<int>(shown.bottom - shown.top))) {
            return;
        }
        // The nearest of the picture's pixels to each pixel's middle.
        const auto nearest = [](std::int64_t p, std::int64_t from, std::int64_t size, int pictureSize) {
            return static_cast<std::size_t>((2 * (p - from) + 1) * pictureSize / (2 * size));
        };
        const std::vector<std::uint8_t> from = picture.Pixels();
        const std::size_t stride = static_cast<std::size_t>(picture.Width()) * 4;
        std::vector<std::uint8_t> pixels;
        pixels.reserve(static_cast<std::size_t>(piece.Width()) * static_cast<std::size_t>(piece.Height()) *
                       4);
        for (std::int64_t y = shown.top; y < shown.bottom; ++y) {
            const std::uint8_t* row =
                from.data() + nearest(y, to.top, to.bottom - to.top, picture.Height()) * stride;
            for (std::int64_t x = shown.left; x < shown.right; ++x) {
                const std::uint8_t* pixel =
                    row + nearest(x, to.left, to.right - to.left, picture.Width()) * 4;
                pixels.insert(pixels.end(), pixel, pixel + 4);
            }
        }
        piece.CopyFrom(pixels);
        draw(shown, piece);
    }
    // The lines of a text's decorations, as thick as a stroke of its face: below the baseline, through
    // the middle of the small letters, above the tallest ones.
    static void Decorate(HDC dc, const MadeFont& font, std::int64_t x, std::int64_t y, std::int64_t width,
                         COLORREF colour) {
        const int thickness = std::max(1, font.size / 14);
        const std::int64_t baseline = y + font.ascent;
        if (font.decoration & litehtml::font_decoration_underline) {
            FillStartPageRect(dc, x, baseline + std::max(1, font.descent / 3), width, thickness, colour);
        }
        if (font.decoration & litehtml::font_decoration_linethrough) {
            FillStartPageRect(dc, x, baseline - font.ascent * 3 / 10 - thickness / 2, width, thickness,
                              colour);
        }
        if (font.decoration & litehtml::font_decoration_overline) {
            FillStartPageRect(dc, x, y, width, thickness, colour);
        }
    }
    std::string Resolve(const char* src, const char* base) const {
        const std::string relative = src ? src : "";
        const std::string from = base && *base ? base : base_;
        return litehtml::resolve(litehtml::url(from), litehtml::url(relative)).string();
    }

    HDC measure_;
    int width_;
    int height_;
    StartPageDocument::PictureUse& pictures_;
    StartPagePictureSource source_;
    litehtml::context context_;
    StartPageFonts fonts_;
    std::map<litehtml::uint_ptr, MadeFont> made_;
    litehtml::uint_ptr nextFont_ = 0;
    std::map<std::string, Picture> images_;
    std::int64_t heldPixels_ = 0; // of the pictures' decodes
    std::uint64_t uses_ = 0;
};

StartPageBitmap::~StartPageBitmap() {
    if (dc_) {
        SelectObject(dc_, old_);
        DeleteDC(dc_);
    }
    if (bitmap_) {
        DeleteObject(bitmap_);
    }
}

bool StartPageBitmap::Create(int width, int height) {
    const BITMAPINFO info = TopDownBitmapInfo(width, height);
    void* bits = nullptr;
    bitmap_ = width > 0 && height > 0 ? CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0)
                                      : nullptr;
    dc_ = bitmap_ ? CreateCompatibleDC(nullptr) : nullptr;
    if (!dc_) {
        return false;
    }
    old_ = SelectObject(dc_, bitmap_);
    width_ = width;
    height_ = height;
    return true;
}

void StartPageBitmap::CopyFrom(const std::vector<std::uint8_t>& pixels) {
    plat::BitmapPixels px;
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    if (!bitmap_ || pixels.size() < row * static_cast<std::size_t>(height_) ||
        !plat::GetBitmapPixels(bitmap_, &px)) {
        return;
    }
    for (int y = 0; y < height_; ++y) {
        std::memcpy(px.row0 + y * px.stride, pixels.data() + row * static_cast<std::size_t>(y), row);
    }
}

std::vector<std::uint8_t> StartPageBitmap::Pixels() const {
    plat::BitmapPixels px;
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> pixels;
    if (!bitmap_ || !plat::GetBitmapPixels(bitmap_, &px)) {
        return pixels;
    }
    pixels.resize(row * static_cast<std::size_t>(height_));
    for (int y = 0; y < height_; ++y) {
        std::memcpy(pixels.data() + row * static_cast<std::size_t>(y), px.row0 + y * px.stride, row);
    }
    return pixels;
}

bool StartPageBitmap::WriteRowsTo(int fd, std::uint64_t offset, int rows) const {
    plat::BitmapPixels px;
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    if (!bitmap_ || !plat::GetBitmapPixels(bitmap_, &px)) {
        return false;
    }
    // Rows that lie one after another go in one write.
    const int count = std::min(rows, height_);
    const int run = px.stride == static_cast<std::ptrdiff_t>(row) ? count : 1;
    for (int y = 0; y < count; y += run) {
        const std::size_t bytes = row * static_cast<std::size_t>(std::min(run, count - y));
        const auto* from = reinterpret_cast<const char*>(px.row0 + y * px.stride);
        if (!plat::WriteAllAt(fd, {from, bytes}, offset + row * static_cast<std::size_t>(y))) {
            return false;
        }
    }
    return true;
}

StartPageDocument::StartPageDocument(HDC measure, int viewWidth, int viewHeight)
    : viewWidth_(viewWidth), viewHeight_(viewHeight),
      container_(std::make_unique<Container>(measure, viewWidth, viewHeight, pictures_)) {}

StartPageDocument::~StartPageDocument() = default;

const StartPageFonts::Use& StartPageDocument::Fonts() const {
    return container_->FontUse();
}

std::uint64_t StartPageDocument::PictureDecodeUs() const {
    return container_->decodeUs_;
}

void StartPageDocument::AllowPictures(std::uint64_t us) {
    container_->pieceDecodeUs_ = 0;
    container_->pictureAllowanceUs_ = us;
}

bool StartPageDocument::HasPage() const {
    return container_->document_ != nullptr;
}

bool StartPageDocument::Open(const std::string& html, const std::string& address,
                             const StartPagePictureSource& pictures) {
    container_->set_base_url(address.c_str());
    container_->document_.reset();
    container_->NewPage(pictures);
    pageWidth_ = 0;
    pageHeight_ = 0;
    cutWidth_ = false;
    cutHeight_ = false;
    container_->document_ =
        litehtml::document::createFromUTF8(html.c_str(), container_.get(), &container_->Context());
    if (container_->sheetBytes_ > kMaxStartPageSheetBytes) {
        plat::DebugOut("start page: %s: its style sheets pass %zu bytes\n", address.c_str(),
                       kMaxStartPageSheetBytes);
        container_->document_.reset();
        return false;
    }
    if (!container_->document_) {
        return true;
    }
    litehtml::document& document = *container_->document_;
    // Most pages are taller than the view: they are laid out once, beside the bar. A page that turns
    // out to fit is short, and laid out again, cheaply, at the view's whole width.
    int layoutWidth = std::max(1, viewWidth_ - kStartPageScrollBar);
    document.render(layoutWidth);
    if (document.height() <= viewHeight_) {
        layoutWidth = viewWidth_;
        document.render(layoutWidth);
    }
    const int width = std::max(layoutWidth, document.width());
    const int height = std::max(1, document.height());
    pageWidth_ = std::clamp(width, 1, kMaxStartPageWidth);
    pageHeight_ = std::max(height, viewHeight_);
    // A page only wider than the view keeps the strip below it for the horizontal bar.
    if (StartPageBarsFor(viewWidth_, viewHeight_, pageWidth_, pageHeight_).horizontal &&
        height <= viewHeight_ - kStartPageScrollBar) {
        pageHeight_ = std::max(1, viewHeight_ - kStartPageScrollBar);
    }
    cutWidth_ = width > kMaxStartPageWidth;
    cutHeight_ = pageHeight_ > kMaxStartPageHeight;
    if (cutWidth_ || cutHeight_) {
        plat::DebugOut("start page: %s: the page is cut off at %dx%d pixels of its %dx%d\n", address.c_str(),
                       pageWidth_, std::min(pageHeight_, kMaxStartPageHeight), width, pageHeight_);
        pageHeight_ = std::min(pageHeight_, kMaxStartPageHeight);
    }
    return true;
}

void StartPageDocument::Draw(HDC canvas) {
    DrawRows(canvas, 0, pageHeight_);
}

void StartPageDocument::DrawRows(HDC canvas, int top, int rows) {
    FillStartPageRect(canvas, 0, 0, pageWidth_, rows, 0x00FFFFFF);
    container_->canvasWidth_ = pageWidth_;
    container_->canvasHeight_ = rows;
    if (container_->document_) {
        const litehtml::position clip(0, 0, pageWidth_, rows);
        container_->document_->draw(reinterpret_cast<litehtml::uint_ptr>(canvas), 0, -top, &clip);
    }
}

namespace {

bool IsInline(const litehtml::element& element) {
    return element.get_display() == litehtml::display_inline;
}

// The boxes a click lands on to reach a link, on the page, as the library's own hit test finds them: a
// link laid out as a box of its own is its box within its borders; an inline one is the boxes of its
// lines, which the library gives from where its parent's content starts.
void AddBoxes(const litehtml::element& element, std::vector<Edges>& boxes) {
    if (IsInline(element)) {
        litehtml::position::vector lines;
        const_cast<litehtml::element&>(element).get_inline_boxes(lines);
        const litehtml::element::ptr parent = element.parent();
        const litehtml::position origin = parent ? parent->get_placement() : litehtml::position();
        for (const litehtml::position& line : lines) {
            Edges box = EdgesOf(line);
            box.left += origin.x;
            box.right += origin.x;
            box.top += origin.y;
            box.bottom += origin.y;
            boxes.push_back(box);
        }
        return;
    }
    Edges box = EdgesOf(element.get_placement());
    box.left -= std::int64_t{element.padding_left()} + element.border_left();
    box.top -= std::int64_t{element.padding_top()} + element.border_top();
    box.right += std::int64_t{element.padding_right()} + element.border_right();
    box.bottom += std::int64_t{element.padding_bottom()} + element.border_bottom();
    boxes.push_back(box);
}

void CollectLinks(const litehtml::element& element, const std::function<std::string(const char*)>& resolve,
                  std::vector<StartPageLinkArea>& areas) {
    if (areas.size() >= kMaxStartPageLinkAreas || !element.is_visible()) {
        return;
    }
    const char* tag = element.get_tagName();
    const char* href = tag && std::strcmp(tag, "a") == 0 ? element.get_attr("href") : nullptr;
    if (href) {
        std::vector<Edges> boxes;
        AddBoxes(element, boxes);
        const std::string address = resolve(href);
        if (address.size() > kMaxStartPageLinkBytes) {
            boxes.clear();
        }
        for (const Edges& box : boxes) {
            StartPageLinkArea area{PagePlace(box.left), PagePlace(box.top), PagePlace(box.right),
                                   PagePlace(box.bottom), address};
            // The words of one line make one area.
            if (!areas.empty() && areas.back().address == address && areas.back().top == area.top &&
                areas.back().bottom == area.bottom && areas.back().right >= area.left &&
                areas.back().left <= area.left) {
                areas.back().right = std::max(areas.back().right, area.right);
            } else if (areas.size() < kMaxStartPageLinkAreas) {
                areas.push_back(std::move(area));
            }
        }
    }
    const std::size_t count = element.get_children_count();
    for (std::size_t i = 0; i < count; ++i) {
        if (const litehtml::element::ptr child = element.get_child(static_cast<int>(i))) {
            CollectLinks(*child, resolve, areas);
        }
    }
}

// Where a box of the flow starts and ends, as rows of the page: a block's border box, an inline
// element's lines (which the library gives from where its parent's content starts), a word's box.
// Nothing for what has no box in the flow: an empty inline element, white space, what is hidden, out
// of the flow or floating.
struct Span {
    int top = 0;
    int bottom = 0;
};
std::optional<Span> SpanOf(const litehtml::element& element) {
    if (!element.is_visible() || element.is_white_space() || element.is_comment() ||
        !element.in_normal_flow() || element.get_float() != litehtml::float_none) {
        return std::nullopt;
    }
    if (IsInline(element)) {
        litehtml::position::vector lines;
        const_cast<litehtml::element&>(element).get_inline_boxes(lines);
        if (lines.empty()) {
            return std::nullopt;
        }
        const litehtml::element::ptr parent = element.parent();
        const std::int64_t origin = parent ? parent->get_placement().y : 0;
        // What follows it on its last line starts on that line.
        return Span{PagePlace(lines.front().y + origin), PagePlace(lines.back().y + origin)};
    }
    const Edges box = EdgesOf(element.get_placement());
    if (element.get_display() == litehtml::display_inline_text) {
        return Span{PagePlace(box.top), PagePlace(box.top)};
    }
    return Span{
        PagePlace(box.top - element.padding_top() - element.border_top()),
        PagePlace(box.bottom + element.padding_bottom() + element.border_bottom() + element.margin_bottom())};
}

// Where the children of one element stand in the flow, each found only when asked for: one with a box
// where its box starts; an empty one where what follows it starts, or where what comes before it ends,
// or, alone, where its parent stands. The places of the empty ones are found for all the children at
// once, the first time one asks.
class Flow {
public:
    // The children of `parent`, which is `up`'s child `index`.
    Flow(const litehtml::element& parent, Flow& up, std::size_t index)
        : parent_(&parent), up_(&up), index_(index) {}
    // The page's root, alone.
    explicit Flow(const litehtml::element::ptr& root) : root_(root) {}

    int TopOf(std::size_t child) {
        if (const litehtml::element::ptr element = Child(child)) {
            if (const std::optional<Span> span = SpanOf(*element)) {
                return span->top;
            }
        }
        if (places_.empty()) {
            Find();
        }
        return child < places_.size() ? places_[child] : ParentTop();
    }

private:
    int ParentTop() {
        if (!parentTop_) {
            parentTop_ = up_ ? up_->TopOf(index_) : 0;
        }
        return *parentTop_;
    }
    void Find() {
        const std::size_t count = parent_ ? parent_->get_children_count() : 1;
        std::vector<std::optional<Span>> spans(count);
        for (std::size_t i = 0; i < count; ++i) {
            if (const litehtml::element::ptr child = Child(i)) {
                spans[i] = SpanOf(*child);
            }
        }
        places_.assign(count, -1);
        std::optional<int> next;
        for (std::size_t i = count; i-- > 0;) {
            if (spans[i]) {
                next = spans[i]->top;
            }
            places_[i] = next.value_or(-1);
        }
        std::optional<int> before;
        for (std::size_t i = 0; i < count; ++i) {
            if (spans[i]) {
                before = spans[i]->bottom;
            } else if (places_[i] < 0) {
                places_[i] = before ? *before : ParentTop();
            }
        }
    }

    litehtml::element::ptr Child(std::size_t i) const {
        return parent_ ? parent_->get_child(static_cast<int>(i)) : i == 0 ? root_ : nullptr;
    }

    const litehtml::element* parent_ = nullptr;
    litehtml::element::ptr root_;
    Flow* up_ = nullptr;
    std::size_t index_ = 0;
    std::optional<int> parentTop_;
    std::vector<int> places_;
};

// A hidden element has no place to go to, as its links have no area. The element is `flow`'s child
// `index`.
void CollectAnchors(const litehtml::element& element, Flow& flow, std::size_t index,
                    std::vector<StartPageAnchor>& anchors) {
    if (anchors.size() >= kMaxStartPageAnchors || !element.is_visible()) {
        return;
    }
    const char* tag = element.get_tagName();
    const char* id = element.get_attr("id");
    const char* name = tag && std::strcmp(tag, "a") == 0 ? element.get_attr("name") : nullptr;
    for (const char* named : {id, name}) {
        if (named && *named && std::strlen(named) <= kMaxStartPageAnchorBytes &&
            anchors.size() < kMaxStartPageAnchors) {
            anchors.push_back({named, std::max(0, flow.TopOf(index))});
        }
    }
    const std::size_t count = element.get_children_count();
    Flow children(element, flow, index);
    for (std::size_t i = 0; i < count; ++i) {
        if (const litehtml::element::ptr child = element.get_child(static_cast<int>(i))) {
            CollectAnchors(*child, children, i, anchors);
        }
    }
}

int HexValue(char c) {
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
}

std::string PercentDecoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

} // namespace

std::vector<StartPageAnchor> StartPageDocument::Anchors() const {
    std::vector<StartPageAnchor> anchors;
    if (container_->document_ && container_->document_->root()) {
        const litehtml::element::ptr root = container_->document_->root();
        Flow flow(root);
        CollectAnchors(*root, flow, 0, anchors);
    }
    // A place past where a page is cut is found at its end.
    for (StartPageAnchor& anchor : anchors) {
        anchor.top = std::min(anchor.top, std::max(0, pageHeight_ - 1));
    }
    return anchors;
}

StartPageFragment StartPageFragmentOf(const std::string& address) {
    const std::size_t hash = address.find('#');
    return hash == std::string::npos ? StartPageFragment{}
                                     : StartPageFragment{true, address.substr(hash + 1)};
}

std::string StartPageWithoutFragment(const std::string& address) {
    return address.substr(0, address.find('#'));
}

int StartPageAnchorTop(const std::vector<StartPageAnchor>& anchors, const std::string& fragment) {
    for (const std::string& name : {fragment, PercentDecoded(fragment)}) {
        const auto found =
            std::find_if(anchors.begin(), anchors.end(),
                         [&name](const StartPageAnchor& anchor) { return anchor.name == name; });
        if (found != anchors.end()) {
            return found->top;
        }
    }
    std::string lower = fragment;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return fragment.empty() || lower == "top" ? 0 : -1;
}

int StartPageFirstTop(const StartPageBands& bands, int viewWidth, int viewHeight,
                      const std::vector<StartPageAnchor>& anchors, const std::string& address) {
    const StartPageFragment fragment = StartPageFragmentOf(address);
    const int named = fragment.present ? StartPageAnchorTop(anchors, fragment.name) : -1;
    if (named <= 0) {
        return 0;
    }
    const StartPageBars bars = StartPageBarsFor(viewWidth, viewHeight, bands.width, bands.height);
    const int visible = std::max(1, viewHeight - (bars.horizontal ? kStartPageScrollBar : 0));
    return std::clamp(named, 0, std::max(0, bands.height - visible));
}

std::vector<StartPageLinkArea> StartPageDocument::LinkAreas() const {
    std::vector<StartPageLinkArea> areas;
    if (container_->document_ && container_->document_->root()) {
        CollectLinks(
            *container_->document_->root(),
            [this](const char* href) { return container_->ResolveLink(href); }, areas);
    }
    return areas;
}

std::string StartPageDocument::LinkAt(int x, int y) {
    if (!container_->document_) {
        return {};
    }
    litehtml::position::vector boxes;
    container_->clicked_.clear();
    container_->document_->on_lbutton_down(x, y, x, y, boxes);
    container_->document_->on_lbutton_up(x, y, x, y, boxes);
    return container_->clicked_;
}

StartPageBars StartPageBarsFor(int viewWidth, int viewHeight, int pageWidth, int pageHeight) {
    StartPageBars bars;
    bars.vertical = pageHeight > viewHeight;
    bars.horizontal = pageWidth > viewWidth - (bars.vertical ? kStartPageScrollBar : 0);
    bars.vertical = bars.vertical || (bars.horizontal && pageHeight > viewHeight - kStartPageScrollBar);
    return bars;
}

std::string StartPageLinkAt(const std::vector<StartPageLinkArea>& areas, int x, int y) {
    for (auto it = areas.rbegin(); it != areas.rend(); ++it) {
        // Edges included, as the library finds its elements.
        if (x >= it->left && x <= it->right && y >= it->top && y <= it->bottom) {
            return it->address;
        }
    }
    return {};
}

std::string StartPagePicturePixelsPast(std::int64_t width, std::int64_t height, std::int64_t usedPixels) {
    const plat::DecodeLimits decoder;
    if (width > decoder.maxDimension || height > decoder.maxDimension || width * height > decoder.maxPixels) {
        return "past the decoder's " + std::to_string(decoder.maxDimension) + " pixels a side and " +
               std::to_string(decoder.maxPixels >> 20) + " Mi pixels";
    }
    const std::int64_t left = std::max<std::int64_t>(0, kMaxStartPagePicturePixels - usedPixels);
    if (width * height > left) {
        return "past the page's pixels of pictures (" + std::to_string(left) + " left of " +
               std::to_string(kMaxStartPagePicturePixels >> 20) + " Mi)";
    }
    return {};
}

std::string StartPagePictureBytesPast(std::uint64_t bytes, std::size_t usedBytes) {
    if (bytes > kMaxStartPagePictureFileBytes) {
        return "past a picture's bytes (" + std::to_string(kMaxStartPagePictureFileBytes >> 20) + " MiB)";
    }
    const std::size_t left =
        usedBytes < kMaxStartPagePictureBytes ? kMaxStartPagePictureBytes - usedBytes : 0;
    if (bytes > left) {
        return "past the page's bytes of pictures (" + std::to_string(left) + " left of " +
               std::to_string(kMaxStartPagePictureBytes >> 20) + " MiB)";
    }
    return {};
}

bool StartPageShowsPicturesOf(const void* data, std::size_t size) {
    // Named one by one, so that a format the decoder learns to read stays off the page.
    const plat::ImageFormat format = plat::DetectImageFormat(data, size);
    return format == plat::ImageFormat::Png || format == plat::ImageFormat::Jpeg ||
           format == plat::ImageFormat::Bmp || format == plat::ImageFormat::Gif;
}

StartPagePicture AcceptStartPagePicture(const std::string& address, std::string bytes,
                                        std::int64_t usedPixels, std::size_t usedBytes) {
    StartPagePicture picture;
    if (!StartPageShowsPicturesOf(bytes.data(), bytes.size())) {
        plat::DebugOut("start page: %s: %s\n", address.c_str(), kStartPageUnshownFormat);
        return picture;
    }
    plat::ImageInfo info;
    if (!plat::ReadImageInfo(bytes.data(), bytes.size(), &info)) {
        // A header past the decoder's size is refused as such; any other file the decoder does not
        // take is no picture.
        plat::ImageSize size;
        if (plat::PeekImageSize(bytes.data(), bytes.size(), &size)) {
            const std::string past = StartPagePicturePixelsPast(size.width, size.height, usedPixels);
            plat::DebugOut("start page: %s: a picture of %lldx%lld is %s\n", address.c_str(),
                           static_cast<long long>(size.width), static_cast<long long>(size.height),
                           past.empty() ? "damaged: it stays blank" : past.c_str());
            picture.state = past.empty() ? picture.state : StartPagePicture::State::Refused;
        } else {
            plat::DebugOut("start page: %s: a picture is damaged: it stays blank\n", address.c_str());
        }
        return picture;
    }
    std::string past = StartPagePicturePixelsPast(info.width, info.height, usedPixels);
    if (past.empty()) {
        past = StartPagePictureBytesPast(bytes.size(), usedBytes);
    }
    if (!past.empty()) {
        plat::DebugOut("start page: %s: a picture of %dx%d is %s\n", address.c_str(), info.width, info.height,
                       past.c_str());
        picture.state = StartPagePicture::State::Refused;
        return picture;
    }
    // A picture split into more scans than the decoder takes would cost a pass over it per scan.
    if (info.scans > plat::kMaxJpegScans) {
        plat::DebugOut("start page: %s: a picture of more than %d scans is past the page's picture budget\n",
                       address.c_str(), plat::kMaxJpegScans);
        picture.state = StartPagePicture::State::Refused;
        return picture;
    }
    picture.state = StartPagePicture::State::Ready;
    picture.width = info.width;
    picture.height = info.height;
    picture.alpha = info.hasAlpha;
    picture.bytes = std::move(bytes);
    return picture;
}

std::uint64_t StartPageThreadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<std::uint64_t>(t.tv_sec) * 1000000u + static_cast<std::uint64_t>(t.tv_nsec) / 1000u;
}
