// The library-backed decoders behind DecodeImage. With `out` null they read the headers only.
#pragma once

#include "platform/gdi/image_decode.h"

namespace plat::codecs {

bool Allowed(int width, int height, const DecodeLimits& limits);
bool DecodePng(const unsigned char* data, std::size_t size, DecodedImage* out, ImageInfo* info,
               const DecodeLimits& limits);
bool DecodeJpeg(const unsigned char* data, std::size_t size, DecodedImage* out, ImageInfo* info,
                const DecodeLimits& limits);
// The scans (start-of-scan markers) of a JPEG file, counted up to `limit` + 1, from its marker
// segments and without decoding: segments are skipped by their lengths and entropy-coded data up to
// its next marker, as the decoder does; the count ends at the end of the image or of the bytes.
int CountJpegScans(const unsigned char* data, std::size_t size, int limit);

} // namespace plat::codecs
