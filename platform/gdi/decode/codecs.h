// The library-backed decoders behind DecodeImage. With `out` null they read the headers only.
#pragma once

#include "platform/gdi/image_decode.h"

namespace plat::codecs {

bool Allowed(int width, int height, const DecodeLimits& limits);
bool DecodePng(const unsigned char* data, std::size_t size, DecodedImage* out, ImageInfo* info,
               const DecodeLimits& limits);
bool DecodeJpeg(const unsigned char* data, std::size_t size, DecodedImage* out, ImageInfo* info,
                const DecodeLimits& limits);

} // namespace plat::codecs
