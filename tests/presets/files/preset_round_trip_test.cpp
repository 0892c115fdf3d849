// A built-in preset applied to the real "Original" effect on a real device, saved from the live
// preset as a ".KLV", opened into an emptied store and applied again: both draw the same picture.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/effects/effect_globals.h"
#include "engine/effects/original_effect.h"
#include "engine/engine_globals.h"
#include "engine/outputs/output_globals.h"
#include "engine/render_pause.h"
#include "platform/base/crt_rand.h"
#include "presets/store/preset_options_text.h"
#include "tests/engine/effects/effect_fixture.h"
#include "tests/presets/files/files_fixture.h"
#include "tests/support/engine_state.h"
#include "tests/support/preset_state.h"
#include "tests/support/temp_folder.h"

namespace {

using effecttest::EffectDeviceTest;

// Holds the state both tests run in: one output on the fixture's device, "Original" effects in
// every instance slot of screen 0, and a fake files host backed by this fixture's own image
// library. Globals are filled in SetUp and handed back in TearDown, while the draw itself is made
// repeatable so that two pictures can be compared pixel by pixel.
class RoundTrip : public EffectDeviceTest {
protected:
    void SetUp() override {
        EffectDeviceTest::SetUp();
        ASSERT_FALSE(dir.empty());
        CreatePauseEvents();
        for (auto& instance : EffectInstances[0][0]) {
            instance = new COriginalEffect();
        }
        OutputCount = 1;
        ScreenDevices[0].device = device;
        ScreenViewWidth[0] = ScreenViewHeight[0] = ScreenTargetWidth[0] = ScreenTargetHeight[0] = kSize;
        files.library = &library;
        SetPresetFilesHost(&files);
    }

    // Undone before the base fixture's TearDown: the effects give up their resources first, and
    // the global files host must not keep pointing at members that are about to be destroyed.
    void TearDown() override {
        SetPresetFilesHost(nullptr);
        for (auto& instance : EffectInstances[0][0]) {
            instance->ReleaseResources();
            delete instance;
            instance = nullptr;
        }
        ScreenDevices[0].device = nullptr;
        EffectDeviceTest::TearDown();
    }

    // The same shapes and the same clock for 40 frames of the screen's current effect.
    std::vector<std::uint32_t> Draw() {
        auto* effect = static_cast<COriginalEffect*>(CurrentEffect[0]);
        EXPECT_NE(effect, nullptr);
        // A fatal assertion cannot be used in a function that returns a value, so a missing effect
        // gives an empty picture, which the caller's count of lit pixels then rejects.
        if (!effect) {
            return {};
        }
        // Seed and clock restart on each call; otherwise a second call would draw with other
        // random numbers and times, and equal presets would give different pictures.
        plat::CrtSrand(7);
        host.now = 0.0;
        for (int frame = 0; frame < 40; ++frame) {
            ShapeRecord* shapes = effect->GetNewShapes();
            // x steps through -0.6, -0.3, 0, 0.3 and 0.6, then starts again; frame 3, for example,
            // gives 0.3.
            shapes[0].x = 0.3f * static_cast<float>(frame % 5) - 0.6f;
            shapes[0].y = 0.2f;
            shapes[0].size = 0.15f;
            shapes[0].red = 250;
            shapes[0].green = 120;
            shapes[0].blue = 40;
            shapes[0].level = 200;
            // Slot 0 is filled on every frame but counted only on each third one: frames 0, 3, up
            // to 39, so 14 shapes in all.
            effect->NewShapeCount = frame % 3 == 0 ? 1 : 0;
            EXPECT_TRUE(effect->Render());
            host.now += 1.0 / 60.0;
        }
        return ReadTarget();
    }

