/*
 * Builds GDI regions from lists of rectangles and checks their algebra, bounds, merging and
 * refusals. FromRects packs a list into the RGNDATA layout and hands it to ExtCreateRegion, while
 * InAny answers the same membership question straight from the list. The combination test compares
 * the two at each point of a grid, so the region code is held against a model that shares none of
 * its logic. Region handles belong to the test that made them and are deleted at its end.
 */
#include "canvas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

HRGN FromRects(const std::vector<RECT>& rects) {
    std::vector<BYTE> buffer(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    data->rdh.dwSize = sizeof(RGNDATAHEADER);
    data->rdh.iType = RDH_RECTANGLES;
    data->rdh.nCount = static_cast<DWORD>(rects.size());
    // An empty list may have no storage to copy from, so only the header is passed on, with nCount
    // 0.
    if (!rects.empty())
        std::memcpy(buffer.data() + sizeof(RGNDATAHEADER), rects.data(), rects.size() * sizeof(RECT));
    return ExtCreateRegion(nullptr, static_cast<DWORD>(buffer.size()), data);
}

bool InAny(const std::vector<RECT>& rects, int x, int y) {
    // PtInRect counts the left and top edges in and the right and bottom out: {0, 0, 6, 3} holds x
    // = 5 but not x = 6. Overlapping rectangles need no special care, as one hit is enough.
    for (const RECT& r : rects)
        if (PtInRect(&r, POINT{x, y}))
            return true;
    return false;
}

TEST(Region, CombinationsMatchPerPixelSetAlgebra) {
    // The first two overlap at x 2 to 5 on row 2, and the third stands apart, so overlap and gaps
    // are both covered.
    const std::vector<RECT> a = {{0, 0, 6, 3}, {2, 2, 9, 7}, {1, 8, 3, 10}};
    const std::vector<RECT> b = {{4, 1, 12, 5}, {0, 6, 5, 9}};
    const struct {
        int mode;
        bool (*keep)(bool, bool);
    } modes[] = {
        {RGN_AND, [](bool x, bool y) { return x && y; }},
        {RGN_OR, [](bool x, bool y) { return x || y; }},
        {RGN_XOR, [](bool x, bool y) { return x != y; }},
        {RGN_DIFF, [](bool x, bool y) { return x && !y; }},
    };
    HRGN ra = FromRects(a), rb = FromRects(b);
    ASSERT_NE(ra, nullptr);
    for (const auto& m : modes) {
        // CombineRgn writes into an existing region, so an empty one is made to receive the
        // result.
        HRGN out = CreateRectRgn(0, 0, 0, 0);
        EXPECT_NE(CombineRgn(out, ra, rb, m.mode), ERROR);
        // The shift is undone in the probe below: list point (0, 0) is looked up at (3, -2).
        OffsetRgn(out, 3, -2);
        for (int y = -3; y < 14; ++y)
            for (int x = -3; x < 16; ++x)
                ASSERT_EQ(PtInRegion(out, x + 3, y - 2) != 0, m.keep(InAny(a, x, y), InAny(b, x, y)))
                    << "mode " << m.mode << " at " << x << "," << y;
        DeleteObject(out);
    }
    RECT box;
    EXPECT_EQ(GetRgnBox(ra, &box), COMPLEXREGION);
    const RECT bounds{0, 0, 9, 10};
    EXPECT_TRUE(EqualRect(&box, &bounds));
    DeleteObject(ra);
    DeleteObject(rb);
}

TEST(Region, RowsOfOneRectangleMergeAndEmptyIsNotNone) {
    std::vector<RECT> rows;
    for (int y = 0; y < 5; ++y)
        rows.push_back(RECT{0, y, 7, y + 1});
    HRGN r = FromRects(rows);
    RECT box{};
    EXPECT_EQ(GetRgnBox(r, &box), SIMPLEREGION);
    // With no buffer the call returns the size needed. One merged rectangle takes 32 + 16 = 48
    // bytes, where five separate rows would take 32 + 80 = 112.
    EXPECT_EQ(GetRegionData(r, 0, nullptr), sizeof(RGNDATAHEADER) + sizeof(RECT));
    HRGN empty = FromRects({});
    // An empty region is still a real handle that reports NULLREGION, unlike the null handle of a
    // failed creation.
    EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
    EXPECT_FALSE(PtInRegion(empty, 0, 0));
    HRGN full = CreateRectRgn(0, 0, 7, 5);
    EXPECT_TRUE(EqualRgn(r, full));
    DeleteObject(r);
    DeleteObject(empty);
    DeleteObject(full);
}

TEST(Region, RefusesDataThatDoesNotFit) {
    std::vector<BYTE> buffer(sizeof(RGNDATAHEADER) + sizeof(RECT));
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    data->rdh.dwSize = sizeof(RGNDATAHEADER);
    data->rdh.iType = RDH_RECTANGLES;
    // A thousand rectangles would need 16000 bytes after the header, and the buffer has 16.
    data->rdh.nCount = 1000;
    EXPECT_EQ(ExtCreateRegion(nullptr, static_cast<DWORD>(buffer.size()), data), nullptr);
    // The count fits again, so the type is the only reason left to refuse.
    data->rdh.nCount = 1;
    data->rdh.iType = 2;
    EXPECT_EQ(ExtCreateRegion(nullptr, static_cast<DWORD>(buffer.size()), data), nullptr);
}

} // namespace
