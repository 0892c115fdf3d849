/*
 * Rasterises a GDI font into a texture with 4-bit alpha and draws strings from it as quads already
 * in screen coordinates. Create comes first: it measures the glyphs until they fit a texture, then
 * draws them and records their boxes in texCoords. OnReset comes next, because the state blocks it
 * records refer to that texture, and DrawString returns E_FAIL until they exist. Around a device
 * reset, OnLost drops the vertex buffer and state blocks and OnReset rebuilds them, while the
 * managed texture stays.
 */
#include "core/d3d/font.h"

#include "platform/base/arith.h"
#include "platform/gdi/gdi.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

constexpr DWORD kFontFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// At 28 bytes a vertex this holds 342 vertices, or 57 characters of six vertices. DrawString
// empties the buffer after 50 characters, which take 8400 bytes, so this size and
// kTrianglesPerDraw must change together.
constexpr UINT kVertexBufferBytes = 9600;
constexpr int kTrianglesPerDraw = 98;
// Shrinking the glyphs to fit the device's largest texture gives up after this many tries.
constexpr int kMaxShrinkTries = 40;

// The order and size of the fields must match kFontFvf: position with rhw, diffuse colour, then
// one pair of texture coordinates.
struct FontVertex {
    float x, y, z, rhw;
    DWORD colour;
    float u, v;
};

// Owns the memory DC and the font selected into it, so that the early returns in Create release
// both.
struct GdiFont {
    HDC dc = nullptr;
    HFONT font = nullptr;
    HGDIOBJ previousFont = nullptr;
    ~GdiFont() {
        // GDI does not delete a font that is still selected into a DC, so the original one goes
        // back first.
        if (dc && previousFont) {
            SelectObject(dc, previousFont);
        }
        if (font) {
            DeleteObject(font);
        }
        if (dc) {
            DeleteDC(dc);
        }
    }
};

// The height is in points, 72 to the inch: 12 points at 96 dots per inch and scale 1 give 16
// pixels. The negative height asks GDI for that character height, without the internal leading a
// cell height would include.
HFONT MakeFont(HDC dc, const char* face, int height, int flags, float scale) {
    int pixels = plat::MulDiv(height, static_cast<int>(GetDeviceCaps(dc, LOGPIXELSY) * scale), 72);
    return CreateFontA(-pixels, 0, 0, 0, (flags & 1) ? FW_BOLD : 400, (flags & 2) ? TRUE : FALSE, FALSE,
                       FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                       VARIABLE_PITCH, face);
}

bool SelectFont(GdiFont* gdi, const char* face, int height, int flags, float scale) {
    HFONT font = MakeFont(gdi->dc, face, height, flags, scale);
    if (!font) {
        return false;
    }
    HGDIOBJ previous = SelectObject(gdi->dc, font);
    // Just the first call sees the DC's own font here. Later calls, made while shrinking, get back
    // a font of ours, which must not be taken for the original.
    if (!gdi->previousFont) {
        gdi->previousFont = previous;
    }
    // The new font is already selected, so the one it replaced is free to be deleted.
    if (gdi->font) {
        DeleteObject(gdi->font);
    }
    gdi->font = font;
    return true;
}

// Lays the characters 32..126 out in rows; measuring only, or drawing and recording their boxes.
HRESULT LayoutGlyphs(HDC dc, bool measureOnly, int width, int height, int* spacing, float (*coords)[4]) {
    SIZE size;
    if (!GetTextExtentPoint32(dc, "x", 1, &size)) {
        return E_FAIL;
    }
    *spacing = static_cast<int>(std::ceil(0.3f * static_cast<float>(size.cy)));
    // A glyph's box reaches one spacing beyond it on both sides, so the first glyph starts one
    // spacing in and its box begins at 0.
    int x = *spacing, y = 0;
    for (int c = 32; c < 127; ++c) {
        char ch = static_cast<char>(c);
        if (!GetTextExtentPoint32(dc, &ch, 1, &size)) {
            return E_FAIL;
        }
        // Tests the right edge of the box, not of the glyph. Rows lie one pixel apart, so
        // neighbouring rows share no texels.
        if (*spacing + size.cx + x > width) {
            y += size.cy + 1;
            x = *spacing;
        }
        if (y + size.cy > height) {
            // Tells Create that the texture is too small, as distinct from a GDI failure; its
            // sizing loops continue on this code alone.
            return D3DERR_MOREDATA;
        }
        if (!measureOnly) {
            if (!TextOut(dc, x, y, &ch, 1)) {
                return E_FAIL;
            }
            float* box = coords[c - 32];
            // Boxes are stored as fractions of the texture. With spacing 5, a glyph 10 wide at x =
            // 5 gets a box from 0 to 20 pixels.
            box[0] = static_cast<float>(x - *spacing) / static_cast<float>(width);
            box[1] = static_cast<float>(y) / static_cast<float>(height);
            box[2] = static_cast<float>(x + size.cx + *spacing) / static_cast<float>(width);
            box[3] = static_cast<float>(y + size.cy) / static_cast<float>(height);
        }
        // Two spacings make the next box start exactly where this one ends: after x = 5 and width
        // 10 the next glyph is at 25 and its box starts at 20.
        x += size.cx + 2 * *spacing;
    }
    return D3D_OK;
}

