// The preset image library: groups and their shared entries, lookups in the order the effects rely
// on, previews, textures per screen, the purge, and an image shape drawn with its black keyed out.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "presets/library/preset_image_library.h"
#include "tests/engine/effects/effect_fixture.h"
#include "tests/support/tga_files.h"

namespace {

using effecttest::EffectDeviceTest;
using effecttest::PlainShapeEffect;

// A 24-bit BMP file of w x h pixels from 0xRRGGBB words, top row first.
std::unique_ptr<ImageBytes> Bmp(int w, int h, const std::vector<std::uint32_t>& rgb) {
    const int stride = (w * 3 + 3) & ~3;
    const int size = 54 + stride * h;
    auto file = std::make_unique<ImageBytes>();
    file->size = size;
    file->data = std::make_unique<char[]>(static_cast<std::size_t>(size));
    auto* d = reinterpret_cast<unsigned char*>(file->data.get());
    std::memset(d, 0, static_cast<std::size_t>(size));
    auto put32 = [&](int at, std::uint32_t v) { std::memcpy(d + at, &v, 4); };
    d[0] = 'B';
    d[1] = 'M';
    put32(2, static_cast<std::uint32_t>(size));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(w));
    put32(22, static_cast<std::uint32_t>(h));
    d[26] = 1;
    d[28] = 24;
    for (int y = 0; y < h; ++y) {
        unsigned char* row = d + 54 + (h - 1 - y) * stride;
        for (int x = 0; x < w; ++x) {
            const std::uint32_t c = rgb[static_cast<std::size_t>(y * w + x)];
            row[3 * x] = static_cast<unsigned char>(c);
            row[3 * x + 1] = static_cast<unsigned char>(c >> 8);
            row[3 * x + 2] = static_cast<unsigned char>(c >> 16);
        }
    }
    return file;
}

std::unique_ptr<ImageBytes> Plain(std::uint32_t rgb) {
    return Bmp(4, 4, std::vector<std::uint32_t>(16, rgb));
}

std::unique_ptr<ImageBytes> Garbage() {
    auto file = std::make_unique<ImageBytes>();
    file->size = 8;
    file->data = std::make_unique<char[]>(8);
    std::memcpy(file->data.get(), "notimage", 8);
    return file;
}

// The first byte of an entry's file: which of the test's images it is.
int Marker(const PresetImageEntry* entry) {
    return entry && entry->bytes ? static_cast<unsigned char>(entry->bytes->data[54]) : -1;
}

TEST(PresetImageLibraryTest, GroupsShareEntriesAndLookUpInOrder) {
    { CPresetImageLibrary gone; }
    EXPECT_EQ(PresetImages, nullptr);
    EXPECT_EQ(EffectHost().GetTexture("shape.bmp", 0), nullptr);
    CPresetImageLibrary library;
    ASSERT_TRUE(library.AddCommonImage("shape.bmp", Plain(0x000001), 79, 59));
    ASSERT_TRUE(library.AddImage("A", "shape.bmp", Plain(0x00000A), 74, 54));
    ASSERT_TRUE(library.AddImage("B", "shape.bmp", Plain(0x00000B), 74, 54));
    ASSERT_TRUE(library.AddImage("C", "only.bmp", Plain(0x00000C), 74, 54));
    // A second image of the same name in a group is refused; the first stays.
    EXPECT_FALSE(library.AddImage("A", "shape.bmp", Plain(0x0000FF), 74, 54));
    EXPECT_FALSE(library.AddCommonImage("shape.bmp", Plain(0x0000FF), 79, 59));
    EXPECT_EQ(Marker(library.FindEntry("A", "shape.bmp")), 0x0A);

    // Two presets with one file name each see their own image.
    library.SetCurrentGroup("B");
    library.SetCurrentGroup("A");
    EXPECT_EQ(Marker(library.FindAnyEntry("shape.bmp")), 0x0A);
    library.SetCurrentGroup("B");
    EXPECT_EQ(Marker(library.FindAnyEntry("shape.bmp")), 0x0B);
    // The current group falls back to the common one before other groups are searched.
    library.SetCurrentGroup("none");
    EXPECT_EQ(Marker(library.FindAnyEntry("shape.bmp")), 0x01);
    EXPECT_EQ(Marker(library.FindAnyEntry("only.bmp")), 0x0C);
    EXPECT_EQ(library.FindAnyEntry("missing.bmp"), nullptr);
    EXPECT_TRUE(library.HasImage("only.bmp", "C"));
    EXPECT_FALSE(library.HasImage("only.bmp", "A"));
    EXPECT_TRUE(library.HasImage("shape.bmp", ""));

    // Duplicates share the entries; removing the source keeps them for the copy.
    EXPECT_EQ(library.DuplicateGroup("nobody"), "nobody(2)");
    EXPECT_EQ(library.DuplicateGroup("C"), "C(2)");
    EXPECT_EQ(library.DuplicateGroup("C"), "C(3)");
    PresetImageEntry* shared = library.FindEntry("C", "only.bmp");
    EXPECT_EQ(library.FindEntry("C(2)", "only.bmp"), shared);
    EXPECT_TRUE(library.RemoveGroup("C"));
    EXPECT_FALSE(library.RemoveGroup("C"));
    EXPECT_EQ(Marker(library.FindEntry("C(3)", "only.bmp")), 0x0C);

    // A copy is a new entry with its own bytes; removing an image leaves the group's others.
    ASSERT_TRUE(library.CopyImage("C(2)", "A", "only.bmp"));
    EXPECT_NE(library.FindEntry("A", "only.bmp"), library.FindEntry("C(2)", "only.bmp"));
    EXPECT_EQ(Marker(library.FindEntry("A", "only.bmp")), 0x0C);
    EXPECT_FALSE(library.CopyImage("C(2)", "A", "missing.bmp"));
    EXPECT_TRUE(library.RemoveImage("A", "only.bmp"));
    EXPECT_TRUE(library.RemoveImage("A", "never.bmp"));
    EXPECT_FALSE(library.RemoveImage("nobody", "only.bmp"));
    EXPECT_EQ(Marker(library.FindEntry("A", "shape.bmp")), 0x0A);
}

