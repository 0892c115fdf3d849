// Image files held in memory (thumbnails and textures) through the layer's decoder. The PNG and
// JPEG targets share this entry and differ in their seed corpora.
#include "platform/gdi/image_decode.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plat::DecodeLimits limits;
    limits.maxPixels = 1 << 20;
    plat::ImageInfo info;
    plat::ReadImageInfo(data, size, &info, limits);
    plat::DecodedImage decoded;
    if (plat::DecodeImage(data, size, &decoded, nullptr, limits) && decoded.width > 1 && decoded.height > 1)
        plat::ResizeImage(decoded, decoded.width / 2, decoded.height / 2, &decoded);
    // The thumbnails' eighth-size decode, of a progressive JPEG's DC scans alone, fitted as they are.
    plat::DecodedImage reduced, fitted;
    int scale = 0;
    if (plat::DecodeImageReduced(data, size, 8, &reduced, &scale, &info, limits))
        plat::ResizeReducedImage(reduced, scale, info.width, info.height, 7, 5, &fitted);
    return 0;
}
