// Font files opened through FreeType on demand. Every open face and every pixel size set on it
// holds tables, hinting programs and scaled values in FreeType's memory, and a page may name any
// number of fonts and sizes: FreeType allocates through a counter, and the least recently used
// files are closed again while that count is over its budget. Callers hold FontLock().
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace gdi {

// A font file and face index, numbered on first sight; the numbers stay for the process (there are
// only so many font files on a system).
using FontFileId = std::uint32_t;
inline constexpr FontFileId kNoFontFile = ~FontFileId{0};

FontFileId FontFileOf(const std::string& path, int index);

// The FreeType face of a file, opened if need be; null when it cannot be. Valid until the next call
// of either function: opening another file may close this one.
FT_Face FontFileFace(FontFileId file);
// The same, with `pixelSize` made its active size, ready to load glyphs.
FT_Face SizedFontFace(FontFileId file, int pixelSize);

// FreeType's memory: what its allocations hold now, and the budget open files are closed to keep.
std::size_t FreeTypeBytes();
std::size_t FreeTypeBudget();
std::size_t OpenFontFiles();

} // namespace gdi
