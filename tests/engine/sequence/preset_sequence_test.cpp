/*
 * Checks how the preset sequence walks its play order and what one application of a preset does to
 * the engine. Start, Next, Previous and Random choose an entry and lead to the same application,
 * which finds the preset in the store by name, moves the live record and effect to the outgoing
 * side, takes one of two instances of the new effect type and tells the host. Results are read
 * from the engine's globals and the host's logs. Mode switching and play state are set by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/compositor/screen_compositor.h"
#include "engine/effects/effect_globals.h"
#include "engine/engine_globals.h"
#include "engine/osd/osd_codes.h"
#include "engine/osd/osd_globals.h"
#include "engine/outputs/effect_maker.h"
#include "engine/outputs/output_globals.h"
#include "engine/render_pause.h"
#include "engine/sequence/preset_sequence.h"
#include "engine/sequence/sequence_host.h"
#include "platform/base/crt_rand.h"
#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"
#include "presets/store/preset_store.h"
#include "tests/engine/outputs/fake_effect.h"
#include "tests/support/engine_state.h"
#include "tests/support/preset_state.h"

namespace {

using outputtest::FillEffect;

// Besides logging, it samples the render pause inside the callbacks. Once the application has
// returned the pause is over, and a test could no longer see which calls it covered.
class FakeSequenceHost : public CSequenceHost {
public:
    void EnableAutoPreset(int on) override { autoPreset.push_back(on); }
    int ModeSwitching() override { return modeSwitching; }
    void KillOsdTimer() override { ++osdTimerKills; }
    void HideFrequencyTip() override { ++tipHides; }
    unsigned ShownListType() override { return listType; }
    void ShowPresetList() override { listType = 1; }
    void PresetApplied(ControlEnableRecord* caps, PresetData* preset) override {
        applied.push_back(preset->presetFileName);
        appliedMark = caps->entries[kEnablePresetApplied];
        pauseHeldWhileApplied = RenderPauseBusy.load();
        // Asks for another preset from inside the application under way. If the sequence let it
        // through, this callback would lead back to itself without end.
        if (reenter) {
            PresetSequence.ApplyPreset(0, 1, nullptr, nullptr);
        }
    }
    void ReapplyOutputMode() override {
        ++reapplies;
        holderWhileReapplied = RenderPauseHolder();
    }
    void SetPlayState(int state) override {
        playStates.push_back(state);
        pauseHeldWhileSwitched = RenderPauseBusy.load();
    }
    float TransitionDelay() override { return 1.5f; }
    void LoadImageTexture(const PresetTextureRequest& request) override { textures.push_back(request.name); }

    int modeSwitching = 0;
    unsigned listType = 1;
    bool reenter = false;
    // The pause samples start at -1, so a callback that did not run differs from one that ran
    // without a pause.
    int osdTimerKills = 0, tipHides = 0, reapplies = 0, appliedMark = 0, pauseHeldWhileApplied = -1,
        pauseHeldWhileSwitched = -1;
    const char* holderWhileReapplied = nullptr;
    std::vector<int> autoPreset, playStates;
    std::vector<std::string> applied, textures;
};

// Shape files carry the preset's name, as in Alpha-shape0.bmp, so a texture request shows which
// preset it was made for.
PresetData Named(const std::string& name, const std::string& effect, int shapes = 1) {
    PresetData p;
    p.presetFileName = name;
    p.strEqualizer = effect;
    p.nShapeCnt = shapes;
    for (int i = 0; i < shapes; ++i) {
        p.aStrShape[i] = name + "-shape" + std::to_string(i) + ".bmp";
    }
    return p;
}

class Sequence : public ::testing::Test {
protected:
    void SetUp() override {
        CreatePauseEvents();
        SetSequenceHost(&host);
        // Two instances of each type, so that one can fade out while the other comes in, and for
        // screen 0 alone because OutputCount is 1. The table owns them until TearDown.
        for (int t = 0; t < kEffectTypeCount; ++t) {
            for (int i = 0; i < 2; ++i) {
                EffectInstances[t][0][i] = new FillEffect();
            }
        }
        OutputCount = 1;
        Store("Preset1", "Original");
        Store("Alpha", "Original");
        Store("Beta", "Spread");
        Store("Gamma", "Laser");
        plat::CrtSrand(1);
    }
    void TearDown() override {
        for (auto& type : EffectInstances) {
            for (auto& screen : type) {
                for (auto& cell : screen) {
                    delete cell;
                    cell = nullptr;
                }
            }
        }
    }
    void Store(const std::string& name, const std::string& effect, int shapes = 1) {
        PresetStore.PutPreset(name, Named(name, effect, shapes));
    }
    // The names applied so far, as the panels were told.
    std::vector<std::string> Applied() const { return host.applied; }
    FillEffect* Instance(int type, int i) { return static_cast<FillEffect*>(EffectInstances[type][0][i]); }

    // The pause, the sequence host, the effects and their alternation, the sequence and the store:
    // fresh, and left so.
    testsupport::EngineState engineState;
    testsupport::PresetState presetState;
    FakeSequenceHost host;
};

// The order is 10, 11, 12. From 12 the first Next wraps to 10 and the second goes on to 11;
// Previous then returns to 10 and wraps back to 12, which gives the five names below.
TEST_F(Sequence, StartNextPreviousWalkThePlayOrderWithWrap) {
    PresetSequence.Add(10, "Alpha");
    PresetSequence.Add(11, "Beta");
    PresetSequence.Add(12, "Gamma");
    EXPECT_EQ(PresetSequence.Start(12), 1);
    EXPECT_EQ(PresetSequence.Next(), 1);
    EXPECT_EQ(PresetSequence.Next(), 1);
    EXPECT_EQ(PresetSequence.Previous(), 1);
    EXPECT_EQ(PresetSequence.Previous(), 1);
    EXPECT_EQ(Applied(), (std::vector<std::string>{"Gamma", "Alpha", "Beta", "Alpha", "Gamma"}));
    EXPECT_EQ(PresetSequence.CurrentIndex(), 12);
    EXPECT_EQ(CurrentPreset.presetIndex, 12);
    EXPECT_EQ(host.autoPreset, std::vector<int>{1});
    EXPECT_EQ(RenderPauseBusy.load(), 0);
}

// 99 is not in the order, so the head, 3, is taken. With an empty order even an index used before
// gives -1 and the stored Preset1.
TEST_F(Sequence, StartFallsBackToTheHeadOrToPreset1) {
    PresetSequence.Add(3, "Beta");
    EXPECT_EQ(PresetSequence.Start(99), 1);
    EXPECT_EQ(PresetSequence.CurrentIndex(), 3);
    EXPECT_EQ(host.autoPreset, std::vector<int>{0});
    // One entry: Next and Previous re-apply it; Random passes to Next.
    EXPECT_EQ(PresetSequence.Next(), 1);
    EXPECT_EQ(PresetSequence.Previous(), 1);
    EXPECT_EQ(PresetSequence.Random(), 1);
    EXPECT_EQ(Applied(), (std::vector<std::string>{"Beta", "Beta", "Beta", "Beta"}));

    PresetSequence.Clear();
    EXPECT_EQ(PresetSequence.Start(3), 1);
    EXPECT_EQ(PresetSequence.CurrentIndex(), -1);
    EXPECT_EQ(Applied().back(), "Preset1");
}

// Clear leaves the live preset alone and takes away the position to step from, so the steps return
// 0 and apply nothing.
TEST_F(Sequence, EmptyOrUnstartedPlayOrderKeepsTheLivePreset) {
    PresetSequence.Add(1, "Alpha");
    PresetSequence.Start(1);
    const size_t before = Applied().size();
    PresetSequence.Clear();
    EXPECT_EQ(PresetSequence.Next(), 0);
    EXPECT_EQ(PresetSequence.Previous(), 0);
    EXPECT_EQ(PresetSequence.Random(), 0);
    // Entries added after a Clear are not stepped through before the next Start.
    PresetSequence.Add(2, "Beta");
    EXPECT_EQ(PresetSequence.Next(), 0);
    EXPECT_EQ(Applied().size(), before);
    EXPECT_EQ(CurrentPreset.presetFileName, "Alpha");
}

TEST_F(Sequence, RandomFollowsTheRuntimeSequenceAndNeverRepeatsTheLastEntry) {
    for (int i = 0; i < 3; ++i) {
        // With indices 0, 1 and 2 an index equals its position, so CurrentIndex() can be compared
        // with the positions worked out below.
        PresetSequence.Add(i, std::vector<std::string>{"Alpha", "Beta", "Gamma"}[i]);
    }
    PresetSequence.Start(0);
    plat::CrtSrand(1);
    std::vector<int> expected;
    int position = 0;
    for (int i = 0; i < 20; ++i) {
        const int k = plat::CrtRand() % 3;
        // A draw that hits the current entry moves on by one: at position 2 a draw of 2 gives (2 +
        // 1) % 3 = 0.
        position = k == position ? (position + 1) % 3 : k;
        expected.push_back(position);
    }
    // The same seed again, so that Random() draws the numbers used above. This also pins one draw
    // for each step: a further draw during an application would shift the rest.
    plat::CrtSrand(1);
    std::vector<int> got;
    for (int i = 0; i < 20; ++i) {
        const int last = PresetSequence.CurrentIndex();
        ASSERT_EQ(PresetSequence.Random(), 1);
        EXPECT_NE(PresetSequence.CurrentIndex(), last);
        got.push_back(PresetSequence.CurrentIndex());
    }
    EXPECT_EQ(got, expected);
}

TEST_F(Sequence, StepsAreRefusedWhileSwitchingOrPaused) {
    PresetSequence.Add(1, "Alpha");
    PresetSequence.Add(2, "Beta");
    PresetSequence.Start(1);
    const size_t before = Applied().size();
    host.modeSwitching = 1;
    EXPECT_EQ(PresetSequence.Next(), 0);
    EXPECT_EQ(PresetSequence.Previous(), 0);
    EXPECT_EQ(PresetSequence.Random(), 0);
    host.modeSwitching = 0;
    {
        const CRenderPause pause("list paste");
        EXPECT_EQ(PresetSequence.Next(), 0);
        EXPECT_EQ(PresetSequence.Random(), 0);
    }
    EXPECT_EQ(Applied().size(), before);
    EXPECT_EQ(PresetSequence.CurrentIndex(), 1);
}

// While nothing has been applied, kCurrentIndex means Preset1 at index -1; once entry 4 has been
// started it means 4.
TEST_F(Sequence, FirstApplicationIsPreset1AndLaterCurrentReappliesTheLastIndex) {
    PresetSequence.ApplyPreset(CPresetSequence::kCurrentIndex, 1, nullptr, nullptr);
    EXPECT_EQ(PresetSequence.CurrentIndex(), -1);
    EXPECT_EQ(CurrentPreset.presetFileName, "Preset1");
    // No outgoing effect yet: no cross-fade.
    EXPECT_EQ(CrossFadeActive.load(), 0);
    EXPECT_EQ(host.appliedMark, 1);
    EXPECT_EQ(EffectControls.entries[0], 7);
    EXPECT_EQ(host.pauseHeldWhileApplied, 1);
    EXPECT_FLOAT_EQ(CurrentPreset.fTransitionTime, 1.5f);

    PresetSequence.Add(4, "Gamma");
    PresetSequence.Start(4);
    PresetSequence.ApplyPreset(CPresetSequence::kCurrentIndex, 1, nullptr, nullptr);
    EXPECT_EQ(PresetSequence.CurrentIndex(), 4);
    EXPECT_EQ(CurrentPreset.presetFileName, "Gamma");
    EXPECT_EQ(PreviousPreset.presetFileName, "Gamma");
    EXPECT_EQ(CrossFadeActive.load(), 1);
}

// A name the store lacks gives the content of Preset1 but keeps the entry's own index, 5. Without
// Preset1 in the store the application gives up: record and index stay as they were, and the pause
// and Busy() must still be let go.
TEST_F(Sequence, UnknownNamesEndWithPreset1AndWithoutItTheLivePresetStays) {
    PresetSequence.Add(5, "Missing");
    PresetSequence.Start(5);
    EXPECT_EQ(CurrentPreset.presetFileName, "Preset1");
    EXPECT_EQ(PresetSequence.CurrentIndex(), 5);

    PresetStore.FreeAll();
    Store("Alpha", "Original");
    PresetSequence.Add(6, "Nothing");
    PresetSequence.ApplyPreset(6, 1, nullptr, nullptr);
    // This is the record applied before the store was emptied, not a new lookup.
    EXPECT_EQ(CurrentPreset.presetFileName, "Preset1");
    EXPECT_EQ(PresetSequence.CurrentIndex(), 5);
    EXPECT_EQ(RenderPauseBusy.load(), 0);
    EXPECT_EQ(PresetSequence.Busy(), 0);
}

// The alternation flips with each application and runs on across types: 0, 1, 0 for the first
// three, then 1 for Beta, hence Instance(7, 1).
TEST_F(Sequence, TwoPresetsOfOneTypeAlternateTheInstances) {
    PresetSequence.Add(1, "Alpha");
    PresetSequence.Add(2, "Preset1");
    PresetSequence.Start(1);
    EXPECT_EQ(CurrentEffect[0], Instance(0, 0));
    PresetSequence.Next();
    EXPECT_EQ(CurrentEffect[0], Instance(0, 1));
    EXPECT_EQ(PreviousEffect[0], Instance(0, 0));
    // The outgoing instance has to point at PreviousPreset by now, because CurrentPreset already
    // holds the incoming record.
    EXPECT_EQ(PreviousEffect[0]->Preset, &PreviousPreset);
    EXPECT_EQ(CurrentEffect[0]->Preset, &CurrentPreset);
    PresetSequence.Next();
    EXPECT_EQ(CurrentEffect[0], Instance(0, 0));
    EXPECT_EQ(PreviousEffect[0], Instance(0, 1));
    EXPECT_EQ(Instance(0, 0)->releases, 0);

    // A type change releases the older outgoing instance first.
    PresetSequence.Add(3, "Beta");
    PresetSequence.ApplyPreset(3, 1, nullptr, nullptr);
    EXPECT_EQ(Instance(0, 1)->releases, 1);
    EXPECT_EQ(PreviousEffect[0], Instance(0, 0));
    EXPECT_EQ(CurrentEffect[0], Instance(7, 1));
}

TEST_F(Sequence, AnUnknownEffectKeepsTheScreensEffectsAndTheirAlternation) {
    Store("Odd", "NoSuchEffect");
    PresetSequence.Add(1, "Alpha");
    PresetSequence.Add(2, "Odd");
    PresetSequence.Add(3, "Preset1");
    PresetSequence.Start(1);
    PresetSequence.Next();
    EXPECT_EQ(CurrentEffect[0], Instance(0, 0));
    EXPECT_EQ(CurrentPreset.presetFileName, "Odd");
    PresetSequence.Next();
    // The flipped alternation would hand back the current instance: the other one is taken.
    EXPECT_EQ(CurrentEffect[0], Instance(0, 1));
    EXPECT_EQ(PreviousEffect[0], Instance(0, 0));
}

TEST_F(Sequence, NoEffectAtAllSendsTheRecordUnfilled) {
    Store("Odd", "NoSuchEffect");
    PresetSequence.Add(1, "Odd");
    // A value that FillEffect does not write. Finding 3 afterwards shows that no effect filled the
    // record, while the host was still told of the preset.
    EffectControls.entries[0] = 3;
    PresetSequence.Start(1);
    EXPECT_EQ(CurrentEffect[0], nullptr);
    EXPECT_EQ(EffectControls.entries[0], 3);
    EXPECT_EQ(host.applied.size(), 1u);
}

// Spread gets no handles with one shape and gets them with two, Original gets them with three, and
// Laser gets none even with five.
TEST_F(Sequence, FrequencyHandlesForSpreadAndOriginalWithMoreThanOneShape) {
    struct Case {
        const char* effect;
        int shapes;
        int flag;
    };
    int index = 0;
    for (const Case c :
         {Case{"Spread", 1, 0}, Case{"Spread", 2, 1}, Case{"Original", 3, 1}, Case{"Laser", 5, 0}}) {
        const std::string name = std::string(c.effect) + std::to_string(c.shapes);
        Store(name, c.effect, c.shapes);
        PresetSequence.Add(++index, name);
        PresetSequence.ApplyPreset(index, 1, nullptr, nullptr);
        EXPECT_EQ(FrequencyHandlesFlag.load(), c.flag) << name;
    }
    EXPECT_EQ(host.tipHides, 2);
}

// The application replaces the live record, OsdCode included, so the texture memory text has to be
// carried over with its timer running. The other code tried here becomes kOsdNone and its timer is
// killed.
TEST_F(Sequence, TextureMemoryTextSurvivesAnyOtherIsCleared) {
    PresetSequence.Add(1, "Alpha");
    CurrentPreset.OsdCode = kOsdTextureMemory;
    PresetSequence.Start(1);
    EXPECT_EQ(CurrentPreset.OsdCode, kOsdTextureMemory);
    EXPECT_EQ(host.osdTimerKills, 0);
    CurrentPreset.OsdCode = kOsdSizeContrast;
    PresetSequence.ApplyPreset(1, 1, nullptr, nullptr);
    EXPECT_EQ(CurrentPreset.OsdCode, kOsdNone);
    EXPECT_EQ(host.osdTimerKills, 1);
}

// Gamma is a Laser preset. List 2 is exchanged for the preset list, 1, while list 4 is left as it
// is.
TEST_F(Sequence, ShapeListMakesWayForEffectsWithoutShapes) {
    PresetSequence.Add(1, "Gamma");
    host.listType = 2;
    PresetSequence.Start(1);
    EXPECT_EQ(host.listType, 1u);
    host.listType = 4;
    PresetSequence.ApplyPreset(1, 1, nullptr, nullptr);
    EXPECT_EQ(host.listType, 4u);
}

// Sources 1 to 4 stand for Playing, LineIn, MicIn and MidiIn; 0 and 7 ask for nothing. The host is
// called only when PlayState differs from the wanted state, which the fake leaves unchanged.
TEST_F(Sequence, SoundSourceSwitchesTheInputUnlessAlreadyThere) {
    struct Case {
        int source, playState;
        std::vector<int> switched;
    };
    const Case cases[] = {{1, Playing, {}},       {1, Stopped, {Playing}}, {2, LineIn, {}},
                          {2, Playing, {LineIn}}, {3, Stopped, {MicIn}},   {4, MidiIn, {}},
                          {0, Stopped, {}},       {7, Stopped, {}}};
    for (const Case& c : cases) {
        PresetOptions options;
        options.nSoundSource = c.source;
        PresetOptionsMap["Alpha"] = options;
        PresetSequence.Add(1, "Alpha");
        PlayState = c.playState;
        host.playStates.clear();
        PresetSequence.ApplyPreset(1, 1, nullptr, nullptr);
        EXPECT_EQ(host.playStates, c.switched) << c.source << " " << c.playState;
    }
    PlayState = Stopped;
    PresetOptionsMap.clear();
}

TEST_F(Sequence, EffectsThatCannotBeMadeRebuildTheOutputInsideTheApplicationsPause) {
    PresetSequence.Add(1, "Alpha");
    // The first application takes instance 0, so this is the one that has to refuse. The fake
    // ReapplyOutputMode() rebuilds nothing, which lets the rest be seen: the panels are not told,
    // yet the preset's sound source is still switched to.
    Instance(0, 0)->createSucceeds = false;
    PresetOptions options;
    options.nSoundSource = 2;
    PresetOptionsMap["Alpha"] = options;
    PresetSequence.Start(1);
    EXPECT_EQ(host.reapplies, 1);
    EXPECT_STREQ(host.holderWhileReapplied, "preset application");
    // The application ends the pause it began, before the input is switched.
    EXPECT_EQ(RenderPauseBusy.load(), 0);
    EXPECT_EQ(host.pauseHeldWhileSwitched, 0);
    EXPECT_EQ(PresetSequence.Busy(), 0);
    EXPECT_TRUE(host.applied.empty());
    EXPECT_EQ(host.playStates, std::vector<int>{LineIn});
    PresetOptionsMap.clear();
}

TEST_F(Sequence, ReentryWhileApplyingIsIgnored) {
    PresetSequence.Add(0, "Beta");
    PresetSequence.Add(1, "Alpha");
    host.reenter = true;
    PresetSequence.Start(1);
    EXPECT_EQ(Applied(), std::vector<std::string>{"Alpha"});
    EXPECT_EQ(PresetSequence.CurrentIndex(), 1);
}

// The source is the live record itself, which the application also copies to PreviousPreset and
// writes to. The marks 77 and 33 show that nothing is lost on the way.
TEST_F(Sequence, ReapplyingTheLiveRecordsCopiesThemSafely) {
    PresetSequence.Add(1, "Alpha");
    PresetSequence.Start(1);
    CurrentPreset.nShapeSize = 77;
    CurrentPresetOptions.color = 33;
    {
        // As an output switch re-applies the preset: inside its own pause, which it ends itself.
        const CRenderPause caller("output switch");
        PresetSequence.ApplyPreset(CPresetSequence::kCurrentIndex, 0, &CurrentPreset, &CurrentPresetOptions);
        EXPECT_EQ(CurrentPreset.nShapeSize, 77);
        EXPECT_EQ(CurrentPresetOptions.color, 33);
        EXPECT_EQ(PreviousPreset.nShapeSize, 77);
        EXPECT_STREQ(RenderPauseHolder(), "output switch");
    }
    EXPECT_EQ(RenderPauseBusy.load(), 0);
}

// Alpha is still drawn while it fades out, so its picture is asked for again, after that of the
// incoming preset.
TEST_F(Sequence, TexturesOfBothPresetsAreAskedFor) {
    PresetSequence.Add(1, "Alpha");
    PresetSequence.Add(2, "Preset1");
    PresetSequence.Start(1);
    host.textures.clear();
    PresetSequence.Next();
    EXPECT_EQ(host.textures, (std::vector<std::string>{"Preset1-shape0.bmp", "Alpha-shape0.bmp"}));
}

} // namespace
