// The bytes the text caches and FreeType hold, kept together so that their peak is the peak of the
// sum (platform/gdi/font_cache.h reports them).
#pragma once

#include <atomic>
#include <cstddef>

namespace gdi {

struct FontMemory {
    std::atomic<std::size_t> freeType{0}; // FreeType's allocations
    std::atomic<std::size_t> caches{0};   // glyphs, resolved fonts and families
    std::atomic<std::size_t> peak{0};
    std::atomic<std::size_t> rendered{0}; // glyph bitmaps made since the peak was reset

    void NotePeak() {
        const std::size_t now = freeType.load() + caches.load();
        std::size_t seen = peak.load();
        while (now > seen && !peak.compare_exchange_weak(seen, now)) {
        }
    }
};

FontMemory& TheFontMemory();

} // namespace gdi
