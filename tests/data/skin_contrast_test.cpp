// The play list takes its ground from the skin's centre list piece; every row text colour the list
// draws on that ground must read at 4.5:1 or better.
#include "tests/data/skin_package.h"
#include "tests/support/contrast.h"

#include <gtest/gtest.h>

namespace {

using namespace skintest;

TEST(SkinContrast, ListRowTextReadsOnTheListGround) {
    const SkinPackage& skin = Skin();
    ASSERT_EQ(skin.error, "") << "the built packages are needed";
    Rect r;
    ASSERT_TRUE(RectOf(const_cast<CIniFile&>(skin.images), "Player", "PlayList_centermiddle", r));
    const Pixel ground = skin.bitmaps.at("Sndcontrol-image.bmp").At(r.left, r.top);
    const double groundLuminance = contrast::Luminance(ground.r, ground.g, ground.b);
    // The list's text colour for other rows and its current row's colour.
    const struct {
        const char* what;
        int r, g, b;
    } texts[] = {{"row text", 0, 0, 0}, {"current row", 255, 255, 251}};
    for (const auto& t : texts) {
        EXPECT_GE(contrast::Ratio(groundLuminance, contrast::Luminance(t.r, t.g, t.b)), 4.5)
            << t.what << " on the ground (" << int(ground.r) << ", " << int(ground.g) << ", " << int(ground.b)
            << ")";
    }
}

} // namespace