TEST(PresetImageLibraryTest, PreviewsAreSmallBitmapsAndBadFilesAreKeptEmpty) {
    CPresetImageLibrary library;
    ASSERT_TRUE(
        library.AddImage("P", "good.bmp", Bmp(40, 20, std::vector<std::uint32_t>(800, 0xFF8000)), 74, 54));
    ImageBytes* preview = library.GetGroupPreview("P", "good.bmp");
    ASSERT_NE(preview, nullptr);
    ASSERT_GT(preview->size, 54);
    EXPECT_EQ(std::memcmp(preview->data.get(), "BM", 2), 0);
    std::int32_t width = 0, height = 0;
    std::memcpy(&width, preview->data.get() + 18, 4);
    std::memcpy(&height, preview->data.get() + 22, 4);
    EXPECT_EQ(width, 74);
    EXPECT_EQ(std::abs(height), 54);
    ASSERT_TRUE(library.AddImage("P", "bad.bmp", Garbage(), 74, 54));
    const PresetImageEntry* bad = library.FindEntry("P", "bad.bmp");
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->bytes, nullptr);
    EXPECT_EQ(bad->preview, nullptr);
}

class LibraryTextureTest : public EffectDeviceTest, public CImageLibraryHost {
protected:
    unsigned long long QueryVideoMemory() override { return freeMemory; }
    unsigned long long VideoMemoryNeeded() override { return 1000; }
    int ScreenCount() override { return 1; }
    IDirect3DDevice9* ScreenDevice(int) override { return device; }
    const PresetData& CurrentPreset() override { return current; }
    const PresetData& PreviousPreset() override { return previous; }

    void SetUp() override {
        EffectDeviceTest::SetUp();
        // The library answers the effects' lookups, not the fixture's own table.
        SetEffectHost(nullptr);
    }

    unsigned long long freeMemory = 5000;
    PresetData current, previous;
};

