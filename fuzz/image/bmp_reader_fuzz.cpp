// BMP files from skin packages and preset files: the layer's reader, the off-screen image loader
// and the window shape built from what it loaded.
#include "core/image/yimage.h"
#include "platform/gdi/image_decode.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plat::DecodeLimits limits;
    limits.maxPixels = 1 << 20;
    plat::DecodedImage decoded;
    plat::DecodeImage(data, size, &decoded, nullptr, limits);
    YImage image;
    if (image.LoadBmp(data, size) && static_cast<std::int64_t>(image.Width()) * image.Height() <= (1 << 20)) {
        if (HRGN region = image.CreateRegion(0x00FF0000, 0))
            DeleteObject(region);
    }
    return 0;
}
