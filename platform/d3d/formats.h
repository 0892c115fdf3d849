// Pixel formats: sizes, conversion to and from A8R8G8B8 words, and the OpenGL storage of each.
#pragma once

#include "platform/d3d/d3d9types.h"

#include <cstdint>

namespace plat::d3d {

bool IsColourFormat(D3DFORMAT format);
bool IsDepthFormat(D3DFORMAT format);
// Colour formats that textures and surfaces can hold here.
bool IsTextureFormat(D3DFORMAT format);
// Depth formats that depth surfaces can hold here.
bool IsSupportedDepthFormat(D3DFORMAT format);

std::uint32_t ReadPixel(D3DFORMAT format, const std::uint8_t* at);
void WritePixel(D3DFORMAT format, std::uint32_t argb, std::uint8_t* at);

} // namespace plat::d3d
