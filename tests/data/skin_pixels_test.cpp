// Pure blue is the window-shape key: it may appear only where a shape is cut away. Shaped bitmaps are
// cut on the exact key, and the pixels along a cut are not tinted toward it (no blue fringe).
#include "tests/data/skin_package.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using namespace skintest;

bool Bluish(Pixel p) {
    return p.b > p.r + 40 && p.b > p.g + 40;
}

class SkinPixels : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(Skin().error, "") << "the built packages are needed"; }
    SkinPackage& skin = const_cast<SkinPackage&>(Skin());
};

const char* SheetOf(const std::string& section) {
    if (section == "NewPlayer") {
        return "KLV-player.bmp";
    }
    if (section == "AddOn") {
        return "uiaddon_image.bmp";
    }
    if (section == "PlayerSlider" || section == "Player") {
        return "Sndcontrol-image.bmp";
    }
    return "uicontrol_image.bmp";
}

// Counts key pixels in a rectangle of a bitmap, and the pixels beside a key pixel that lean to blue.
struct KeyCount {
    int keys = 0;
    int fringe = 0;
};

KeyCount CountKeys(const Bitmap& b, const Rect& r) {
    KeyCount c;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            const Pixel p = b.At(x, y);
            if (p == kKey) {
                ++c.keys;
                continue;
            }
            const int dx[] = {1, -1, 0, 0};
            const int dy[] = {0, 0, 1, -1};
            for (int i = 0; i < 4; ++i) {
                const int nx = x + dx[i];
                const int ny = y + dy[i];
                if (nx >= r.left && nx < r.right && ny >= r.top && ny < r.bottom && b.At(nx, ny) == kKey &&
                    Bluish(p)) {
                    ++c.fringe;
                    break;
                }
            }
        }
    }
    return c;
}

TEST_F(SkinPixels, ControlsHoldNoKeyColour) {
    for (const auto& [section, pairs] : skin.images.GetSections()) {
        for (const auto& pair : pairs) {
            const std::string& key = pair.first;
            if (key.rfind("bg_", 0) == 0) {
                continue; // the player frame's strips are shaped
            }
            Rect r;
            ASSERT_TRUE(RectOf(skin.images, section.c_str(), key, r)) << section << "/" << key;
            const Bitmap& sheet = skin.bitmaps.at(SheetOf(section));
            EXPECT_EQ(CountKeys(sheet, r).keys, 0) << section << "/" << key << " holds pure blue";
        }
    }
    const std::pair<const char*, Rect> whole[] = {
        {"KLV-std.bmp", {0, 0, 400, 49}},        {"uicontrol_image.bmp", {433, 553, 512, 611}},
        {"KLV-player.bmp", {215, 0, 236, 6}},    {"uipreset_image.bmp", {0, 0, 0, 0}},
        {"Player_info01.bmp", {0, 0, 400, 300}}, {"Player_info02.bmp", {0, 0, 400, 300}},
        {"Player_info03.bmp", {0, 0, 400, 300}}, {"Player_info04.bmp", {0, 0, 400, 300}},
    };
    for (auto [name, r] : whole) {
        const Bitmap& b = skin.bitmaps.at(name);
        if (r.Empty()) {
            r = Rect{0, 0, b.width, b.height};
        }
        EXPECT_EQ(CountKeys(b, r).keys, 0) << name << " holds pure blue";
    }
}

TEST_F(SkinPixels, ShapesAreCutCleanly) {
    for (const char* name : {"controlWindow.bmp", "addonWindow.bmp", "preferWindow.bmp", "libraryWindow.bmp",
                             "volume.bmp", "volumemini.bmp"}) {
        const Bitmap& b = skin.bitmaps.at(name);
        const KeyCount c = CountKeys(b, {0, 0, b.width, b.height});
        EXPECT_GT(c.keys, 0) << name << " has no shape";
        EXPECT_EQ(c.fringe, 0) << name << " has blue fringes";
    }
    // The player frame: its corners are cut, and so is the whole last row (see the layout test).
    const Bitmap& player = skin.bitmaps.at("KLV-player.bmp");
    int keys = 0;
    for (int n = 1; n <= 10; ++n) {
        for (const char* part : {"Left", "Middle", "Right"}) {
            Rect r;
            ASSERT_TRUE(RectOf(skin.images, "NewPlayer", "bg_" + std::to_string(n) + part, r));
            const KeyCount c = CountKeys(player, r);
            keys += c.keys;
            EXPECT_EQ(c.fringe, 0) << "bg_" << n << part << " has blue fringes";
        }
    }
    EXPECT_GT(keys, 0);
}

} // namespace
