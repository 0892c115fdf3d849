/*
 * Drives real presets, analysis, drawing and file decoding together, and judges the result by the
 * pixels that reach a simulated preview window. The fixture wires the outputs, tables, presets and
 * decoders to the engine in SetUp. A test then applies a preset, plays a synthesised chord through
 * the engine frame by frame, reads back the last presented picture and reduces it to a pixel count
 * and a centre. The checks compare centres between chords instead of exact images, so they depend
 * on where shapes move, not on how each one is drawn.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/analysis/analysis_tables.h"
#include "engine/sequence/preset_sequence.h"
#include "platform/base/paths.h"
#include "presets/store/preset_store.h"
#include "sound/plugin_host/decoder_registry.h"
#include "tests/engine/frame/engine_fakes.h"
#include "tests/engine/outputs/output_fakes.h"
#include "tests/plugins/decoders/wav_maker.h"
#include "tests/support/preset_state.h"

using namespace enginetest;

namespace {

std::string Env(const char* name) {
    // getenv gives null for an unset variable, and building a std::string from null is undefined,
    // so unset and empty both come back as an empty string.
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Where the shapes of a picture are: how many pixels differ from the background colour, and their
// centre.
struct Shapes {
    int count = 0;
    double x = 0, y = 0;
};

// The built-in presets through the engine, the real compositor and the display outputs, from a WAV
// file decoded by our decoder plug-in, into the preview's presented frames.
class PictureEndToEnd : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_FALSE(Env("KALEVO_APP_DIR").empty());
        ASSERT_EQ(LoadAnalysisTables((Env("KALEVO_APP_DIR") + "/Kalevo/dat").c_str()), 1);
        plat::d3d::SimulatedDisplay display;
        display.desktop = outputtest::Mode(1024, 768);
        display.modes = {outputtest::Mode(640, 480), outputtest::Mode(1024, 768)};
        plat::d3d::SimulateDisplays({display});
        // Picture expects this width and Find splits the pixel index into column and row with a
        // fixed 400, so a new width has to change in all three places.
        plat::d3d::SetWindowClientSize(screens.PreviewWindow(), 400, 300);
        screens.dataFolder = outputtest::MakeDataFolder("picture");
        outputs = std::make_unique<CDisplayOutputs>(screens);
        DisplayOutputs = outputs.get();
        ASSERT_EQ(outputs->InitGraphics(), 1);
        ASSERT_EQ(outputs->CreateEffectInstances(0), 1);
        Compositor = &compositorOfScreens;
        // Starting from null lets the test's check after Apply prove that applying the preset
        // chose an effect, not that one was left from before.
        CurrentEffect[0] = PreviousEffect[0] = nullptr;

        std::ifstream file(Env("KALEVO_SOURCE_DIR") + "/data/presets/preset_config.ini", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        const std::string presets = text.str();
        ASSERT_EQ(PresetStore.Parse(presets.data(), static_cast<unsigned>(presets.size())), 1);

        // The size comes first because the threshold table on the next line is picked by it. Play
        // also divides by it to know how many frames a file holds.
        FftSize = 2048;
        CurrentAthTable = AthTableFor(FftSize);
        CurrentContrastTable = ContrastCurve(kContrast100);
        engine->Init();
        plat::OverrideProgramFolder(Env("KALEVO_APP_DIR"));
        ASSERT_TRUE(decoders.EnumerateFileDecoders());
    }
    void TearDown() override {
        plat::OverrideProgramFolder("");
        // A set-up that stopped at a failed assertion may have made no outputs.
        if (outputs) {
            // Teardown runs in reverse of SetUp: the effect instances go while the graphics still
            // exist, then the graphics, then the object that owns both calls.
            outputs->DeleteEffectInstances(0);
            outputs->ReleaseGraphics();
            outputs.reset();
        }
        plat::d3d::SimulateDisplays({});
        plat::d3d::SetWindowClientSize(screens.PreviewWindow(), 0, 0);
        plat::d3d::ForgetPresentedFrames();
        EngineFixture::TearDown();
    }

    // Plays `seconds` of a two-note chord with the given channel gains; calls `frame` after each
    // frame with its number.
    template <class Each>
    void Play(double hz1, double hz2, double leftGain, double rightGain, double seconds, Each each) {
        // The process id keeps test processes running side by side from overwriting each other's
        // file. Calls within one process can share the name because each removes its file at the
        // end.
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("kalevo-picture-" + std::to_string(::getpid()) + ".wav"))
                                     .string();
        std::vector<std::int16_t> samples;
        const int count = static_cast<int>(44100 * seconds);
        for (int i = 0; i < count; ++i) {
            const double t = i / 44100.0;
            // Two tones of 6000 peak at 12000 at most, so with gains up to 1 the cast to 16 bits
            // cannot overflow.
            const double v = 6000.0 * std::sin(2 * M_PI * hz1 * t) + 6000.0 * std::sin(2 * M_PI * hz2 * t);
            samples.push_back(static_cast<std::int16_t>(v * leftGain));
            samples.push_back(static_cast<std::int16_t>(v * rightGain));
        }
        ASSERT_TRUE(wavtest::WriteFile(path, wavtest::MakeWav(2, 16, 44100, samples)));
        quor::IManageFile* wav = decoders.FindFileDecoder("WAV");
        ASSERT_NE(wav, nullptr);
        ASSERT_EQ(wav->openFile(path.c_str()), 1u);
        // The buffer starts zeroed and the count read is ignored, so a short read would be padded
        // with silence. The source holds the decoder pointer after Play closes the file; the next
        // Play replaces it before running frames.
        out.s.source = [wav](int bytes) {
            std::vector<std::int16_t> frame(bytes / 2);
            DWORD got = 0;
            wav->read(frame.data(), static_cast<PluginWord>(bytes), &got);
            return frame;
        };
        // Rounds down so that only whole frames are played: one second gives 44100 / 2048 = 21.5,
        // hence 21 frames, which use 43008 of the 44100 sample pairs.
        const int frames = static_cast<int>(seconds * 44100 / FftSize);
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            each(i);
        }
        wav->close();
        std::filesystem::remove(path);
    }
    // Applies a built-in preset afresh, as a cut: its effect starts without shapes.
    void Apply(int number) {
        const std::string name = "Preset" + std::to_string(number);
        PresetSequence.Clear();
        PresetSequence.Add(number, name);
        PresetSequence.Start(number);
        // Zeroed after Start, on the live preset, so that no transition blends the previous
        // picture into the new one.
        CurrentPreset.fTransitionTime = 0.0f;
    }
    std::vector<std::uint32_t> Picture() {
        std::vector<std::uint32_t> pixels;
        int w = 0, h = 0;
        // EXPECT rather than ASSERT, since gtest's fatal checks need a function returning void.
        EXPECT_TRUE(plat::d3d::ReadPresentedFrame(screens.PreviewWindow(), &pixels, &w, &h));
        EXPECT_EQ(w, 400);
        return pixels;
    }
    // Reads the background from the live preset, so a picture must be measured before another
    // preset is applied. With nothing found the centre stays at 0, 0, which is why the test checks
    // the count before it trusts a position.
    Shapes Find(const std::vector<std::uint32_t>& pixels) {
        const int r0 = CurrentPreset.nBgRed & 0xFF, g0 = CurrentPreset.nBgGreen & 0xFF,
                  b0 = CurrentPreset.nBgBlue & 0xFF;
        Shapes s;
        for (size_t i = 0; i < pixels.size(); ++i) {
            const int r = (pixels[i] >> 16) & 0xFF, g = (pixels[i] >> 8) & 0xFF, b = pixels[i] & 0xFF;
            // The three channel differences are summed: on black, a pixel of (20, 20, 20) gives 60
            // and is ignored, while (21, 20, 20) gives 61 and counts.
            if (std::abs(r - r0) + std::abs(g - g0) + std::abs(b - b0) > 60) {
                ++s.count;
                // Pixels lie row by row: index 850 is column 50 of row 2.
                s.x += static_cast<double>(i % 400);
                s.y += static_cast<double>(i / 400);
            }
        }
        if (s.count > 0) {
            s.x /= s.count;
            s.y /= s.count;
        }
        return s;
    }
    // The shapes of a chord played for a second on a fresh preset.
    Shapes Chord(int preset, double hz1, double hz2, double leftGain, double rightGain) {
        // Applying the preset again first keeps shapes of an earlier chord out of this centre.
        Apply(preset);
        Play(hz1, hz2, leftGain, rightGain, 1.0, [](int) {});
        return Find(Picture());
    }

    // The sequence, the store and the live and outgoing presets the built-in presets go through:
    // fresh, and left so.
    testsupport::PresetState presetState;
    // Declared before the outputs that are built on it, so it is destroyed after them.
    outputtest::FakeOutputHost screens;
    std::unique_ptr<CDisplayOutputs> outputs;
    CScreenCompositor compositorOfScreens;
    CDecoderRegistry decoders;
};

TEST_F(PictureEndToEnd, AChordDrawsMovingShapesWhereItsNotesAre) {
    Apply(3);
    ASSERT_NE(CurrentEffect[0], nullptr);
    std::vector<std::uint32_t> early, late;
    Play(440.0, 660.0, 1.0, 1.0, 1.0, [&](int frame) {
        // The ninth of 21 frames, far enough from the last for the shapes to have moved.
        if (frame == 8) {
            early = Picture();
        }
    });
    late = Picture();
    EXPECT_NE(early, late);
    const Shapes centre = Find(late);
    EXPECT_GT(centre.count, 50);

    // Same notes, with one side at a tenth of the other's gain: the louder side must pull the
    // centre its way by more than 10 pixels.
    const Shapes left = Chord(3, 440.0, 660.0, 1.0, 0.1);
    const Shapes right = Chord(3, 440.0, 660.0, 0.1, 1.0);
    ASSERT_GT(left.count, 50);
    ASSERT_GT(right.count, 50);
    EXPECT_LT(left.x + 10, right.x);

    // Four octaves apart. Rows count downwards from the top, so the higher chord must have the
    // smaller y.
    const Shapes low = Chord(3, 110.0, 165.0, 1.0, 1.0);
    const Shapes high = Chord(3, 1760.0, 2640.0, 1.0, 1.0);
    ASSERT_GT(low.count, 50);
    ASSERT_GT(high.count, 50);
    EXPECT_LT(high.y + 10, low.y);
}

} // namespace
