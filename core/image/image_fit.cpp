// Thumbnails: any image file fitted into a box.
#include "core/image/image_helpers.h"

#include "platform/gdi/image_decode.h"

std::unique_ptr<YImage> LoadImageFitted(const ImageBytes* file, int boxWidth, int boxHeight) {
    if (!file || !file->data || file->size < 1 || boxWidth < 1 || boxHeight < 1)
        return nullptr;
    plat::DecodedImage decoded;
    if (!plat::DecodeImage(file->data.get(), static_cast<std::size_t>(file->size), &decoded))
        return nullptr;
    const std::int64_t w = decoded.width, h = decoded.height;
    std::int64_t fittedWidth = boxHeight * w / h, fittedHeight = boxHeight;
    if (fittedWidth > boxWidth) {
        fittedWidth = boxWidth;
        fittedHeight = boxWidth * h / w;
    }
    // A picture far wider or taller than the box still shows as one line of pixels.
    fittedWidth = std::max<std::int64_t>(fittedWidth, 1);
    fittedHeight = std::max<std::int64_t>(fittedHeight, 1);
    plat::DecodedImage fitted;
    if (!plat::ResizeImage(decoded, static_cast<int>(fittedWidth), static_cast<int>(fittedHeight), &fitted))
        return nullptr;
    for (std::size_t i = 3; i < fitted.pixels.size(); i += 4)
        fitted.pixels[i] = 0; // the fourth byte of an image pixel carries no meaning
    auto image = std::make_unique<YImage>();
    if (!image->Create(boxWidth, boxHeight, 32))
        return nullptr;
    image->Fill(RGB(0, 0, 0));
    image->CopyPixels((boxWidth - fitted.width) / 2, (boxHeight - fitted.height) / 2, fitted.pixels.data(),
                      fitted.width * 4, fitted.width, fitted.height, 32);
    return image;
}
