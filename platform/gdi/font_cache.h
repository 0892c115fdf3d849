// What text drawing keeps between calls: glyph advances and bitmaps (by font file and size, and what
// each face last drew), the fonts resolved for logical fonts, and FreeType's own memory (open font files and
// their sizes). Every part is bounded by bytes, whatever fonts, sizes and characters are asked for; the
// figures are for tests and diagnostics.
#pragma once

#include <cstddef>

namespace gdi {

struct FontCacheUse {
    std::size_t bytes = 0;     // held now
    std::size_t peakBytes = 0; // the most held at once since the last ResetFontCachePeak
    std::size_t limit = 0;     // the sum of every part's budget
    std::size_t rendered = 0;  // glyph bitmaps made since the last ResetFontCachePeak
    std::size_t openFiles = 0;
};

FontCacheUse FontCacheUsage();
void ResetFontCachePeak();
// Lets go of every glyph, resolved font and family kept; fonts made before measure and draw as they
// did, from their files again.
void ClearFontCaches();

} // namespace gdi
