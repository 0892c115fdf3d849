// The preference panel with the engine running on its own thread: the FFT change restarts it with
// buffers for the new size while volume jumps keep arriving, and a loud passage after a quiet one
// changes the preset through the panel.
#include "engine/render_pause.h"
#include "engine/sound_analyzer.h"
#include "engine/volume_jump.h"
#include "shell/key_commands.h"
#include "tests/panels/visual/engine_stream.h"
#include "tests/panels/visual/panels_fixture.h"

namespace {

using vtest::FakeServices;

class EnginePanelsTest : public vtest::PanelsTest {
protected:
    void Configure(FakeServices& s) override {
        s.realEngine = true;
        CreatePauseEvents();
        CurrentAudioOut = &stream;
        Compositor = &compositor;
        CurrentEffect[0] = &effect;
        OutputCount = 1;
        TargetFrameRate = 1000;
        PlayState = Playing;
        Analyzer = new CSoundAnalyzer();
    }
    void TearDown() override {
        if (Analyzer) {
            Analyzer->Destroy();
            delete Analyzer;
            Analyzer = nullptr;
        }
        PanelsTest::TearDown();
        // Nothing is left pointing at the stand-ins, which go with the test.
        CurrentAudioOut = nullptr;
        Compositor = nullptr;
        CurrentEffect[0] = nullptr;
        AcknowledgeVolumeJump();
    }
    // Lets the engine read `frames` more frames, then handles what it posted.
    void RunFrames(int frames) {
        stream.reads.WaitFor(stream.reads.Get() + frames);
        plat::win::PumpPending();
    }

    vtest::GeneratedStream stream;
    vtest::CountingCompositor compositor;
    vtest::QuietEffect effect;
};

TEST_F(EnginePanelsTest, FftChangeRestartsTheEngineWithBuffersForTheNewSize) {
    ASSERT_EQ(Analyzer->Create(), 1);
    RunFrames(2);
    EXPECT_EQ(stream.lastRequest.load(), 4 * 1024);
    // Jumps on every other frame keep notices coming while the size changes.
    stream.SetPlan([](int read) { return read % 2 ? 2500.0 : 8000.0; });
    Prefer().DoKeyCommand(kPrefSequenceMode);
    Prefer().ToggleByVolume();
    VolumeJumpThreshold = 150.0f;
    for (int command : {kPrefFft2048, kPrefFft512, kPrefFft4096, kPrefFft1024, kPrefFft2048}) {
        Prefer().DoKeyCommand(command);
        EXPECT_TRUE(Analyzer->IsRunning());
        RunFrames(3);
    }
    EXPECT_EQ(FftSize, 2048);
    EXPECT_EQ(InfoSettings.FFT, 2048);
    EXPECT_EQ(stream.lastRequest.load(), 4 * 2048);
    EXPECT_GT(services.nexts, 0);
}

TEST_F(EnginePanelsTest, LoudPassageAfterAQuietOneChangesThePreset) {
    Prefer().DoKeyCommand(kPrefRandomMode);
    Prefer().ToggleByVolume(); // threshold 200 %
    struct Case {
        double quiet, loud;
        int changes;
    } cases[] = {
        {2500.0, 8000.0, 1}, // 8000 > 2 x 2500 and above 3000
        {2500.0, 4000.0, 0}, // not twice as loud
        {0.0, 8000.0, 0},    // after silence nothing fires
    };
    for (const Case& c : cases) {
        const int before = services.randoms;
        const int start = stream.reads.Get();
        stream.SetPlan([=](int read) { return read <= start + 6 ? c.quiet : c.loud; });
        if (!Analyzer->IsRunning()) {
            ASSERT_EQ(Analyzer->Create(), 1);
        }
        RunFrames(6);
        RunFrames(4);
        EXPECT_EQ(services.randoms - before, c.changes) << c.quiet << " -> " << c.loud;
    }
}

} // namespace
