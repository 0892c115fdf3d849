// One start page made from its bytes, laid out and drawn by litehtml into a canvas through our drawing
// layer. The view shows it, and the page trial (start_page_trial.h) runs the very same code on the same
// bytes in a process of its own first, so that what the trial measured is what the view then does.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "shell/start_page_fonts.h"

// The pixels of all the pictures of one page together may not pass the view's own pixels, nor this:
// a picture is measured by its header, and one past what is left stays blank and is never decoded.
inline constexpr std::int64_t kMaxStartPagePicturePixels = 4 << 20;
// The text of a page's own style sheets together, as the library hands it over: past it the page is
// refused before its rules are read.
inline constexpr std::size_t kMaxStartPageSheetBytes = 64 * 1024;

// A picture of a page: decoded, refused (past the page's budget, never decoded) or missing (not
// fetched, not found, not a picture).
struct StartPagePicture {
    enum class State : std::uint8_t { Missing, Decoded, Refused };
    State state = State::Missing;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // decoded: top-down rows of width x 4 bytes, B, G, R, A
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

    // Draws into the context `canvas` of `width` x `height` pixels, the page's size.
    StartPageDocument(HDC canvas, int width, int height);
    ~StartPageDocument();
    StartPageDocument(const StartPageDocument&) = delete;
    StartPageDocument& operator=(const StartPageDocument&) = delete;

    // Makes the document of `html` (fetched from `address`), its pictures from `pictures`, and lays it
    // out at the canvas's width. False, with no document kept, when its style sheets pass their bytes.
    bool Open(const std::string& html, const std::string& address, const StartPagePictureSource& pictures);
    // Paints the canvas white and draws the page on it.
    void Draw();
    // The address of the link at a canvas point; empty when none.
    std::string LinkAt(int x, int y);
    bool HasPage() const;

    const PictureUse& Pictures() const { return pictures_; }
    const StartPageFonts::Use& Fonts() const;

private:
    class Container;
    HDC canvas_;
    int width_;
    int height_;
    PictureUse pictures_;
    std::unique_ptr<Container> container_;
};

// The calling thread's CPU time, in microseconds: what the bounds of a page's work are measured in.
std::uint64_t StartPageThreadCpuUs();

// Decodes a picture fetched for a page whose pictures have `used` pixels so far, if its header says it
// fits in what is left of the budget for a canvas of `canvasPixels`; else Refused, or Missing.
StartPagePicture DecodeStartPagePicture(const std::string& address, const std::string& bytes,
                                        std::int64_t canvasPixels, std::int64_t used);
