// A font made ready for drawing: the matched font file at one pixel size and, per character it
// lacks, a file that has it. Advances are measured from outlines, never by rendering; bitmaps are
// rendered only for glyphs that are drawn. Both are cached by bytes (platform/gdi/font_cache.h).
// Callers hold FontLock() while they use a face: FreeType objects are not shared between threads.
#pragma once

#include "platform/gdi/gdi_types.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace gdi {

// What a glyph takes on a line, known without rendering it.
struct GlyphMetrics {
    int advance = 0;
    // The box its ink stays inside, from the pen position on the baseline, y growing downwards.
    RECT ink{};
};

struct Glyph {
    int left = 0; // from the pen position to the first column
    int top = 0;  // from the baseline up to the first row
    int width = 0;
    int height = 0;
    std::vector<BYTE> coverage; // width x height, 0..255
};

class FontFace {
public:
    virtual ~FontFace() = default;
    virtual int Ascent() const = 0;
    virtual int Descent() const = 0;
    virtual int AverageWidth() = 0;
    virtual GlyphMetrics Metrics(char32_t c) = 0;
    // The whole glyph's bitmap; null when it has none.
    virtual std::shared_ptr<const Glyph> Render(char32_t c) = 0;
    // The part of the glyph inside `part` (relative to the pen position on the baseline, y growing
    // downwards), rendered into a bitmap of that part's size alone and not kept: a glyph many times
    // larger than the surface it is drawn on costs only the pixels it covers there.
    virtual Glyph RenderPart(char32_t c, const RECT& part) = 0;
};

std::mutex& FontLock();
// The face for a logical font (shared by fonts that ask for the same thing). Never null: when no
// font file can be found at all, a face without glyphs stands in.
std::shared_ptr<FontFace> ResolveFont(const LOGFONT& log);
// The font families tried for a face name, best first.
std::vector<std::string> SubstituteFamilies(const char* faceName);

} // namespace gdi
