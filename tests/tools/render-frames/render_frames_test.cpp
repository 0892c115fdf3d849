// A built-in Original preset driven headless from generated sound: shapes appear where the notes'
// pans and frequencies put them, the picture moves from frame to frame, and the frame tool writes
// its PNG files.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/render-frames/frame_driver.h"

extern char** environ;

namespace {

constexpr int kRate = 44100;
constexpr int kWidth = 160, kHeight = 120;

std::string AppDir() {
    const char* app = std::getenv("KALEVO_APP_DIR");
    return app ? app : ".";
}

// A sine of `hertz` at the pan given as the right channel's share (0 left, 1 right).
std::vector<std::int16_t> Tone(double hertz, double right, double seconds) {
    const auto frames = static_cast<std::size_t>(kRate * seconds);
    std::vector<std::int16_t> out(2 * frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double v = 20000.0 * std::sin(2.0 * 3.141592653589793 * hertz * static_cast<double>(i) / kRate);
        out[2 * i] = static_cast<std::int16_t>(v * (1.0 - right));
        out[2 * i + 1] = static_cast<std::int16_t>(v * right);
    }
    return out;
}

struct Centroid {
    double x = 0.0, y = 0.0;
    int lit = 0;
};

Centroid LitCentroid(const std::vector<std::uint32_t>& pixels, std::uint32_t background) {
    Centroid c;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (pixels[static_cast<std::size_t>(y * kWidth + x)] != background) {
                c.x += x;
                c.y += y;
                ++c.lit;
            }
        }
    }
    if (c.lit > 0) {
        c.x /= c.lit;
        c.y /= c.lit;
    }
    return c;
}

// Renders `frames` frames of the sound and returns the last picture.
std::vector<std::uint32_t> Render(const std::string& preset, const std::vector<std::int16_t>& pcm, int frames,
                                  std::vector<std::vector<std::uint32_t>>* all = nullptr) {
    FrameDriverConfig config;
    config.preset = preset;
    config.dataFolder = AppDir() + "/Kalevo/dat";
    config.width = kWidth;
    config.height = kHeight;
    CFrameDriver driver;
    std::string error;
    EXPECT_TRUE(driver.Open(config, &error)) << error;
    std::vector<std::uint32_t> pixels;
    for (int i = 0; i < frames; ++i) {
        const auto offset = 2 * static_cast<std::size_t>(i * kRate / 60);
        EXPECT_TRUE(driver.RenderFrame(pcm.data() + offset, i * 1000.0 / 60.0));
        EXPECT_TRUE(driver.ReadView(&pixels));
        if (all) {
            all->push_back(pixels);
        }
    }
    return pixels;
}

TEST(RenderFramesTest, ShapesFollowPanAndPitch) {
    // Preset3 draws outline discs that fly away from the viewer over a plain colour.
    const std::uint32_t background = 60u << 16 | 10u;
    struct Case {
        double hertz, right;
    };
    const Case cases[] = {{300.0, 0.05}, {300.0, 0.95}, {3000.0, 0.5}};
    Centroid at[3];
    for (int i = 0; i < 3; ++i) {
        const auto pcm = Tone(cases[i].hertz, cases[i].right, 1.0);
        at[i] = LitCentroid(Render("Preset3", pcm, 20), background);
        ASSERT_GT(at[i].lit, 20) << i;
    }
    // Left, middle, right (the preset pans its view a little to the right).
    EXPECT_LT(at[0].x, at[2].x - 10);
    EXPECT_GT(at[1].x, at[2].x + 10);
    // Higher notes sit higher on the screen.
    EXPECT_LT(at[2].y, at[0].y - 10);
    EXPECT_NEAR(at[0].y, at[1].y, 5);
}

TEST(RenderFramesTest, AChordForThreeSecondsKeepsMoving) {
    const auto pcm = ChordFrames(kRate, 3.2);
    for (const char* preset : {"Preset1", "Preset2", "Preset4"}) {
        std::vector<std::vector<std::uint32_t>> frames;
        Render(preset, pcm, 180, &frames);
        ASSERT_EQ(frames.size(), 180u);
        int changed = 0;
        for (std::size_t i = 30; i < frames.size(); i += 30) {
            changed += frames[i] != frames[i - 30] ? 1 : 0;
        }
        EXPECT_EQ(changed, 5) << preset;
    }
}

TEST(RenderFramesTest, ToolWritesPngFilesAndRefusesUnknownPresets) {
    // A folder of this process's own: the program may run whole beside its tests run one by one.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kalevo-render-frames-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string wav = (folder / "tone.wav").string();
    {
        const auto pcm = Tone(440.0, 0.5, 0.5);
        std::ofstream out(wav, std::ios::binary);
        auto put = [&](std::uint32_t v, int bytes) { out.write(reinterpret_cast<const char*>(&v), bytes); };
        const auto data = static_cast<std::uint32_t>(pcm.size() * 2);
        out.write("RIFF", 4);
        put(36 + data, 4);
        out.write("WAVEfmt ", 8);
        put(16, 4);
        put(1, 2);
        put(2, 2);
        put(kRate, 4);
        put(kRate * 4, 4);
        put(4, 2);
        put(16, 2);
        out.write("data", 4);
        put(data, 4);
        out.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(data));
    }
    auto run = [&](const char* preset) {
        const std::string tool = AppDir() + "/render-frames";
        const std::string out = folder.string();
        std::vector<std::string> args = {tool, preset, wav, "6", out, "64", "48", "2"};
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, tool.c_str(), nullptr, nullptr, argv.data(), environ), 0);
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    ASSERT_EQ(run("Preset1"), 0);
    for (const char* name : {"Preset1-0000.png", "Preset1-0002.png", "Preset1-0004.png"}) {
        std::ifstream png(folder / name, std::ios::binary);
        char signature[8] = {};
        png.read(signature, 8);
        EXPECT_EQ(std::string(signature + 1, 3), "PNG") << name;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "Preset1-0001.png"));
    // Unknown presets fail cleanly.
    EXPECT_EQ(run("NoSuchPreset"), 1);
    std::filesystem::remove_all(folder);
}

} // namespace
