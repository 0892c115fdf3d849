// Thumbnails: any image file fitted into a box.
#include "core/image/image_helpers.h"

#include "platform/gdi/image_decode.h"

namespace {

// How far the picture may be reduced while it is decoded: the box filter averages whole blocks of
// the reduced picture by the part of them each thumbnail pixel covers, so a block that a pixel's
// edge cuts counts with its average instead of its own pixels on that side. Kept to a sixth of a
// pixel's span at most, that stays within about 15 levels at a hard edge, and within one or two on
// photographs. An eighth-size decode reads a progressive file's DC scans alone, whose colour comes
// in blocks twice as wide: it is taken when a pixel spans 64 picture pixels.
int ReductionFor(std::int64_t span) {
    if (span >= 64) {
        return 8;
    }
    return span >= 24 ? 4 : span >= 12 ? 2 : 1;
}

} // namespace

std::unique_ptr<YImage> LoadImageFitted(const ImageBytes* file, int boxWidth, int boxHeight) {
    if (!file || !file->data || file->size < 1 || boxWidth < 1 || boxHeight < 1)
        return nullptr;
    const auto size = static_cast<std::size_t>(file->size);
    plat::ImageInfo info;
    if (!plat::ReadImageInfo(file->data.get(), size, &info))
        return nullptr;
    const SIZE fitted = FittedSize(info.width, info.height, boxWidth, boxHeight);
    plat::DecodedImage reduced, pixels;
    int scale = ReductionFor(std::min(info.width / fitted.cx, info.height / fitted.cy));
    if (!plat::DecodeImageReduced(file->data.get(), size, scale, &reduced, &scale, &info) ||
        !plat::ResizeReducedImage(reduced, scale, info.width, info.height, fitted.cx, fitted.cy, &pixels))
        return nullptr;
    for (std::size_t i = 3; i < pixels.pixels.size(); i += 4)
        pixels.pixels[i] = 0; // the fourth byte of an image pixel carries no meaning
    auto image = std::make_unique<YImage>();
    if (!image->Create(boxWidth, boxHeight, 32))
        return nullptr;
    image->Fill(RGB(0, 0, 0));
    image->CopyPixels((boxWidth - pixels.width) / 2, (boxHeight - pixels.height) / 2, pixels.pixels.data(),
                      pixels.width * 4, pixels.width, pixels.height, 32);
    return image;
}

SIZE FittedSize(int width, int height, int boxWidth, int boxHeight) {
    const std::int64_t w = width, h = height;
    std::int64_t fittedWidth = boxHeight * w / h, fittedHeight = boxHeight;
    if (fittedWidth > boxWidth) {
        fittedWidth = boxWidth;
        fittedHeight = boxWidth * h / w;
    }
    // A picture far wider or taller than the box still shows as one line of pixels.
    return SIZE{static_cast<LONG>(std::max<std::int64_t>(fittedWidth, 1)),
                static_cast<LONG>(std::max<std::int64_t>(fittedHeight, 1))};
}
