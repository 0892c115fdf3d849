#include <gtest/gtest.h>

#include <cmath>

#include "engine/effects/effect_globals.h"
#include "engine/outputs/effect_maker.h"
#include "engine/sequence/preset_sequence.h"
#include "engine/sequence/sequence_host.h"
#include "presets/record/preset_record.h"
#include "tests/engine/frame/engine_fakes.h"
#include "tests/support/preset_state.h"

using namespace enginetest;

namespace {

// Inside the application (the panels are told while the engine is held) the engine loop keeps
// turning but must not draw or build.
class HeldCheck : public CSequenceHost {
public:
    HeldCheck(FakeHost& engineHost, FakeCompositor& compositor)
        : engineHost_(engineHost), compositor_(compositor) {}
    void PresetApplied(ControlEnableRecord*, PresetData*) override {
        const int renders = compositor_.renders.Get();
        engineHost_.frames.WaitFor(engineHost_.frames.Get() + 3);
        framesDrawnWhileHeld += compositor_.renders.Get() - renders;
        ++applied;
    }
    int framesDrawnWhileHeld = 0;
    int applied = 0;

private:
    FakeHost& engineHost_;
    FakeCompositor& compositor_;
};

class PresetPause : public EngineFixture {
protected:
    // The sequence and the live preset the applications change: fresh, and left so. The instances of
    // "Original" on screen 0 outlive the engine thread; the fixture's holder puts the table back.
    testsupport::PresetState presetState;
    FakeEffect instances[2];
};

TEST_F(PresetPause, TheEngineDoesNoFrameWorkWhileAPresetIsApplied) {
    for (int i = 0; i < 2; ++i) {
        EffectInstances[0][0][i] = &instances[i];
    }
    HeldCheck check(host, compositor);
    SetSequenceHost(&check);
    PresetData preset;
    preset.strEqualizer = "Original";
    ASSERT_EQ(engine->Create(), 1);
    for (int i = 0; i < 5; ++i) {
        compositor.renders.WaitFor(compositor.renders.Get() + 1);
        PresetSequence.ApplyPreset(i, 1, &preset, nullptr);
        EXPECT_EQ(RenderPauseBusy.load(), 0);
    }
    compositor.renders.WaitFor(compositor.renders.Get() + 1);
    engine->Destroy();
    EXPECT_EQ(check.applied, 5);
    EXPECT_EQ(check.framesDrawnWhileHeld, 0);
}

} // namespace
