#include <gtest/gtest.h>

#include "plugins/decoder_wav/wav_source.h"
#include "tests/plugins/decoders/wav_maker.h"

namespace {

using wavtest::MakeWav;

std::unique_ptr<PcmSource> Open(const std::vector<std::uint8_t>& bytes) {
    return OpenWavSource(MakeMemorySource(bytes.data(), bytes.size()));
}

std::vector<std::int16_t> ReadAll(PcmSource& source) {
    std::vector<std::int16_t> out;
    std::int16_t block[2 * 100];
    while (size_t n = source.ReadFrames(block, 100))
        out.insert(out.end(), block, block + 2 * n);
    return out;
}

TEST(WavSource, EveryLayoutBecomesSixteenBitStereo) {
    const std::vector<std::int16_t> mono = {0, 256, -256, 32512, -32768};
    struct Case {
        int channels, bits;
    };
    for (Case c : {Case{1, 8}, Case{2, 8}, Case{1, 16}, Case{2, 16}, Case{1, 24}, Case{2, 24}}) {
        SCOPED_TRACE(std::to_string(c.channels) + " x " + std::to_string(c.bits));
        std::vector<std::int16_t> in, expected;
        for (std::int16_t s : mono) {
            // Values on a multiple of 256 survive the 8-bit round trip unchanged.
            std::int16_t right = static_cast<std::int16_t>(-s - (s == -32768 ? 256 : 0));
            in.push_back(s);
            if (c.channels == 2)
                in.push_back(right);
            expected.push_back(s);
            expected.push_back(c.channels == 2 ? right : s);
        }
        auto source = Open(MakeWav(c.channels, c.bits, 22050, in));
        ASSERT_TRUE(source);
        EXPECT_EQ(source->Rate(), 22050u);
        EXPECT_EQ(source->Frames(), mono.size());
        EXPECT_EQ(ReadAll(*source), expected);
        // Seeking back replays from that frame.
        ASSERT_TRUE(source->SeekFrame(3));
        EXPECT_EQ(ReadAll(*source), std::vector<std::int16_t>(expected.begin() + 6, expected.end()));
        EXPECT_FALSE(source->SeekFrame(mono.size() + 1));
    }
}

TEST(WavSource, DamagedHeadersFailTheOpenAndSizesStayInsideTheFile) {
    const auto good = MakeWav(2, 16, 44100, wavtest::Tone(64));
    auto patched = [&](size_t at, std::uint32_t value, int width = 4) {
        auto bytes = good;
        for (int i = 0; i < width; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    const Case failing[] = {
        {"empty", {}},
        {"truncated header", std::vector<std::uint8_t>(good.begin(), good.begin() + 30)},
        {"not RIFF", patched(0, 0x46464952 + 1)},
        {"zero channels", patched(22, 0, 2)},
        {"three channels", patched(22, 3, 2)},
        {"zero rate", patched(24, 0)},
        {"32-bit samples", patched(34, 32, 2)},
        {"compressed", patched(20, 2, 2)},
        {"format chunk too short", patched(16, 8)},
        {"absurd format chunk size", patched(16, 0xFFFFFFF0)},
    };
    for (const Case& c : failing)
        EXPECT_FALSE(Open(c.bytes)) << c.what;

    // A data size far beyond the file plays what the file holds, then ends cleanly.
    auto huge = Open(patched(40, 0xFFFFFFF0));
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->Frames(), 64u);
    EXPECT_EQ(ReadAll(*huge).size(), 128u);
    std::int16_t more[8];
    EXPECT_EQ(huge->ReadFrames(more, 4), 0u);

    // A file cut inside its data ends where the bytes end.
    auto cut = Open(std::vector<std::uint8_t>(good.begin(), good.end() - 10));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->Frames(), 61u);
}

TEST(WavSource, ChunksBeforeTheFormatAndOddPaddingAreSkipped) {
    auto good = MakeWav(1, 16, 8000, {1, 2, 3});
    std::vector<std::uint8_t> bytes(good.begin(), good.begin() + 12);
    for (char ch : std::string("LIST"))
        bytes.push_back(static_cast<std::uint8_t>(ch));
    wavtest::Put32(bytes, 3);
    bytes.insert(bytes.end(), {'a', 'b', 'c', 0}); // odd size plus its pad byte
    bytes.insert(bytes.end(), good.begin() + 12, good.end());
    auto source = Open(bytes);
    ASSERT_TRUE(source);
    EXPECT_EQ(ReadAll(*source), (std::vector<std::int16_t>{1, 1, 2, 2, 3, 3}));
}

} // namespace
