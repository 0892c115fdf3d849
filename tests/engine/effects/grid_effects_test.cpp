// Placement of the effects that put notes on fixed places: Ameba's honeycomb and SonicRadar's
// disc, with their sizes, their fades and how they draw.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/effects/ameba_effect.h"
#include "engine/effects/sonic_radar_effect.h"
#include "tests/engine/effects/effect_fixture.h"

namespace {

using effecttest::EffectDeviceTest;

// A4 = 440 Hz is octave 5, pitch class 9 of the colour library.
double NoteHz(int octave, double pitch, int divisions = 12) {
    const double note = octave * 12 + pitch * 12.0 / divisions;
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

NoteRecord At(double hz, float level, float pan = 0.0f) {
    return {static_cast<int>(std::lround(hz)), level, pan, static_cast<float>(hz), 200, 40, 40};
}

class GridEffectsTest : public EffectDeviceTest {
protected:
    void SetUp() override {
        EffectDeviceTest::SetUp();
        for (CVisualEffect* effect :
             {static_cast<CVisualEffect*>(&ameba), static_cast<CVisualEffect*>(&radar)}) {
            Attach(*effect);
            effect->HzPerBin = 1.0f; // a bin is a hertz
        }
        preset.nShapeSize = 50;
    }
    void TearDown() override {
        ameba.ReleaseResources();
        radar.ReleaseResources();
        EffectDeviceTest::TearDown();
    }

    CAmebaEffect ameba;
    CSonicRadarEffect radar;
};

TEST_F(GridEffectsTest, AmebaPlacesNotesOnTheirOctaveRowAndPitchColumn) {
    struct Case {
        int octave, pitch;
        float x, y;
    };
    const Case cases[] = {
        {4, 3, -0.35f, -0.45f}, {5, 3, -0.18f, -0.2f}, {9, 0, -0.6f, 0.8f},
        {3, 11, 0.94f, -0.7f},  {2, 3, -0.18f, -0.7f}, // below the rows: octave 3's row
        {10, 3, -0.18f, 0.8f},                         // above: octave 9's row
    };
    for (const Case& c : cases) {
        SetNotes({At(NoteHz(c.octave, c.pitch), 40.0f), At(NoteHz(c.octave, c.pitch) * 1.001, 20.0f)});
        ameba.BuildShapes();
        ASSERT_EQ(ameba.NewShapeCount, 2);
        for (int i = 0; i < 2; ++i) { // the same pitch class of an octave shares its place
            EXPECT_NEAR(ameba.GetNewShapes()[i].x, c.x, 1e-5) << c.octave << " " << c.pitch;
            EXPECT_NEAR(ameba.GetNewShapes()[i].y, c.y, 1e-5) << c.octave << " " << c.pitch;
        }
        EXPECT_FLOAT_EQ(ameba.GetNewShapes()[0].level, 100.0f);
    }
}

TEST_F(GridEffectsTest, AmebaSizesFollowLevelOctaveFreezeAndTransformSize) {
    SetNotes({At(NoteHz(3, 0), 40.0f), At(NoteHz(8, 0), 40.0f), At(NoteHz(8, 0), 20.0f)});
    ameba.BuildShapes();
    const ShapeRecord* s = ameba.GetNewShapes();
    // factor x 1/300 x nShapeSize x 0.02 x level / 90 with level = 2.5 x the note's.
    EXPECT_NEAR(s[0].size, 115.0 / 300.0 * 50 * 0.02 * 100.0 / 90.0, 1e-5);
    EXPECT_NEAR(s[1].size / s[0].size, 90.0 / 115.0, 1e-5);
    EXPECT_NEAR(s[2].size / s[1].size, 0.5, 1e-5);
    const float at2048 = s[0].size;
    ameba.SetFftSize(4096);
    ameba.BuildShapes();
    EXPECT_NEAR(ameba.GetNewShapes()[0].size, at2048 * 1.7f, 1e-5);
    options.bSizeFreeze = 1;
    ameba.BuildShapes();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(ameba.GetNewShapes()[i].size, 50 * 0.014f);
    }
}

TEST_F(GridEffectsTest, RadarPutsOctavesOnRingsAndQuarterTonesOnSpokes) {
    struct Case {
        int octave, quarterTone;
        bool drawn;
        int spoke;
        double radius;
    };
    const Case cases[] = {
        {3, 6, true, 0, 0.8},                            // pitch 6 lies at 0 degrees
        {3, 0, true, 6, 0.8},                            // pitch 0 at 90 degrees
        {10, 7, true, 23, 0.105},                        // rising pitch turns clockwise
        {6, 12, true, 18, 0.42},  {2, 6, false, 0, 0.0}, // octave 2 has no ring
    };
    for (const Case& c : cases) {
        SetNotes({At(NoteHz(c.octave, c.quarterTone, 24), 50.0f)});
        radar.BuildShapes();
        ASSERT_EQ(radar.NewShapeCount, c.drawn ? 1 : 0) << c.octave;
        if (!c.drawn) {
            continue;
        }
        const ShapeRecord& s = radar.GetNewShapes()[0];
        EXPECT_EQ(s.spoke, c.spoke);
        const double angle = c.spoke * 15.0 * 0.017453292;
        EXPECT_NEAR(s.x, c.radius * std::cos(angle), 1e-5);
        EXPECT_NEAR(s.y, c.radius * std::sin(angle), 1e-5);
    }
    // Below level 1 nothing, at level 1 or 2 a shape of size 0.
    SetNotes({At(440.0, 0.9f), At(440.0, 2.0f)});
    radar.BuildShapes();
    ASSERT_EQ(radar.NewShapeCount, 1);
    EXPECT_EQ(radar.GetNewShapes()[0].size, 0.0f);
}

TEST_F(GridEffectsTest, RadarSizesShrinkTowardsTheCentre) {
    SetNotes({At(NoteHz(3, 6, 24), 60.0f), At(NoteHz(10, 6, 24), 60.0f)});
    radar.BuildShapes();
    const ShapeRecord* s = radar.GetNewShapes();
    EXPECT_NEAR(s[0].size, 40 * 0.01 * 60 * 0.014814815 * 50 * 0.02, 1e-5);
    EXPECT_NEAR(s[0].size / s[1].size, 40.0 / 6.0, 1e-4);
    radar.SetFftSize(4096);
    const float before = s[0].size;
    radar.BuildShapes();
    EXPECT_NEAR(radar.GetNewShapes()[0].size, before * 1.7f, 1e-5);
}

TEST_F(GridEffectsTest, RadarShapesWithoutFadeTimesLiveOneFrame) {
    preset.fFoTime = 0.0f;
    options.fFadeInTime = 0.0f;
    preset.bImageShape = 1;
    ASSERT_TRUE(radar.CreateResources(device));
    SetNotes({At(NoteHz(5, 6, 24), 60.0f)});
    host.now = 100.0;
    radar.BuildShapes();
    ASSERT_TRUE(radar.Render());
    EXPECT_EQ(radar.LiveShapes().size(), 1u); // age 0 is not beyond 0
    SetNotes({});
    host.now = 116.0;
    radar.BuildShapes();
    ASSERT_TRUE(radar.Render());
    EXPECT_TRUE(radar.LiveShapes().empty());
}

TEST_F(GridEffectsTest, RadarFadesByThePlainPhaseAndDrawsEachSpokesImage) {
    options.fFadeInTime = 1.0f;
    preset.fFoTime = 2.0f;
    ShapeRecord shape;
    shape.red = 200;
    shape.birth = 0.0;
    struct Case {
        double age;
        float alpha;
    };
    for (const Case& c :
         {Case{0, 0.0f}, Case{500, 0.5f}, Case{1000, 1.0f}, Case{2000, 0.5f}, Case{3000, 0.0f}}) {
        const ShapeState state = radar.FadeShape(shape, c.age);
        EXPECT_FALSE(state.expired) << c.age;
        EXPECT_NEAR(state.blend, c.alpha, 1e-6) << c.age;
        EXPECT_EQ(state.red, static_cast<int>(200 * c.alpha)) << c.age;
    }
    EXPECT_TRUE(radar.FadeShape(shape, 3000.5).expired);

    // Spoke 0 (pitch 6) shows image 0, spoke 6 (pitch 0) image 6; an unloaded name draws untextured.
    options.fFadeInTime = 0.0f;
    preset.bImageShape = 1;
    preset.nShapeCnt = 0; // the spokes' images are read whatever the count
    preset.aStrShape[0] = "green";
    AddTexture("green", 2, 2, std::vector<std::uint32_t>(4, 0xFF00FF00u));
    ASSERT_TRUE(radar.CreateResources(device));
    SetNotes({At(NoteHz(3, 6, 24), 100.0f), At(NoteHz(3, 0, 24), 100.0f)});
    radar.BuildShapes();
    ASSERT_TRUE(radar.Render());
    const auto pixels = ReadTarget();
    auto at = [&](double x, double y) {
        const int px = static_cast<int>((x + 1.0) * 0.5 * kSize),
                  py = static_cast<int>((1.0 - y) * 0.5 * kSize);
        return Rgb(pixels[static_cast<std::size_t>(py * kSize + px)]);
    };
    // The green texture keeps only the note colour's green; without a texture the colour shows.
    EXPECT_EQ(at(0.8, 0.0) & 0xFF00FFu, 0u);
    EXPECT_GT(at(0.8, 0.0) & 0x00FF00u, 0u);
    EXPECT_GT(at(0.0, 0.8) & 0xFF0000u, 0x800000u);
}

TEST_F(GridEffectsTest, RadarReleaseFreesEveryResource) {
    ASSERT_TRUE(radar.CreateResources(device));
    ASSERT_TRUE(radar.CreateResources(device)); // again on the same device, as after a reset
    radar.ReleaseResources();
    EXPECT_EQ(radar.GetBackgroundVB()->GetInterface(), nullptr);
    // The device keeps no resource of the effect alive.
    device->AddRef();
    EXPECT_EQ(device->Release(), 1u);
}

} // namespace