template <class T>
void ReleaseAndClear(T*& object) {
    if (object) {
        object->Release();
        object = nullptr;
    }
}

} // namespace

// faceName starts zeroed and at most 79 characters are copied, so a longer name is cut and still
// ends with a NUL.
YDXFont::YDXFont(const char* face, int h, int f) : height(h), flags(f) {
    if (face) {
        std::strncpy(faceName, face, sizeof faceName - 1);
    }
}

YDXFont::~YDXFont() {
    Free();
}

HRESULT YDXFont::Create(IDirect3DDevice9* d) {
    device = d;
    if (!device) {
        return E_FAIL;
    }
    GdiFont gdi;
    gdi.dc = CreateCompatibleDC(nullptr);
    if (!gdi.dc) {
        return E_FAIL;
    }
    SetMapMode(gdi.dc, MM_TEXT);
    textScale = 1.0f;
    if (!SelectFont(&gdi, faceName, height, flags, textScale)) {
        return E_FAIL;
    }
    textureWidth = textureHeight = 128;
    HRESULT hr;
    // Measures at full scale, doubling the square from 128 until all glyphs fit or the side
    // reaches 65536. The device's own limit is applied afterwards.
    while ((hr = LayoutGlyphs(gdi.dc, true, textureWidth, textureHeight, &spacing, texCoords)) ==
               D3DERR_MOREDATA &&
           textureWidth < (1 << 16)) {
        textureWidth *= 2;
        textureHeight *= 2;
    }
    if (FAILED(hr) && hr != D3DERR_MOREDATA) {
        return hr;
    }
    D3DCAPS9 caps;
    device->GetDeviceCaps(&caps);
    int maxWidth = static_cast<int>(caps.MaxTextureWidth);
    // The wanted texture exceeds the device's limit, so the font is shrunk instead. If 1024 was
    // needed and 512 is allowed, the first try uses scale 0.5, then 0.45, 0.405 and so on, since
    // rounding and row breaks can keep the exact ratio from fitting.
    if (hr == D3DERR_MOREDATA || maxWidth < textureWidth) {
        float found = static_cast<float>(textureWidth);
        textureWidth = textureHeight = maxWidth;
        textScale = static_cast<float>(maxWidth) / found;
        // Set by hand so that the loop is entered even when the measuring above succeeded.
        hr = D3DERR_MOREDATA;
        for (int attempt = 0; attempt < kMaxShrinkTries && hr == D3DERR_MOREDATA; ++attempt) {
            if (attempt > 0) {
                textScale *= 0.9f;
            }
            if (!SelectFont(&gdi, faceName, height, flags, textScale)) {
                return E_FAIL;
            }
            hr = LayoutGlyphs(gdi.dc, true, textureWidth, textureHeight, &spacing, texCoords);
        }
        if (hr == D3DERR_MOREDATA) {
            return E_FAIL;
        }
        if (FAILED(hr)) {
            return hr;
        }
    }
    // The managed pool keeps the glyphs through a device reset, so OnReset need not rasterise them
    // again.
    hr = device->CreateTexture(static_cast<UINT>(textureWidth), static_cast<UINT>(textureHeight), 1, 0,
                               D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &texture, nullptr);
    if (FAILED(hr)) {
        texture = nullptr;
        return hr;
    }
    const BITMAPINFO info = TopDownBitmapInfo(textureWidth, textureHeight);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(gdi.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        return E_FAIL;
    }
    HGDIOBJ previousBitmap = SelectObject(gdi.dc, bitmap);
    SetTextColor(gdi.dc, RGB(255, 255, 255));
    SetBkColor(gdi.dc, 0x00000000);
    SetTextAlign(gdi.dc, TA_TOP);
    // The same layout as the measuring pass, with the same font and size, so the glyphs land where
    // they were found to fit. This pass also fills texCoords.
    hr = LayoutGlyphs(gdi.dc, false, textureWidth, textureHeight, &spacing, texCoords);
    if (SUCCEEDED(hr)) {
        D3DLOCKED_RECT locked;
        hr = texture->LockRect(0, &locked, nullptr, 0);
        if (SUCCEEDED(hr)) {
            const auto* pixels = static_cast<const std::uint8_t*>(bits);
            for (int y = 0; y < textureHeight; ++y) {
                // Rows are stepped by Pitch, which may be larger than the width times two bytes.
                auto* row = reinterpret_cast<std::uint16_t*>(static_cast<std::uint8_t*>(locked.pBits) +
                                                             y * locked.Pitch);
                for (int x = 0; x < textureWidth; ++x) {
                    // White text on black makes a colour channel equal to the coverage, so the
                    // first byte of each pixel is enough. Coverage 200 becomes alpha 12 and the
                    // texel 0xCFFF; coverage below 16 becomes 0. The colour stays white so that
                    // the vertex colour can tint it.
                    std::uint8_t alpha = pixels[(static_cast<size_t>(y) * textureWidth + x) * 4] >> 4;
                    row[x] = alpha ? static_cast<std::uint16_t>((alpha << 12) | 0x0FFF) : 0;
                }
            }
            texture->UnlockRect(0);
        }
    }
    // The bitmap has to leave the DC before it can be deleted.
    SelectObject(gdi.dc, previousBitmap);
    DeleteObject(bitmap);
    return hr;
}

