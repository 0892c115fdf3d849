// Plain, tiled and nine-piece drawing of images, and cutting parts out of them.
#include "core/image/image_helpers.h"

namespace {

// Null and empty images measure 0, so a missing piece adds nothing to the sums in DrawFrameImage
// and needs no test of its own there.
int W(const YImage* p) {
    return GetImageWidth(p);
}
int H(const YImage* p) {
    return GetImageHeight(p);
}

} // namespace

int GetImageWidth(const YImage* image) {
    return image && image->HasPicture() ? image->Width() : 0;
}

int GetImageHeight(const YImage* image) {
    return image && image->HasPicture() ? image->Height() : 0;
}

void DrawImage(YImage* dest, YImage* source, int x, int y) {
    if (W(dest) == 0 || W(source) == 0)
        return;
    source->BlitTo(dest, x, y, nullptr);
}

void TileImage(YImage* dest, YImage* tile, int x, int y, int columns, int rows) {
    if (W(dest) == 0 || W(tile) == 0 || columns < 1 || rows < 1)
        return;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            tile->BlitTo(dest, x + column * tile->Width(), y + row * tile->Height(), nullptr);
}

// Draws the frame around an inner area of the given size, using whole tiles only. The right and
// bottom corners are placed where the tiles end, so the frame can come out smaller than asked for
// but has no gap before those corners. It returns 1 even when nothing is drawn.
int DrawFrameImage(YImage* dest, int x, int y, int innerWidth, int innerHeight, YImage* pieces[9]) {
    YImage* const topLeft = pieces[0];
    YImage* const top = pieces[1];
    YImage* const topRight = pieces[2];
    YImage* const left = pieces[3];
    YImage* const centre = pieces[4];
    YImage* const right = pieces[5];
    YImage* const bottomLeft = pieces[6];
    YImage* const bottom = pieces[7];
    YImage* const bottomRight = pieces[8];
    // A missing piece has step 0 and gets no tiles, which also avoids a division by zero; corners
    // wider than the whole side make the length negative and count as none.
    auto count = [](int length, int step) {
        const int n = step == 0 ? 0 : length / step;
        return n < 0 ? 0 : n;
    };
    const int centreColumns = count(innerWidth, W(centre));
    const int centreRows = count(innerHeight, H(centre));
    // The top edge fills what the corners leave of the outer width. With an inner width of 90,
    // sides of 10, corners of 20 and a top piece of 16, that is 90 + 20 - 40 = 70, so 4 tiles and
    // the right corner at x + 84.
    const int across = count(innerWidth + W(left) + W(right) - W(topLeft) - W(topRight), W(top));
    const int down = count(innerHeight + H(top) + H(bottom) - H(topLeft) - H(bottomLeft), H(left));

    DrawImage(dest, topLeft, x, y);
    TileImage(dest, top, x + W(topLeft), y, across, 1);
    const int xr = x + W(topLeft) + across * W(top);
    DrawImage(dest, topRight, xr, y);
    TileImage(dest, left, x, y + H(topLeft), 1, down);
    if (W(centre) > 0)
        TileImage(dest, centre, x + W(left), y + H(top), centreColumns, centreRows);
    // Aligned with the outer side of the top-right corner, which may be wider than the edge. The
    // count comes from the left piece's height, so both edges end level only when their pieces are
    // equally high.
    TileImage(dest, right, xr + W(topRight) - W(right), y + H(topRight), 1, down);
    const int yb = y + H(topLeft) + down * H(left);
    DrawImage(dest, bottomLeft, x, yb);
    TileImage(dest, bottom, x + W(bottomLeft), yb + H(bottomLeft) - H(bottom), across, 1);
    DrawImage(dest, bottomRight, x + W(bottomLeft) + across * W(bottom), yb);
    return 1;
}

std::unique_ptr<YImage> CutImage(YImage* source, RECT part) {
    if (!source)
        return nullptr;
    auto image = std::make_unique<YImage>();
    if (!image->CreateFromImage(*source, part))
        return nullptr;
    return image;
}
