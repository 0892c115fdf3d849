// The built-in effects by type and exact name, and the control columns they write.
#include <gtest/gtest.h>

#include <memory>

#include "engine/effects/built_in_effects.h"
#include "engine/effects/effect_globals.h"
#include "engine/effects/effect_traits.h"
#include "engine/effects/visual_effect.h"
#include "presets/record/preset_record.h"

namespace {

TEST(EffectCatalogueTest, TypesAreMadeAndFoundByTheirExactNames) {
    for (int type = 0; type < kEffectTypeCount; ++type) {
        EXPECT_NE(MakeEffectOfType(type), nullptr) << type;
        EXPECT_EQ(EffectTypeOfName(EffectTypeNames[type]), type);
    }
    EXPECT_EQ(MakeEffectOfType(kEffectTypeCount), nullptr);
    EXPECT_EQ(MakeEffectOfType(-1), nullptr);
    for (const char* name : {"Sonic Radar", "sonicradar", "", "Star Gate"}) {
        EXPECT_EQ(EffectTypeOfName(name), -1) << name;
    }
    EXPECT_EQ(EffectTypeOfName(nullptr), -1);
}

TEST(EffectCatalogueTest, TraitsFollowTheExactNameAndAnUnknownNameKeepsTheCommonControls) {
    EXPECT_TRUE(EffectTraitsOf("Spread").shapePositions);
    EXPECT_TRUE(EffectTraitsOf("Original").zoomFlow);
    EXPECT_TRUE(EffectTraitsOf("Laser").leavesShapeList);
    EXPECT_FALSE(EffectTraitsOf("Laser").outlines);
    // A name of no effect, however close, asks for no special place: size freeze and the outline
    // controls apply, as they do to most effects.
    for (const char* name : {"spread", "Sonic Radar", ""}) {
        const EffectTraits& t = EffectTraitsOf(name);
        EXPECT_TRUE(t.sizeFreeze && t.outlines) << name;
        EXPECT_FALSE(t.responseHandles || t.sizedArea || t.zoomFlow || t.scaleOut || t.shapePositions ||
                     t.leavesShapeList)
            << name;
    }
}

TEST(EffectCatalogueTest, GetCapsWritesEachEffectsColumn) {
    // Entries 0..27 and 30 by effect; 24, 28, 29 and 31 belong to the preset code. The Original
    // column is that of an image preset with animation in the stay mode.
    struct Column {
        EffectType type;
        const char* ones;
    };
    const Column columns[] = {
        {kEffectOriginal, "1111110000110101000000000000"},
        {kEffectStarGate, "0100111000000111000000000011"},
        {kEffectAmeba, "0101110000000101000000000000"},
        {kEffectSonicRadar, "0101111000000001000000000011"},
        {kEffectColorStove, "1101110000110101000000000000"},
        {kEffectLaser, "0100111000000111000000000011"},
        {kEffectCosmos, "1101110000110101000000000000"},
        {kEffectSpread, "1111111111110111000000000111"},
    };
    PresetData preset;
    preset.bImageShape = 1;
    preset.bAnimateShape = 1;
    preset.eDelayMode = kDelayStay;
    for (const Column& c : columns) {
        ControlEnableRecord rec;
        for (int& e : rec.entries) {
            e = 7;
        }
        auto effect = MakeEffectOfType(c.type);
        ASSERT_EQ(effect->GetCaps(&rec, &preset), &rec);
        for (int i = 0; i < 28; ++i) {
            if (i != 24) {
                EXPECT_EQ(rec.entries[i], c.ones[i] - '0') << EffectTypeNames[c.type] << " entry " << i;
            }
        }
        EXPECT_EQ(rec.entries[kEnableAlphaBlend], 1) << EffectTypeNames[c.type];
        for (int i : {24, 28, int{kEnablePresetApplied}, 31}) {
            EXPECT_EQ(rec.entries[i], 7) << EffectTypeNames[c.type] << " entry " << i;
        }
    }
}

} // namespace
