// Places the pieces of a sheet: pieces with a fixed place first, then every other piece at the
// lowest, then leftmost free spot, one pixel apart so that no cut takes a neighbour's edge.
#pragma once

#include <string>
#include <vector>

namespace skin {

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    int Right() const { return x + w; }
    int Bottom() const { return y + h; }
};

class Packer {
public:
    explicit Packer(int width) : width_(width) {}

    // A fixed place; false when it leaves the sheet or overlaps a placed piece.
    bool PlaceAt(Box box);
    // The lowest free spot for a w x h piece; false when it is wider than the sheet.
    bool Place(int w, int h, Box& out);
    int Height() const;

private:
    bool Free(const Box& box, int gap) const;

    int width_;
    std::vector<Box> placed_;
};

} // namespace skin
