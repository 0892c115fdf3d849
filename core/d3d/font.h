// ASCII text drawn as textured quads: the printable characters are rasterised once into a glyph
// texture whose alpha is their coverage; drawing emits two triangles per character into a dynamic
// vertex buffer, up to 100 triangles per draw call.
#pragma once

#include "platform/d3d/d3d9.h"

class YDXFont {
public:
    // flags: bit 0 bold, bit 1 italic, bit 2 depth test while drawing.
    YDXFont(const char* face, int height, int flags);
    ~YDXFont();
    YDXFont(const YDXFont&) = delete;
    YDXFont& operator=(const YDXFont&) = delete;

    // 0 on success, else the failing call's error.
    HRESULT Create(IDirect3DDevice9* device);
    // 0 or the error of the buffer creation.
    HRESULT OnReset();
    void OnLost();
    void Detach();
    void Free();
    // flags: bit 0 centre horizontally in the viewport, bit 1 vertically, bit 3 linear filtering.
    HRESULT DrawString(float x, float y, DWORD colour, const char* text, DWORD flags);

    char faceName[80] = {};
    int height = 0;
    int flags = 0;
    IDirect3DDevice9* device = nullptr;
    IDirect3DTexture9* texture = nullptr;
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    int textureWidth = 0;
    int textureHeight = 0;
    float textScale = 1.0f;
    float texCoords[96][4] = {};
    int spacing = 0;
    IDirect3DStateBlock9* savedState = nullptr;
    IDirect3DStateBlock9* drawState = nullptr;
};
