/*
 * Checks the mixer fader and the recording source selector against mixer models held in memory.
 * Each fixture test installs a model, sets a control up by line and control type, writes through
 * it and compares the values stored in the model. Set-up has to succeed before a write can. Init
 * names a destination by its component type, while the helpers here use its index in the model: in
 * the default model type 4 is index 0 and type 7 is index 1.
 */
#include <gtest/gtest.h>

#include "platform/media/mixer_model.h"
#include "sound/mixer/mixer_control.h"

namespace {

// Set-up refuses a null window, so the tests need some value that is not null; no window is
// created for it.
HWND const kWindow = reinterpret_cast<HWND>(0x4242);

class MixerControl : public ::testing::Test {
protected:
    // An installed model outlives the test that installed it, so the system mixer is put back
    // after each one.
    void TearDown() override { plat::UseSystemMixer(); }

    // Returns the first control of the type, as a reference into the model, which must outlive its
    // use. When there is none, the caller gets a shared empty control, so that a comparison of
    // values fails instead of the test crashing.
    static const plat::MixerModelControl& Find(const plat::MixerModel& m, size_t dest, DWORD type) {
        for (const auto& c : m.destinations[dest].controls)
            if (c.type == type)
                return c;
        static plat::MixerModelControl none;
        return none;
    }
    // Reads the model itself, not the fader's own answer, so a write that never arrived is
    // noticed. The values are copied before the result of CurrentMixerModel can go away.
    static std::vector<LONG> Values(size_t dest, DWORD type) {
        return Find(*plat::CurrentMixerModel(), dest, type).values;
    }
};

TEST_F(MixerControl, MasterVolumeTruncatesAndDrivesEveryChannel) {
    plat::InstallMemoryMixer(plat::DefaultMixerModel());
    CMixerFader fader;
    ASSERT_TRUE(fader.Init(4, kMixerNoSourceLine, MIXERCONTROL_CONTROLTYPE_VOLUME, 2, kWindow));
    EXPECT_EQ(fader.GetMaximum(), 65535.0f);
    EXPECT_EQ(fader.GetFaderValue(), 49151.0f);
    // The fraction is cut off, not rounded: 37.9 is stored as 37, where rounding would give 38.
    // Sub-type 2 writes it to both channels.
    ASSERT_TRUE(fader.SetFaderValue(37.9f));
    EXPECT_EQ(Values(0, MIXERCONTROL_CONTROLTYPE_VOLUME), (std::vector<LONG>{37, 37}));
    EXPECT_EQ(fader.GetFaderValue(), 37.0f);

    // Sub-types 0 and 1 drive one channel each; 3 lifts both to the louder one, whatever value it is
    // given.
    CMixerFader left, right, both;
    ASSERT_TRUE(left.Init(4, kMixerNoSourceLine, MIXERCONTROL_CONTROLTYPE_VOLUME, 0, kWindow));
    // Writing one channel must keep the other: the right one still holds the 37 set through the
    // main fader.
    ASSERT_TRUE(left.SetFaderValue(500));
    EXPECT_EQ(Values(0, MIXERCONTROL_CONTROLTYPE_VOLUME), (std::vector<LONG>{500, 37}));
    ASSERT_TRUE(right.Init(4, kMixerNoSourceLine, MIXERCONTROL_CONTROLTYPE_VOLUME, 1, kWindow));
    ASSERT_TRUE(right.SetFaderValue(20));
    EXPECT_EQ(Values(0, MIXERCONTROL_CONTROLTYPE_VOLUME), (std::vector<LONG>{500, 20}));
    ASSERT_TRUE(both.Init(4, kMixerNoSourceLine, MIXERCONTROL_CONTROLTYPE_VOLUME, 3, kWindow));
    // The 1 is ignored: the louder of 500 and 20 goes to both channels.
    ASSERT_TRUE(both.SetFaderValue(1));
    EXPECT_EQ(Values(0, MIXERCONTROL_CONTROLTYPE_VOLUME), (std::vector<LONG>{500, 500}));
}

TEST_F(MixerControl, AUniformVolumeAcceptsOnlyTheMainSubType) {
    plat::MixerModel model = plat::DefaultMixerModel();
    auto& volume = model.destinations[0].controls[0];
    // A uniform control has one value for all its channels, hence the single entry. Sub-types 0, 1
    // and 3 tell channels apart and have nothing to work on here.
    volume.flags |= MIXERCONTROL_CONTROLF_UNIFORM;
    volume.values = {1234};
    plat::InstallMemoryMixer(model);
    for (int subType : {0, 1, 3}) {
        CMixerFader fader;
        EXPECT_FALSE(fader.Init(4, kMixerNoSourceLine, MIXERCONTROL_CONTROLTYPE_VOLUME, subType, kWindow))
            << subType;
        EXPECT_FALSE(fader.SetFaderValue(10)) << "a fader that failed its set-up writes nothing";
    }
    CMixerFader main;
    ASSERT_TRUE(main.Init(4, kMixerNoSourceLine, MIXERCONTROL_CONTROLTYPE_VOLUME, 2, kWindow));
    EXPECT_EQ(main.GetFaderValue(), 1234.0f);
}

TEST_F(MixerControl, FaderSetUpFailures) {
    plat::InstallMemoryMixer(plat::DefaultMixerModel());
    struct Case {
        const char* what;
        DWORD dest, source, control;
        int subType;
        HWND window;
    };
    // Each case changes one argument of a set-up that otherwise works (destination 4, no source
    // line, volume, sub-type 2, a window), so a failure can come from that argument alone.
    const Case cases[] = {
        {"no window", 4, kMixerNoSourceLine, MIXERCONTROL_CONTROLTYPE_VOLUME, 2, nullptr},
        {"not a fader", 4, kMixerNoSourceLine, MIXERCONTROL_CONTROLTYPE_MUTE, 2, kWindow},
        {"bad sub-type", 4, kMixerNoSourceLine, MIXERCONTROL_CONTROLTYPE_VOLUME, 4, kWindow},
        {"no such destination", 5, kMixerNoSourceLine, MIXERCONTROL_CONTROLTYPE_VOLUME, 2, kWindow},
        {"no such source", 4, 0x1005, MIXERCONTROL_CONTROLTYPE_VOLUME, 2, kWindow},
        {"no such control", 4, kMixerNoSourceLine, MIXERCONTROL_CONTROLTYPE_BASS, 2, kWindow},
    };
    for (const Case& c : cases) {
        CMixerFader fader;
        EXPECT_FALSE(fader.Init(c.dest, c.source, c.control, c.subType, c.window)) << c.what;
        EXPECT_FALSE(fader.SetFaderValue(1)) << c.what;
        EXPECT_EQ(fader.GetControlName(), "") << c.what;
    }
    // With no mixer at all, even the working arguments fail. For the source the failure shows in
    // Select.
    plat::InstallMemoryMixer(std::nullopt);
    CMixerFader fader;
    EXPECT_FALSE(fader.Init(4, kMixerNoSourceLine, MIXERCONTROL_CONTROLTYPE_VOLUME, 2, kWindow));
    CMixerSource source;
    source.Init(7, 0x1003, MIXERCONTROL_CONTROLTYPE_MUX, kWindow, "Microphone");
    EXPECT_FALSE(source.Select(1));
}

TEST_F(MixerControl, RecordingItemsAreFoundByLineTypeThenByNameThenFirst) {
    struct Case {
        const char* what;
        DWORD micLineType;
        const char* micItemName;
        int expected;
    };
    // The name searched for is "Microphone". The first item name, "Mic", does not match it, so the
    // first case can succeed by line type only; the second has the name but another type; the
    // third has neither and falls back to item 0.
    const Case cases[] = {
        {"by line type", MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, "Mic", 1},
        {"by name", MIXERLINE_COMPONENTTYPE_SRC_AUXILIARY, "Microphone", 1},
        {"neither: item 0", MIXERLINE_COMPONENTTYPE_SRC_AUXILIARY, "Mic", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::MixerModel model = plat::DefaultMixerModel();
        // Put the microphone second so that "item 0" and "the microphone item" differ.
        auto& recording = model.destinations[1];
        std::swap(recording.sources[0], recording.sources[1]);
        recording.sources[1].componentType = c.micLineType;
        auto& mux = recording.controls[0];
        // Each item names its source line by id, which is how the item leads to a component type.
        // The items are listed in the order of the sources after the swap, so index 1 is the
        // microphone in both lists.
        mux.items = {{plat::MixerSourceLineId(1, 0), "Wave/MP3"},
                     {plat::MixerSourceLineId(1, 1), c.micItemName}};
        plat::InstallMemoryMixer(model);
        CMixerSource mic;
        mic.Init(7, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, MIXERCONTROL_CONTROLTYPE_MUX, kWindow,
                 "Microphone");
        ASSERT_TRUE(mic.IsValid());
        EXPECT_EQ(mic.SelectedIndex(), c.expected);
        // Select leaves exactly the chosen item set.
        ASSERT_TRUE(mic.Select(1));
        std::vector<LONG> values = Values(1, MIXERCONTROL_CONTROLTYPE_MUX);
        std::vector<LONG> want(2, 0);
        // The argument of Select is not an item index: in the third case Select(1) sets item 0,
        // giving {1, 0}.
        want[c.expected] = 1;
        EXPECT_EQ(values, want);
    }
}

TEST_F(MixerControl, TheItemListComesFromTheSelectorThatIsWritten) {
    // The recording destination is not the second one: its selector, not another line's, is read.
    plat::MixerModel model = plat::DefaultMixerModel();
    // This line has a selector of the same control type, but with four items and no "Wave/MP3"
    // among them. Taking the list from here would give the wrong item count and miss the wanted
    // name.
    plat::MixerModelLine other{MIXERLINE_COMPONENTTYPE_DST_LINE, 2, "Line Out", "Line Out", {}, {}};
    other.controls.push_back({0,
                              MIXERCONTROL_CONTROLTYPE_MUX,
                              MIXERCONTROL_CONTROLF_UNIFORM | MIXERCONTROL_CONTROLF_MULTIPLE,
                              "Other Source",
                              0,
                              1,
                              {{1, "A"}, {2, "B"}, {3, "C"}, {4, "Microphone"}},
                              {0, 0, 0, 0},
                              plat::MixerRole::None});
    // Inserting at index 1 moves the recording destination to index 2. The low 16 bits of an
    // item's line id hold the destination, so the loop below replaces them with 2 and keeps the
    // source part above them.
    model.destinations.insert(model.destinations.begin() + 1, other);
    // The recording items still name lines of destination 1 in the default model; renumber them.
    for (auto& item : model.destinations[2].controls[0].items)
        item.lineId = (item.lineId & 0xFFFF0000u) | 2;
    plat::InstallMemoryMixer(model);

    CMixerSource line;
    line.Init(7, MIXERLINE_COMPONENTTYPE_SRC_ANALOG, MIXERCONTROL_CONTROLTYPE_MUX, kWindow, "Wave/MP3");
    ASSERT_TRUE(line.IsValid());
    EXPECT_EQ(line.SelectedIndex(), 1);
    ASSERT_TRUE(line.Select(1));
    // Both selectors are checked: the recording one has its second item set and the added one
    // keeps its four zeros.
    EXPECT_EQ(Values(2, MIXERCONTROL_CONTROLTYPE_MUX), (std::vector<LONG>{0, 1}));
    EXPECT_EQ(Values(1, MIXERCONTROL_CONTROLTYPE_MUX), (std::vector<LONG>{0, 0, 0, 0}));
}

// The types are given as plain numbers, which ties the names to the numeric values as well as to
// the constants. A number without a name still yields a text, never null, for the values tried
// here.
TEST(MixerNames, TypeNamesForTheDiagnostics) {
    EXPECT_STREQ(MixerControlTypeName(0x50030001), "MIXERCONTROL_CONTROLTYPE_VOLUME");
    EXPECT_STREQ(MixerControlTypeName(0x70010001), "MIXERCONTROL_CONTROLTYPE_MUX");
    EXPECT_STREQ(MixerControlTypeName(0x12345678), "---- UNKNOWN CONTROL TYPE ----");
    EXPECT_STREQ(MixerLineTypeName(7), "MIXERLINE_COMPONENTTYPE_DST_WAVEIN");
    EXPECT_STREQ(MixerLineTypeName(0x100A), "MIXERLINE_COMPONENTTYPE_SRC_ANALOG");
    EXPECT_STREQ(MixerLineTypeName(0x100B), "No source line");
    EXPECT_STREQ(MixerLineTypeName(0x2000), "---- UNKNOWN LINE TYPE ----");
}

} // namespace
