// A font made ready for drawing: FreeType faces at one pixel size (the matched face and, per
// character it lacks, a face that has it), with rendered glyphs cached. Callers hold FontLock()
// while they use a face: FreeType objects are not shared between threads.
#pragma once

#include "platform/gdi/gdi_types.h"

#include <memory>
#include <mutex>
#include <vector>

namespace gdi {

struct Glyph {
    int advance = 0;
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
    virtual const Glyph& GetGlyph(char32_t c) = 0;
};

std::mutex& FontLock();
// The face for a logical font (shared by fonts that ask for the same thing). Never null: when no
// font file can be found at all, a face without glyphs stands in.
std::shared_ptr<FontFace> ResolveFont(const LOGFONT& log);
// The font families tried for a face name, best first.
std::vector<std::string> SubstituteFamilies(const char* faceName);

} // namespace gdi
