#include "platform/gdi/decode/codecs.h"

#include <png.h>

namespace plat::codecs {

bool DecodePng(const unsigned char* data, std::size_t size, DecodedImage* out, ImageInfo* info,
               const DecodeLimits& limits) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size))
        return false;
    const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
    if (image.width > 0x7FFFFFFFu || image.height > 0x7FFFFFFFu || !Allowed(width, height, limits)) {
        png_image_free(&image);
        return false;
    }
    if (info) {
        const int channels = static_cast<int>(PNG_IMAGE_SAMPLE_CHANNELS(image.format));
        const bool palette = image.format & PNG_FORMAT_FLAG_COLORMAP;
        info->width = width;
        info->height = height;
        info->bitCount = palette ? 8 : channels * (image.format & PNG_FORMAT_FLAG_LINEAR ? 16 : 8);
        info->hasAlpha = image.format & PNG_FORMAT_FLAG_ALPHA;
        info->format = ImageFormat::Png;
    }
    if (!out) {
        png_image_free(&image);
        return true;
    }
    image.format = PNG_FORMAT_BGRA;
    out->width = width;
    out->height = height;
    out->pixels.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, out->pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

} // namespace plat::codecs