// Call it after Create and again after each device reset, with OnLost before the reset. The buffer
// lives in the default pool, and Direct3D refuses to reset a device while such resources exist.
HRESULT YDXFont::OnReset() {
    if (!device) {
        return E_FAIL;
    }
    HRESULT hr = device->CreateVertexBuffer(kVertexBufferBytes, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0,
                                            D3DPOOL_DEFAULT, &vertexBuffer, nullptr);
    if (FAILED(hr)) {
        vertexBuffer = nullptr;
        return hr;
    }
    bool blending = false;
    IDirect3D9* d3d = nullptr;
    IDirect3DSurface9* target = nullptr;
    if (device->GetDirect3D(&d3d) == D3D_OK && device->GetRenderTarget(0, &target) == D3D_OK) {
        D3DCAPS9 caps;
        D3DSURFACE_DESC desc;
        D3DDISPLAYMODE mode;
        device->GetDeviceCaps(&caps);
        target->GetDesc(&desc);
        d3d->GetAdapterDisplayMode(caps.AdapterOrdinal, &mode);
        // Asks whether the current render target's format can be blended. If not, or if the query
        // cannot be made, the glyphs are cut out by the alpha test alone.
        blending = d3d->CheckDeviceFormat(caps.AdapterOrdinal, caps.DeviceType, mode.Format,
                                          D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING | D3DUSAGE_RENDERTARGET,
                                          D3DRTYPE_SURFACE, desc.Format) == D3D_OK;
    }
    // GetDirect3D and GetRenderTarget each add a reference, which is given back even when just one
    // of them succeeded.
    if (target) {
        target->Release();
    }
    if (d3d) {
        d3d->Release();
    }
    // Both blocks record the same list of states. In drawState the recorded values count; in
    // savedState the list matters, because Capture refreshes just the states recorded in it. A
    // state that DrawString is to restore must therefore be set in this loop.
    for (IDirect3DStateBlock9** block : {&savedState, &drawState}) {
        device->BeginStateBlock();
        device->SetTexture(0, texture);
        device->SetRenderState(D3DRS_ZENABLE, (flags & 4) ? D3DZB_TRUE : D3DZB_FALSE);
        if (blending) {
            device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
            device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        } else {
            device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        }
        device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        // Drops empty texels. The faintest glyph alpha, 1 of 15, is 17 of 255 and passes with an
        // opaque colour, but with a colour alpha of 64 it falls to about 4 and is dropped.
        device->SetRenderState(D3DRS_ALPHAREF, 8);
        device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
        device->SetRenderState(D3DRS_CLIPPING, TRUE);
        device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
        device->SetRenderState(D3DRS_VERTEXBLEND, 0);
        device->SetRenderState(D3DRS_FOGENABLE, FALSE);
        device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
        device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
        device->EndStateBlock(block);
    }
    return D3D_OK;
}

// Keeps the device and the texture, which OnReset needs to rebuild the rest.
void YDXFont::OnLost() {
    ReleaseAndClear(vertexBuffer);
    ReleaseAndClear(savedState);
    ReleaseAndClear(drawState);
}

void YDXFont::Detach() {
    ReleaseAndClear(texture);
    device = nullptr;
}

// The state blocks were recorded with the texture, so they go before it. Afterwards the font needs
// Create and OnReset again; calling this twice is harmless because the pointers are cleared.
void YDXFont::Free() {
    OnLost();
    Detach();
}

