/*
 * Checks which soundfont paths SoundfontCandidates returns, and in what order, for a FluidSynth
 * settings object. The test overwrites the default soundfont in one shared object between checks,
 * so each expectation rests on the latest successful set.
 */
#include "libs/midiplayer/soundfont_paths.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Settings = std::unique_ptr<fluid_settings_t, decltype(&delete_fluid_settings)>;

// Order matters here: whole vectors are compared element by element, and entry 2 doubles as the
// configured default in the duplicate case, which expects entries 2, 0, 1.
const std::vector<std::string> kDebian = {"/usr/share/sounds/sf2/default-GM.sf2",
                                          "/usr/share/sounds/sf2/TimGM6mb.sf2",
                                          "/usr/share/sounds/sf2/FluidR3_GM.sf2"};

} // namespace

TEST(Soundfonts, TheConfiguredDefaultComesFirstThenDebiansOnce) {
    Settings settings(new_fluid_settings(), &delete_fluid_settings);
    ASSERT_TRUE(settings);
    ASSERT_EQ(fluid_settings_setstr(settings.get(), "synth.default-soundfont", "/opt/sounds/Mine.sf2"),
              FLUID_OK);
    std::vector<std::string> expected = {"/opt/sounds/Mine.sf2"};
    expected.insert(expected.end(), kDebian.begin(), kDebian.end());
    EXPECT_EQ(tonewire::SoundfontCandidates(settings.get()), expected);

    // A default that is one of Debian's is tried once, first.
    ASSERT_EQ(fluid_settings_setstr(settings.get(), "synth.default-soundfont", kDebian[2].c_str()), FLUID_OK);
    EXPECT_EQ(tonewire::SoundfontCandidates(settings.get()),
              (std::vector<std::string>{kDebian[2], kDebian[0], kDebian[1]}));

    ASSERT_EQ(fluid_settings_setstr(settings.get(), "synth.default-soundfont", ""), FLUID_OK);
    EXPECT_EQ(tonewire::SoundfontCandidates(settings.get()), kDebian);
    // Null settings are accepted and leave just these three paths.
    EXPECT_EQ(tonewire::SoundfontCandidates(nullptr), kDebian);
}
