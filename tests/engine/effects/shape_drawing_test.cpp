// The shared drawing on a real device: transforms, render states, going live, the live-shape pass
// with its batches, backgrounds and outlines, read back as pixels.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/effects/effect_globals.h"
#include "tests/engine/effects/effect_fixture.h"

namespace {

using effecttest::EffectDeviceTest;
using effecttest::PlainShapeEffect;

constexpr std::uint32_t kRed = 0xFFFF0000u;

// Where normalised (x, y) lands in pixels of a size x size target, through the effect's matrix.
std::array<float, 2> ToPixels(const CVisualEffect& effect, float x, float y, int size) {
    const auto& m = effect.WorldViewProjection;
    const float cx = x * m[0][0] + y * m[1][0] + m[3][0];
    const float cy = x * m[0][1] + y * m[1][1] + m[3][1];
    return {(cx + 1.0f) * 0.5f * static_cast<float>(size), (1.0f - cy) * 0.5f * static_cast<float>(size)};
}

class ShapeDrawingTest : public EffectDeviceTest {
protected:
    void SetUp() override {
        EffectDeviceTest::SetUp();
        Attach(effect);
    }
    void TearDown() override {
        effect.ReleaseResources();
        EffectDeviceTest::TearDown();
    }

    // A frame: build from the notes, then draw into the back buffer.
    bool Frame() {
        effect.BuildShapes();
        return effect.Render();
    }

