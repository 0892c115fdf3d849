/*
 * Makes cell pictures afresh at each call, by fitting an encoded image, cutting a sheet piece or
 * filling with one colour.
 */
#include "widgets/cell_providers.h"

#include "core/image/image_helpers.h"

std::unique_ptr<YImage> EncodedImageProvider::MakeImage(int, int width, int height) {
    return LoadImageFitted(bytes, width, height);
}

std::unique_ptr<YImage> SheetPieceProvider::MakeImage(int index, int, int) {
    // Tested first, since the index goes straight into a two-element array.
    if (index < 0 || index > 1) {
        return nullptr;
    }
    return CutImage(sheet, pieces[index]);
}

std::unique_ptr<YImage> ColorSwatchProvider::MakeImage(int, int width, int height) {
    auto image = std::make_unique<YImage>();
    if (!image->Create(width, height, 32)) {
        return nullptr;
    }
    image->Fill(colour);
    return image;
}