HRESULT YDXFont::DrawString(float x, float y, DWORD colour, const char* text, DWORD drawFlags) {
    if (!device || !vertexBuffer || !savedState || !drawState || !text) {
        return E_FAIL;
    }
    // Capture must come before Apply, or the text's own states would be saved as the caller's.
    savedState->Capture();
    drawState->Apply();
    device->SetFVF(kFontFvf);
    device->SetPixelShader(nullptr);
    device->SetStreamSource(0, vertexBuffer, 0, sizeof(FontVertex));
    if (drawFlags & 8) {
        // Both filters are among the recorded states, so the final Apply puts the caller's back.
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    }
    const float texW = static_cast<float>(textureWidth), texH = static_cast<float>(textureHeight);
    const float gap = static_cast<float>(spacing);
    const float lineHeight = (texCoords[0][3] - texCoords[0][1]) * texH;
    if (drawFlags & 3) {
        D3DVIEWPORT9 viewport;
        device->GetViewport(&viewport);
        if (drawFlags & 1) {
            float width = 0;
            // Measures up to the first line break, so the first line is centred and later lines
            // start at the same x. Each character adds its box less the two spacings: a box of 20
            // with gap 5 adds 10 at scale 1.
            for (const char* p = text; *p && *p != '\n'; ++p) {
                auto c = static_cast<unsigned char>(*p);
                if (c >= 32 && c < 128) {
                    width += (texCoords[c - 32][2] - texCoords[c - 32][0]) * texW / textScale - 2 * gap;
                }
            }
            x = (static_cast<float>(viewport.Width) - width) / 2;
        }
        if (drawFlags & 2) {
            y = (static_cast<float>(viewport.Height) - lineHeight) / 2;
        }
    }
    // The quad covers the whole box, which begins one spacing left of the glyph, so the glyph
    // itself lands at x.
    x -= gap;
    const float lineStart = x;
    FontVertex* v = nullptr;
    if (FAILED(vertexBuffer->Lock(0, 0, reinterpret_cast<void**>(&v), D3DLOCK_DISCARD))) {
        // Without the buffer nothing is drawn, but the caller's states are restored and the result
        // is still D3D_OK.
        savedState->Apply();
        return D3D_OK;
    }
    UINT triangles = 0;
    for (const char* p = text; *p; ++p) {
        auto c = static_cast<unsigned char>(*p);
        if (c == '\n') {
            x = lineStart;
            y += lineHeight;
            continue;
        }
        // Characters outside the table are skipped without moving x. The unsigned copy keeps bytes
        // above 127 from turning negative and indexing before the table.
        if (c < 32 || c > 127) {
            continue;
        }
        const float* box = texCoords[c - 32];
        float w = (box[2] - box[0]) * texW / textScale;
        float h = (box[3] - box[1]) * texH / textScale;
        if (c != ' ') {
            // Direct3D 9 puts pixel centres at whole coordinates and texel centres at halves; the
            // half-pixel shift lines them up so that the glyphs stay sharp.
            float l = x - 0.5f, t = y - 0.5f, r = x + w - 0.5f, b = y + h - 0.5f;
            // Both triangles run clockwise on the screen, as the recorded D3DCULL_CCW requires.
            FontVertex quad[6] = {
                {l, b, 0.9f, 1.0f, colour, box[0], box[3]}, {l, t, 0.9f, 1.0f, colour, box[0], box[1]},
                {r, b, 0.9f, 1.0f, colour, box[2], box[3]}, {r, t, 0.9f, 1.0f, colour, box[2], box[1]},
                {r, b, 0.9f, 1.0f, colour, box[2], box[3]}, {l, t, 0.9f, 1.0f, colour, box[0], box[1]}};
            std::memcpy(v, quad, sizeof quad);
            v += 6;
            triangles += 2;
            // The count grows by two, so 98 goes on and 100 draws: a batch is 50 characters.
            if (triangles > kTrianglesPerDraw) {
                vertexBuffer->Unlock();
                device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, triangles);
                triangles = 0;
                // Discarding hands out fresh memory while the device may still read the last
                // batch, and v starts again at its beginning.
                vertexBuffer->Lock(0, 0, reinterpret_cast<void**>(&v), D3DLOCK_DISCARD);
            }
        }
        // Neighbouring quads overlap by two spacings, which leaves room for glyphs that reach
        // beyond their advance width.
        x += w - 2 * gap;
    }
    vertexBuffer->Unlock();
    if (triangles > 0) {
        device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, triangles);
    }
    savedState->Apply();
    return D3D_OK;
}
