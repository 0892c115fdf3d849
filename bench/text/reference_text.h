// Text measured and drawn the way it was before glyphs were measured from their outlines: each face
// renders a glyph when it is first measured and keeps it for the face's life, and faces are kept for
// every font asked for. The benchmarks' reference peer.
#pragma once

#include <memory>

#include "platform/gdi/gdi.h"
#include "platform/gdi/internal/font_face.h"

namespace reference_text {

// The face of a logical font; it answers the drawing layer's questions too, so that the faces alone
// can be compared through today's drawing calls.
std::shared_ptr<gdi::FontFace> Resolve(const LOGFONT& log);

// The drawing calls as they were, for contexts whose font has a face from Resolve. DrawText draws
// single lines.
BOOL GetTextExtentPoint32(HDC hdc, const char* text, int length, SIZE* size);
int DrawText(HDC hdc, const char* text, int length, RECT* rect, UINT format);

} // namespace reference_text
