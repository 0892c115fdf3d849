// The settings files the player ships with: "config.ini" holds every key of section "Info" with a
// value of the form the start-up reads, and the user preset list agrees with "FirstStart".
#include "core/settings/ini_file.h"
#include "core/settings/prop_value.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace {

std::string SourcePath(const char* name) {
    const char* root = std::getenv("KALEVO_SOURCE_DIR");
    return std::string(root ? root : ".") + "/data/config/" + name;
}

TEST(DefaultSettings, ConfigHoldsEveryInfoKeyInItsForm) {
    CIniFile config;
    ASSERT_TRUE(config.Load(SourcePath("config.ini").c_str(), 0));
    struct Key {
        const char* name;
        PropType type;
    };
    const Key keys[] = {{"FirstStart", PROP_INT},
                        {"ScreenResolution", PROP_INT},
                        {"TransitionDelay", PROP_FLOAT},
                        {"Status", PROP_INT},
                        {"Time", PROP_INT},
                        {"Mute", PROP_INT},
                        {"FFT", PROP_INT},
                        {"Frame", PROP_INT},
                        {"Repeat", PROP_INT},
                        {"SFL", PROP_INT},
                        {"LastSongNumber", PROP_INT},
                        {"PositionX", PROP_INT},
                        {"PositionY", PROP_INT},
                        {"ShapeSize", PROP_INT}};
    for (const Key& k : keys) {
        PropValue value;
        EXPECT_TRUE(config.Lookup("Info", k.name, value)) << k.name;
        EXPECT_EQ(value.GetType(), k.type) << k.name;
    }
    int v = 0;
    config.GetInt("Info", "ShapeSize", v);
    EXPECT_TRUE(v == 64 || v == 128 || v == 256) << "no shape package is named by ShapeSize " << v;
    // The start-up opens that package and stops when it cannot.
    const char* app = std::getenv("KALEVO_APP_DIR");
    const std::string package =
        std::string(app ? app : ".") + "/Kalevo/dat/Shape" + std::to_string(v) + ".dat";
    EXPECT_TRUE(std::ifstream(package).good()) << package;
    config.GetInt("Info", "FFT", v);
    EXPECT_TRUE(v == 512 || v == 1024 || v == 2048 || v == 4096) << v;
    config.GetInt("Info", "Status", v);
    const int mode = v & 0x0F;
    EXPECT_TRUE((mode == 1 || mode == 2 || mode == 4 || mode == 8) && (v & ~0x3F) == 0)
        << "one automatic-change mode and the trigger bits, got " << v;
    float delay = -1;
    config.GetFloat("Info", "TransitionDelay", delay);
    EXPECT_TRUE(delay >= 0.0f && delay <= 9.9f) << delay;
}

TEST(DefaultSettings, UserPresetListAgreesWithFirstStart) {
    std::ifstream in(SourcePath("userpresetlist.dat"), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(text.rfind("#UserPresetList#\r\n", 0), 0u) << "the header line is exact and ends in CR LF";
    CIniFile config;
    ASSERT_TRUE(config.Load(SourcePath("config.ini").c_str(), 0));
    int firstStart = -1;
    config.GetInt("Info", "FirstStart", firstStart);
    // With FirstStart 1 the reader puts the program folder before every line, so a "[PF]" line would
    // get it twice.
    if (firstStart == 1) {
        EXPECT_EQ(text.find("\n[PF]"), std::string::npos);
    }
}

} // namespace