    PlainShapeEffect effect;
};

TEST_F(ShapeDrawingTest, TransformsMapCornersPanAndTurn) {
    effect.SetTransforms(device);
    struct Case {
        int panX, panY, rotate;
        float x, y;
        float px, py;
    };
    const Case cases[] = {
        {0, 0, 0, -1, 1, 0, 0},    {0, 0, 0, 1, -1, 128, 128}, {0, 0, 0, 0, 0, 64, 64},
        {50, 0, 0, 0, 0, 128, 64}, {0, -25, 0, 0, 0, 64, 96}, // panning by half the target, a quarter down
        {0, 0, 1, 1, 0, 64, 128},  {0, 0, 2, 1, 0, 0, 64},     {0, 0, 7, 1, 0, 64, 0},
    };
    for (const Case& c : cases) {
        preset.nPanningx = c.panX;
        preset.nPanningy = c.panY;
        preset.nRotateScr = c.rotate;
        effect.SetTransforms(device);
        const auto p = ToPixels(effect, c.x, c.y, kSize);
        EXPECT_NEAR(p[0], c.px, 1e-3) << c.panX << " " << c.panY << " " << c.rotate;
        EXPECT_NEAR(p[1], c.py, 1e-3) << c.panX << " " << c.panY << " " << c.rotate;
    }
}

TEST_F(ShapeDrawingTest, RenderStatesFollowBlendingMode) {
    auto state = [&](D3DRENDERSTATETYPE s) {
        DWORD v = 0;
        device->GetRenderState(s, &v);
        return v;
    };
    auto stage = [&](D3DTEXTURESTAGESTATETYPE s) {
        DWORD v = 0;
        device->GetTextureStageState(0, s, &v);
        return v;
    };
    // Additive.
    preset.bAlphaBlend = 1;
    effect.SetRenderStates(device, 0.5f);
    EXPECT_EQ(state(D3DRS_ALPHABLENDENABLE), TRUE);
    EXPECT_EQ(state(D3DRS_SRCBLEND), D3DBLEND_ONE);
    EXPECT_EQ(state(D3DRS_DESTBLEND), D3DBLEND_ONE);
    EXPECT_EQ(state(D3DRS_ALPHATESTENABLE), FALSE);
    EXPECT_EQ(stage(D3DTSS_ALPHAOP), D3DTOP_MODULATE);
    // By blend factor, trunc(0.5 x 255) in every byte.
    preset.bAlphaBlend = 0;
    effect.BlendFactorMode = 1;
    effect.SetRenderStates(device, 0.5f);
    EXPECT_EQ(state(D3DRS_SRCBLEND), D3DBLEND_BLENDFACTOR);
    EXPECT_EQ(state(D3DRS_DESTBLEND), D3DBLEND_INVBLENDFACTOR);
    EXPECT_EQ(state(D3DRS_BLENDFACTOR), 0x7F7F7F7Fu);
    EXPECT_EQ(state(D3DRS_ALPHATESTENABLE), TRUE);
    EXPECT_EQ(state(D3DRS_ALPHAFUNC), D3DCMP_NOTEQUAL);
    EXPECT_EQ(stage(D3DTSS_ALPHAOP), D3DTOP_SELECTARG1);
    EXPECT_EQ(stage(D3DTSS_ALPHAARG1), D3DTA_TEXTURE);
    // Opaque, dropping texels of alpha 0.
    effect.BlendFactorMode = 0;
    effect.SetRenderStates(device, 0.5f);
    EXPECT_EQ(state(D3DRS_ALPHABLENDENABLE), FALSE);
    EXPECT_EQ(state(D3DRS_ALPHATESTENABLE), TRUE);
    EXPECT_EQ(state(D3DRS_ALPHAREF), 0u);
    for (DWORD s : {state(D3DRS_CULLMODE)}) {
        EXPECT_EQ(s, D3DCULL_CCW);
    }
    EXPECT_EQ(stage(D3DTSS_COLOROP), D3DTOP_MODULATE);
    EXPECT_EQ(stage(D3DTSS_COLORARG1), D3DTA_TEXTURE);
    EXPECT_EQ(stage(D3DTSS_COLORARG2), D3DTA_DIFFUSE);
}

TEST_F(ShapeDrawingTest, GoingLiveStampsGroupsByMainToneMode) {
    ASSERT_TRUE(effect.CreateResources(device));
    SetNotes({{10, 50, 0, 0, 255, 0, 0}, {10, 50, 0, 0, 0, 255, 0}, {10, 0.5f, 0, 0, 0, 0, 255}});
    PlainShapeEffect::counter = 62;
    host.now = 1234.5;
    effect.BuildShapes();
    ASSERT_EQ(effect.NewShapeCount, 2); // a level that truncates to 0 makes no shape
    notes.MainToneMode = 1;
    effect.AddShapes(effect.GetNewShapes(), effect.NewShapeCount);
    notes.MainToneMode = 0;
    effect.BuildShapes();
    effect.AddShapes(effect.GetNewShapes(), effect.NewShapeCount);
    effect.AddShapes(effect.GetNewShapes(), 0);
    std::vector<int> groups;
    for (const ShapeRecord& s : effect.LiveShapes()) {
        groups.push_back(s.textureGroup);
        EXPECT_EQ(s.birth, 1234.5);
        EXPECT_EQ(s.imageIndex, -1);
    }
    // Per shape in main-tone mode (wrapping at 64), once per call otherwise, also for no shapes.
    EXPECT_EQ(groups, (std::vector<int>{62, 63, 0, 0}));
    EXPECT_EQ(PlainShapeEffect::counter, 2);
}

TEST_F(ShapeDrawingTest, NewShapesTakePanFromTheNoteAndOwnTheirOutline) {
    std::array<double, 4096> wave{};
    wave[0] = 7.0;
    wave[511] = 9.0;
    effect.SetSamples(wave.data());
    SetNotes({{100, 40, 12.5f, 0, 200, 10, 10}});
    effect.SetSampleFormat(2, 44100);
    effect.BuildShapes();
    ASSERT_EQ(effect.NewShapeCount, 1);
    const ShapeRecord& shape = effect.GetNewShapes()[0];
    EXPECT_EQ(shape.pan, 12.5f);
    EXPECT_EQ(shape.bin, 100);
    EXPECT_FLOAT_EQ(shape.frequency, 100 * effect.HzPerBin);
    ASSERT_EQ(shape.outlineLength, 512);
    EXPECT_EQ(shape.outline[0], 7.0);
    EXPECT_EQ(shape.outline[511], 9.0);
    // Mono sources put every shape at pan 0.
    effect.SetSampleFormat(1, 44100);
    effect.BuildShapes();
    EXPECT_EQ(effect.GetNewShapes()[0].pan, 0.0f);
}

TEST_F(ShapeDrawingTest, BatchesDrawAHundredShapesPerGroupAndKeepTheRest) {
    preset.bImageShape = 1;
    preset.nShapeCnt = 0; // no image: untextured quads
    ASSERT_TRUE(effect.CreateResources(device));
    // 101 shapes of one group on an 11 x 10 grid of 8-pixel cells, the last one alone on row 10.
    ShapeRecord* shapes = effect.GetNewShapes();
    for (int i = 0; i < 101; ++i) {
        shapes[i].x = -1.0f + (static_cast<float>(i % 11) * 10.0f + 8.0f) / 64.0f;
        shapes[i].y = 1.0f - (static_cast<float>(i / 11) * 10.0f + 8.0f) / 64.0f;
        shapes[i].size = 0.02f;
        shapes[i].red = 255;
    }
    effect.NewShapeCount = 101;
    ASSERT_TRUE(effect.Render());
    auto pixelOf = [&](int i) {
        const auto pixels = ReadTarget();
        const int px = (i % 11) * 10 + 8, py = (i / 11) * 10 + 8;
        return Rgb(pixels[static_cast<std::size_t>(py * kSize + px)]);
    };
    EXPECT_EQ(pixelOf(0), 0xFF0000u);
    EXPECT_EQ(pixelOf(50), 0xFF0000u);
    EXPECT_EQ(pixelOf(99), 0xFF0000u);
    EXPECT_EQ(pixelOf(100), 0u);
    EXPECT_EQ(effect.LiveShapes().size(), 101u);
}

TEST_F(ShapeDrawingTest, ShapeIndexFromFilesIsKeptWithinTheImages) {
    preset.bImageShape = 1;
    preset.bAnimateShape = 1;
    preset.nShapeChangeSpeed = 60;
    preset.fRespFreqMax = 1.0e6f;
    preset.nShapeCnt = 2;
    preset.aStrShape[0] = "a";
    preset.aStrShape[1] = "b";
    AddTexture("b", 2, 2, std::vector<std::uint32_t>(4, 0xFF00FF00u));
    ASSERT_TRUE(effect.CreateResources(device));
    SetNotes({{200, 50, 0, 0, 255, 255, 255}});
    for (int index : {5, -3, 1}) {
        preset.nShapeIndex = index;
        ASSERT_TRUE(Frame());
        EXPECT_GE(preset.nShapeIndex, 0) << index;
        EXPECT_LT(preset.nShapeIndex, 2) << index;
    }
    // No images at all: nothing divides by zero, the shapes draw untextured.
    preset.nShapeCnt = 0;
    preset.nShapeIndex = 7;
    EXPECT_TRUE(Frame());
}

TEST_F(ShapeDrawingTest, LiveShapesAreBounded) {
    preset.bImageShape = 1;
    ASSERT_TRUE(effect.CreateResources(device));
    std::vector<NoteRecord> records(100, NoteRecord{1, 50, 0, 0, 255, 255, 255});
    SetNotes(records);
    for (int frame = 0; frame < 25; ++frame) {
        ASSERT_TRUE(Frame());
    }
    EXPECT_EQ(effect.LiveShapes().size(), kMaxLiveShapes);
}

TEST_F(ShapeDrawingTest, BackgroundIsLetterboxedOrPlainColour) {
    // A 64 x 32 red image on a square view: full width, bars of 32 pixels above and below.
    preset.nBgType = 1;
    preset.nBgCnt = 1;
    preset.aStrBg[0] = "wide.bmp";
    AddTexture("wide.bmp", 64, 32, std::vector<std::uint32_t>(64 * 32, kRed));
    ASSERT_TRUE(effect.CreateResources(device));
    ASSERT_TRUE(effect.Render());
    const auto pixels = ReadTarget();
    for (int x : {0, 64, 127}) {
        EXPECT_EQ(Rgb(pixels[static_cast<std::size_t>(16 * kSize + x)]), 0u) << x;
        EXPECT_EQ(Rgb(pixels[static_cast<std::size_t>(31 * kSize + x)]), 0u) << x;
        EXPECT_EQ(Rgb(pixels[static_cast<std::size_t>(32 * kSize + x)]), 0xFF0000u) << x;
        EXPECT_EQ(Rgb(pixels[static_cast<std::size_t>(95 * kSize + x)]), 0xFF0000u) << x;
        EXPECT_EQ(Rgb(pixels[static_cast<std::size_t>(96 * kSize + x)]), 0u) << x;
    }
    // A first background without a texture is drawn without it: the black ground, nothing of the
    // picture placed before.
    preset.aStrBg[0] = "missing.bmp";
    ASSERT_TRUE(effect.CreateResources(device));
    ASSERT_TRUE(effect.Render());
    for (const std::uint32_t pixel : ReadTarget()) {
        ASSERT_EQ(Rgb(pixel), 0u);
    }
    // ...also should a texture of that name appear after the resources were made.
    AddTexture("missing.bmp", 64, 32, std::vector<std::uint32_t>(64 * 32, kRed));
    ASSERT_TRUE(effect.Render());
    for (const std::uint32_t pixel : ReadTarget()) {
        ASSERT_EQ(Rgb(pixel), 0u);
    }
    // An unknown type draws as a colour.
    preset.nBgType = 9;
    preset.nBgRed = 0x110;
    preset.nBgGreen = 0x20;
    preset.nBgBlue = 0x30;
    ASSERT_TRUE(effect.CreateResources(device));
    ASSERT_TRUE(effect.Render());
    EXPECT_EQ(Rgb(ReadTarget()[0]), 0x102030u);
}

TEST_F(ShapeDrawingTest, OutlinesDrawAsRingDiscOrLine) {
    // A constant outline (waveType 0, all zero) is a circle of radius 0.5 x size.
    ASSERT_TRUE(effect.CreateResources(device));
    SetNotes({{800, 50, 0, 0, 0, 0, 255}}); // size 0.8: radius 0.4 x 64 = 25.6 pixels
    struct Case {
        int image, fill, smooth;
        bool centre, ring;
    };
    // A negative image flag (only an edited preset holds one) is clamped to outlines.
    const Case cases[] = {{0, 1, 0, true, true},  {0, 0, 1, false, true},  {0, 0, 0, false, true},
                          {-3, 1, 0, true, true}, {-3, 0, 1, false, true}, {-3, 0, 0, false, true}};
    for (const Case& c : cases) {
        preset.bImageShape = c.image;
        options.bFillInside = c.fill;
        options.bSmoothOutline = c.smooth;
        ASSERT_TRUE(Frame());
        const auto pixels = ReadTarget();
        const std::uint32_t centre = Rgb(pixels[64 * kSize + 64]);
        const std::uint32_t edge = Rgb(pixels[64 * kSize + 64 + 24]);
        const std::uint32_t outside = Rgb(pixels[64 * kSize + 64 + 30]);
        EXPECT_EQ(centre != 0, c.centre) << c.fill << c.smooth;
        EXPECT_EQ(edge != 0 || Rgb(pixels[64 * kSize + 64 + 25]) != 0, c.ring) << c.fill << c.smooth;
        EXPECT_EQ(outside, 0u) << c.fill << c.smooth;
    }
}

} // namespace
