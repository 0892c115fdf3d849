// The fonts a start page may make. The layout library asks for a font for every family name, size,
// weight and style the page's text uses, and every one is a face made ready for drawing: a small page
// can ask for thousands, each as large as it likes. A size is clamped to the view's height, as no
// glyph larger than the view can be seen whole; a page may name a few families and make a bounded
// number of fonts: past them, a family takes the default one, and a font the nearest one the page
// already has. Ordinary pages stay far inside these bounds and are drawn as they ask.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <tuple>

// Family names a page may use, its default one besides.
inline constexpr std::size_t kMaxStartPageFontFamilies = 16;
// Different fonts (family, size, weight, style) a page may make.
inline constexpr std::size_t kMaxStartPageFonts = 64;

struct StartPageFont {
    std::string family;
    int size = 0; // pixels, the character height
    int weight = 400;
    bool italic = false;

    auto operator<=>(const StartPageFont&) const = default;
};

class StartPageFonts {
public:
    // What one page asked for and got.
    struct Use {
        std::size_t families = 0; // names in use, the default one not counted
        std::size_t fonts = 0;    // different fonts made
        int largest = 0;          // the largest size made
        int changed = 0;          // requests given a smaller size, the default family or another font
    };

    StartPageFonts(std::string defaultFamily, int largestSize);

    // The font drawn for what the page asks.
    StartPageFont Choose(const StartPageFont& asked);
    // A new page starts with no fonts; `largestSize` is the view's height.
    void NewPage(int largestSize);
    const Use& Used() const { return use_; }

private:
    std::string defaultFamily_;
    int largestSize_;
    std::set<std::string> families_;
    std::set<StartPageFont> fonts_;
    Use use_;
};
