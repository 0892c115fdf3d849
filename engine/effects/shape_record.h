// The shape record every effect builds and keeps alive, and the vertex layouts the effects draw with.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/d3d/d3d9types.h"

// A new or live shape of an effect. Positions are in the effect's normalised space (-1..1 across the
// target before the world transform).
struct ShapeRecord {
    float level = 0.0f;
    int bin = 0;
    float frequency = 0.0f;
    float pan = 0.0f;
    std::uint8_t textureGroup = 0;
    // Milliseconds of TransitionTimer when the shape went live; a double, since a float of
    // milliseconds loses whole frames after a few hours of playing.
    double birth = 0.0;
    std::uint8_t red = 0, green = 0, blue = 0;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float size = 0.0f;
    std::unique_ptr<double[]> outline;
    std::uint16_t outlineLength = 0;
    int imageIndex = -1;
    // What single effects keep beside the common fields: the flame effects' angles in degrees (the
    // pitch on the octave's circle, the place on the ring, the throw), the radar's ring and spoke, and
    // the corners of the untextured beams and rays.
    int pitchAngle = 0, ringAngle = 0, launchAngle = 0;
    int octave = 0, spoke = 0;
    std::array<float, 12> corners{};
};

struct ShapeVertex {
    float x, y, z;
    D3DCOLOR colour;
    float u, v;
};
struct ColourVertex {
    float x, y, z;
    D3DCOLOR colour;
};
struct BackgroundVertex {
    float x, y, z, rhw;
    float u, v;
};
struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
static_assert(sizeof(ShapeVertex) == 24 && sizeof(ColourVertex) == 16);
static_assert(sizeof(BackgroundVertex) == 24 && sizeof(ScreenVertex) == 28);

constexpr DWORD kShapeVertexFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr DWORD kColourVertexFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
constexpr DWORD kBackgroundVertexFvf = D3DFVF_XYZRHW | D3DFVF_TEX1;
constexpr DWORD kScreenVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

inline constexpr D3DCOLOR OpaqueColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return 0xFF000000u | (static_cast<D3DCOLOR>(red) << 16) | (static_cast<D3DCOLOR>(green) << 8) | blue;
}
