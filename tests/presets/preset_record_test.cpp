/*
 * Checks the preset option block and the full preset record: default values, replacement by name,
 * byte layout, and which members each kind of copy carries. The option tests go through
 * PutPresetOptions and GetPresetOptions and also touch the live globals, so they hold a
 * PresetState while they run. The record test works on local objects alone.
 */
#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"

#include <cstring>

#include <gtest/gtest.h>

#include "tests/support/preset_state.h"

namespace {

TEST(PresetOptions, UnknownNamesGetDefaultsFollowingTheLivePreset) {
    const testsupport::PresetState presetState;
    // Both values are tried in one run to show that the defaults are worked out at the call: 1
    // gives -1 in the tenth member, 0 gives 0.
    for (int imageShape : {1, 0}) {
        CurrentPreset.bImageShape = imageShape;
        const PresetOptions o = GetPresetOptions("never stored");
        const PresetOptions expected{0, 5, 100, 1, 0, 0, 0, 0, 0, imageShape ? -1 : 0, 0, 1, 0.1f, 0, {}, 0};
        EXPECT_EQ(o, expected) << imageShape;
    }
}

TEST(PresetOptions, PutReplacesAndKeepsCaseApart) {
    // The stored options and the live ones: fresh, and left so.
    const testsupport::PresetState presetState;
    PresetOptions a;
    a.color = 10;
    PresetOptions b;
    b.color = 20;
    PutPresetOptions("Opt", a);
    PutPresetOptions("Opt", b);
    // Stored last with the other colour, so a lookup that ignored case would return 10 for "Opt"
    // too.
    PutPresetOptions("opt", a);
    EXPECT_EQ(GetPresetOptions("Opt").color, 20);
    EXPECT_EQ(GetPresetOptions("opt").color, 10);

    // The stored block itself (or the live one) handed back in is a safe copy.
    PutPresetOptions("Opt", PresetOptionsMap.at("Opt"));
    EXPECT_EQ(GetPresetOptions("Opt").color, 20);
    CurrentPresetOptions = GetPresetOptions("Opt");
    CurrentPresetOptions = *&CurrentPresetOptions;
    EXPECT_EQ(CurrentPresetOptions.color, 20);
}

TEST(PresetOptions, FadeSizeIsTheLowByteOfItsSlot) {
    unsigned char bytes[sizeof(PresetOptions)] = {};
    // The low byte 0xF4 is 244 unsigned, or 244 - 256 = -12 as a signed byte.
    const std::int32_t slot = 0x7F7F7FF4; // low byte -12, upper bytes set
    std::memcpy(bytes + offsetof(PresetOptions, cFadeSize), &slot, sizeof slot);
    PresetOptions o;
    std::memcpy(&o, bytes, sizeof o);
    EXPECT_EQ(o.cFadeSize, -12);
    EXPECT_EQ(offsetof(PresetOptions, nSoundSource), 56u);
}

TEST(PresetRecord, CopiesCarryStaleSlotsAndAssignmentsKeepWhatTheyShould) {
    PresetData stored;
    stored.nShapeCnt = 1;
    stored.aStrShape[0] = "BasicNew01.bmp";
    // With a count of 1 this slot lies past the used ones, yet a plain copy must still carry it.
    stored.aStrShape[2] = "stale.bmp";
    stored.aCrBGColor[127] = 0x123456;
    stored.presetName = "Preset7";
    stored.OsdCode = 3;
    stored.extra.text = "kept";

    const PresetData copy(stored);
    EXPECT_EQ(copy, stored);
    EXPECT_EQ(copy.aStrShape[2], "stale.bmp");

    PresetData live;
    live.OsdCode = 55;
    live.presetIndex = 4;
    // Only the PresetSettings base is taken over; the members set on live beforehand, and its
    // empty name and extra text, must survive.
    AssignKeyedPart(live, stored);
    EXPECT_EQ(static_cast<const PresetSettings&>(live), static_cast<const PresetSettings&>(stored));
    EXPECT_EQ(live.OsdCode, 55);
    EXPECT_EQ(live.presetIndex, 4);
    EXPECT_EQ(live.presetName, "");
    EXPECT_EQ(live.extra.text, "");

    PresetData previous;
    previous = stored;
    EXPECT_EQ(previous.OsdCode, 3);
    EXPECT_EQ(previous.extra.text, "kept");
    previous = *&previous;
    EXPECT_EQ(previous, stored);
}

} // namespace