    // The pause, the outputs, the effects on screen, the sequence and the live preset are left as found.
    testsupport::EngineState engineState;
    testsupport::PresetState presetState;
    testsupport::TempFolder folder{"kalevo-roundtrip"};
    const filestest::fs::path dir = folder.Path();
    filestest::FakeFilesHost files;
    CPresetImageLibrary library;
    CPresetFile presetFile;
};

TEST_F(RoundTrip, ASavedAndReopenedPresetDrawsLikeTheOriginal) {
    const char* root = std::getenv("KALEVO_SOURCE_DIR");
    ASSERT_NE(root, nullptr);
    const std::string data = std::string(root) + "/data/presets/";
    ASSERT_EQ(PresetStore.Read((data + "preset_config.ini").c_str()), 1);
    CIniFile options;
    const filestest::Bytes text = filestest::ReadFile(data + "preset_extraConfig.ini");
    ASSERT_EQ(options.LoadFromMemory(reinterpret_cast<const char*>(text.data()),
                                     static_cast<unsigned>(text.size()), 0),
              1);
    ASSERT_GT(PutPresetOptionsFromText(options), 0);
    ASSERT_EQ(PresetStore.FindPreset("Preset1")->strEqualizer, "Original");

    PresetSequence.ApplyPreset(CPresetSequence::kFallbackIndex, 1, nullptr, nullptr);
    const std::vector<std::uint32_t> before = Draw();
    // Two black pictures would also compare equal, so the first must show more than 50 lit pixels
    // before the comparison means anything.
    int lit = 0;
    for (std::uint32_t pixel : before) {
        lit += Rgb(pixel) != 0 ? 1 : 0;
    }
    ASSERT_GT(lit, 50);

    const std::string path = (dir / "Preset1 copy.KLV").string();
    ASSERT_EQ(files.items.size(), 0u);
    ASSERT_EQ(presetFile.SavePresetFile(path, 1, 1, "round trip", filestest::FilledImage(74, 54, 0), nullptr,
                                        nullptr, nullptr, -1),
              1);
    // With the store and the options emptied, the second picture can draw only on what the import
    // brings back from the file.
    PresetStore.FreeAll();
    PresetOptionsMap.clear();
    ASSERT_EQ(presetFile.ImportPresetFile(path), 1);
    // The imported preset is stored under the path of its file, which is also the name the
    // sequence is given below.
    ASSERT_NE(PresetStore.FindPreset(path.c_str()), nullptr);

    PresetSequence.Add(20, path);
    PresetSequence.ApplyPreset(20, 1, nullptr, nullptr);
    // The second apply must have switched to another effect instance, so the picture is not drawn
    // by the one that already ran 40 frames.
    ASSERT_NE(CurrentEffect[0], PreviousEffect[0]);
    EXPECT_EQ(CurrentPreset.presetFileName, path);
    EXPECT_EQ(Draw(), before);
}

TEST_F(RoundTrip, TheThumbnailIsScreen0sPictureAndFollowsInversion) {
    YDXTexture target;
    ASSERT_EQ(target.Create(device, kSize, kSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT),
              1);
    IDirect3DSurface9* surface = nullptr;
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(target.resource->GetSurfaceLevel(0, &surface), D3D_OK);
    ASSERT_EQ(device->GetRenderTarget(0, &backBuffer), D3D_OK);
    device->SetRenderTarget(0, surface);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00204080, 1.0f, 0);
    // The back buffer is put back as target before both surface references, each added by its
    // getter, are released.
    device->SetRenderTarget(0, backBuffer);
    surface->Release();
    backBuffer->Release();
    // Swapping lends the cleared texture to screen 0 without touching reference counts; the swap
    // at the end must return it so that each owner keeps its own resource.
    std::swap(CurrentTargets[0].resource, target.resource);

    // The base host is used here instead of the fake one, so its own GrabThumbnail runs.
    CPresetFilesHost plain;
    for (int invert : {0, 1}) {
        CurrentPreset.bInvertColor = invert;
        std::unique_ptr<YImage> thumbnail = plain.GrabThumbnail();
        ASSERT_NE(thumbnail, nullptr);
        EXPECT_EQ(thumbnail->Width(), 74);
        EXPECT_EQ(thumbnail->Height(), 54);
        // The middle pixel, row 27 and column 37 of 74 x 54: (27 * 74 + 37) * 4 = byte 8140,
        // stored blue, green, red.
        const BYTE* px = thumbnail->Bits() + (27 * 74 + 37) * 4;
        const std::uint32_t rgb = static_cast<std::uint32_t>(px[2] << 16 | px[1] << 8 | px[0]);
        // Inversion takes each channel from 255: 0x20 becomes 0xDF, 0x40 becomes 0xBF and 0x80
        // becomes 0x7F.
        EXPECT_EQ(rgb, invert ? 0xDFBF7Fu : 0x204080u) << invert;
    }
    std::swap(CurrentTargets[0].resource, target.resource);
    CurrentPreset.bInvertColor = 0;
}

} // namespace