TEST_F(LibraryTextureTest, TexturesAreMadePerScreenOnceAndPurgedToWhatIsOnScreen) {
    CPresetImageLibrary library;
    library.SetHost(this);
    ASSERT_TRUE(library.AddCommonImage("common.bmp", Plain(0xFFFFFF), 79, 59));
    ASSERT_TRUE(library.AddCommonImage("51w-b.bmp", Plain(0xFFFFFF), 79, 59));
    ASSERT_TRUE(library.AddImage("now", "own.bmp", Plain(0x00FF00), 74, 54));
    ASSERT_TRUE(library.AddImage("now", "bad.bmp", Garbage(), 74, 54));
    library.SetCurrentGroup("now");
    // A file only the common group holds gets the common entry's texture.
    EXPECT_TRUE(library.LoadTexture("common.bmp", kShapeTextureFilter, device, 0, kShapeTextureLevels, 0));
    EXPECT_NE(library.GetTexture("common.bmp", 0), nullptr);
    EXPECT_EQ(library.GetTexture("common.bmp", 1), nullptr);
    EXPECT_EQ(library.GetTexture("common.bmp", 5), nullptr);
    // Never twice for one screen; an undecodable file never gets one.
    EXPECT_FALSE(library.LoadTexture("common.bmp", kShapeTextureFilter, device, 0, kShapeTextureLevels, 0));
    EXPECT_FALSE(library.LoadTexture("bad.bmp", kShapeTextureFilter, device, 0, kShapeTextureLevels, 0));
    EXPECT_TRUE(
        library.LoadTexture("own.bmp", kBackgroundTextureFilter, device, 0, kBackgroundTextureLevels, 0));
    // The effects reach the library's textures; the library is the program's one.
    EXPECT_EQ(EffectHost().GetTexture("own.bmp", 0), library.GetTexture("own.bmp", 0));
    EXPECT_EQ(PresetImages, &library);
    library.ReleaseTextures();
    EXPECT_EQ(library.GetTexture("own.bmp", 0), nullptr);
    EXPECT_TRUE(library.LoadTexture("own.bmp", kShapeTextureFilter, device, 0, kShapeTextureLevels, 0));

    // Enough memory: nothing happens.
    library.LoadCommonTexture("common.bmp", kShapeTextureFilter, device, 0, kShapeTextureLevels);
    EXPECT_EQ(library.PurgeTextures(), 0);
    EXPECT_NE(library.GetTexture("common.bmp", 0), nullptr);
    // Short of memory: only what the presets on screen name, plus the outline fills, come back.
    freeMemory = 10;
    current.nShapeCnt = 1;
    current.aStrShape[0] = "own.bmp";
    EXPECT_EQ(library.PurgeTextures(), 1);
    EXPECT_NE(library.GetTexture("own.bmp", 0), nullptr);
    EXPECT_NE(library.GetTexture("51w-b.bmp", 0), nullptr);
    EXPECT_EQ(library.GetTexture("common.bmp", 0), nullptr);
    library.ReleaseTextures();
}

// As a BMP file and as a packed Targa file of 32 bits whose alpha is all opaque.
TEST_F(LibraryTextureTest, ImageShapesDrawWithTheirBlackKeyedOut) {
    // A white plus on black, 16 x 16.
    std::vector<std::uint32_t> plus(256, 0x000000);
    for (int i = 0; i < 16; ++i) {
        for (int k = 6; k < 10; ++k) {
            plus[static_cast<std::size_t>(i * 16 + k)] = 0xFFFFFF;
            plus[static_cast<std::size_t>(k * 16 + i)] = 0xFFFFFF;
        }
    }
    tgatest::Picture targa;
    targa.type = 10;
    targa.width = 16;
    targa.height = 16;
    targa.depth = 32;
    targa.alphaBits = 8;
    for (const std::uint32_t c : plus) {
        targa.pixels.insert(targa.pixels.end(),
                            {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                             static_cast<unsigned char>(c >> 16), 255});
    }
    const tgatest::Bytes tga = tgatest::Encode(targa);
    for (const char* name : {"plus.bmp", "plus.tga"}) {
        SCOPED_TRACE(name);
        CPresetImageLibrary library;
        std::unique_ptr<ImageBytes> file = Bmp(16, 16, plus);
        if (std::strcmp(name, "plus.tga") == 0) {
            file->size = static_cast<int>(tga.size());
            file->data = std::make_unique<char[]>(tga.size());
            std::memcpy(file->data.get(), tga.data(), tga.size());
        }
        ASSERT_TRUE(library.AddCommonImage(name, std::move(file), 79, 59));
        ASSERT_TRUE(library.LoadCommonTexture(name, kShapeTextureFilter, device, 0, kShapeTextureLevels));
        PlainShapeEffect effect;
        Attach(effect);
        preset.bImageShape = 1;
        preset.nShapeCnt = 1;
        preset.aStrShape[0] = name;
        preset.nBgRed = 200; // a red background shows through the keyed-out corners
        ASSERT_TRUE(effect.CreateResources(device));
        ShapeRecord* shapes = effect.GetNewShapes();
        shapes[0].size = 0.5f; // 64 pixels across the 128-pixel target
        shapes[0].red = shapes[0].green = shapes[0].blue = 255;
        effect.NewShapeCount = 1;
        ASSERT_TRUE(effect.Render());
        const auto pixels = ReadTarget();
        auto at = [&](int x, int y) { return Rgb(pixels[static_cast<std::size_t>(y * kSize + x)]); };
        EXPECT_EQ(at(64, 64), 0xFFFFFFu); // the plus
        EXPECT_EQ(at(64, 36), 0xFFFFFFu);
        EXPECT_EQ(at(40, 40), 0xC80000u); // its black corners keyed out
        EXPECT_EQ(at(88, 88), 0xC80000u);
        EXPECT_EQ(at(4, 4), 0xC80000u); // outside the quad
        effect.ReleaseResources();
        library.ReleaseTextures();
    }
}

} // namespace
