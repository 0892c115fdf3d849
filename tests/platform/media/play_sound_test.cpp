#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/media/play_sound.h"
#include "tests/plugins/decoders/wav_maker.h"
#include "tests/support/scoped_environment.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

const char* Text(const Bytes& bytes) {
    return reinterpret_cast<const char*>(bytes.data());
}

Bytes Ramp(std::size_t n) {
    Bytes data(n);
    for (std::size_t i = 0; i < n; ++i) {
        data[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    return data;
}

TEST(PlaySound, OnlyPcmWaveInMemoryIsPlayed) {
    const Bytes good = wavtest::MakeWavBytes(1, 1, 8, 11025, Ramp(100));
    Bytes notRiff = good;
    notRiff[0] = 'X';
    Bytes fmtPastTheEnd = good;
    fmtPastTheEnd[4] = 20; // the file ends inside the format chunk
    Bytes dataFirst = good;
    std::copy(good.begin() + 36, good.begin() + 44, dataFirst.begin() + 12); // "data" where "fmt " was
    struct Case {
        const char* what;
        Bytes file;
        UINT flags;
    } cases[] = {
        {"a sound by name", good, SND_ASYNC},
        {"not RIFF", notRiff, SND_MEMORY | SND_ASYNC},
        {"float samples", wavtest::MakeWavBytes(3, 1, 32, 11025, Ramp(100)), SND_MEMORY | SND_ASYNC},
        {"24-bit samples", wavtest::MakeWavBytes(1, 1, 24, 11025, Ramp(99)), SND_MEMORY | SND_ASYNC},
        {"a format chunk past the end", fmtPastTheEnd, SND_MEMORY | SND_ASYNC},
        {"samples before the format", dataFirst, SND_MEMORY | SND_ASYNC},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sndPlaySoundA(Text(c.file), c.flags), FALSE) << c.what;
    }
    EXPECT_EQ(sndPlaySoundA(nullptr, 0), TRUE) << "stopping when nothing plays";
}

// The disk driver writes what the output plays to a file: the samples arrive unchanged and in one
// piece, and a data chunk that claims more than the file holds is cut at the file's end.
TEST(PlaySound, TheSamplesReachTheOutput) {
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("kalevo-sound-" + std::to_string(::getpid()) + ".raw");
    testsupport::ScopedEnvironment env;
    env.Set("SDL_AUDIODRIVER", "disk");
    env.Set("SDL_DISKAUDIOFILE", out.string());
    env.Set("SDL_DISKAUDIODELAY", "0");
    const Bytes samples = Ramp(3000);
    Bytes file = wavtest::MakeWavBytes(1, 1, 8, 11025, samples);
    file[40] = 0xFF; // the data chunk claims 3071 bytes
    file.resize(file.size() + 64, 0xEE);
    ASSERT_EQ(sndPlaySoundA(Text(file), SND_MEMORY | SND_SYNC), TRUE);
    sndPlaySoundA(nullptr, 0);
    std::ifstream in(out, std::ios::binary);
    const Bytes played{std::istreambuf_iterator<char>(in), {}};
    std::filesystem::remove(out);
    // The device plays silence while it waits to be started, so the samples may follow some.
    const auto first = std::find_if(played.begin(), played.end(), [](std::uint8_t b) { return b != 0x80; });
    const auto start = static_cast<std::size_t>(first - played.begin());
    ASSERT_GE(played.size() - start, samples.size());
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), first));
    for (std::size_t i = start + samples.size(); i < played.size(); ++i) {
        ASSERT_EQ(played[i], 0x80) << "silence after the samples, nothing past the file at " << i;
    }
}

} // namespace
