// The objects that make a thumbnail list item's picture on demand.
#pragma once

#include "core/image/image_bytes.h"
#include "core/image/yimage.h"

#include <memory>

class CellImageProvider {
public:
    // Derived providers are deleted through this base.
    virtual ~CellImageProvider() = default;
    // A new picture of the item; null on failure.
    virtual std::unique_ptr<YImage> MakeImage(int index, int width, int height) = 0;
};

// An image file in memory, fitted into the cell with its aspect kept, centred on black.
class EncodedImageProvider : public CellImageProvider {
public:
    explicit EncodedImageProvider(const ImageBytes* bytes) : bytes(bytes) {}
    std::unique_ptr<YImage> MakeImage(int index, int width, int height) override;
    const ImageBytes* bytes; // not owned
};

// Piece 0 or 1 of a skin sheet, as it is.
class SheetPieceProvider : public CellImageProvider {
public:
    SheetPieceProvider(YImage* sheet, RECT first, RECT second) : sheet(sheet), pieces{first, second} {}
    // Null for an index other than 0 or 1.
    std::unique_ptr<YImage> MakeImage(int index, int width, int height) override;
    YImage* sheet; // not owned
    RECT pieces[2];
};

// A plain colour.
class ColorSwatchProvider : public CellImageProvider {
public:
    explicit ColorSwatchProvider(COLORREF colour) : colour(colour) {}
    std::unique_ptr<YImage> MakeImage(int index, int width, int height) override;
    COLORREF colour;
};
