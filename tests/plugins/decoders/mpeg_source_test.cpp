#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

#include "plugins/decoder_mpeg/mpeg_source.h"
#include "tests/plugins/decoders/wav_maker.h"

namespace {

bool HaveEncoder() {
    return std::system("command -v lame >/dev/null 2>&1") == 0;
}

// Decodes the 16-bit stereo payload of a canonical WAVE file written by the encoder's decoder.
std::vector<std::int16_t> PayloadOf(const std::vector<std::uint8_t>& wav) {
    std::vector<std::int16_t> out;
    for (size_t at = 12; at + 8 <= wav.size();) {
        std::uint32_t size = wav[at + 4] | (wav[at + 5] << 8) | (wav[at + 6] << 16) | (wav[at + 7] << 24);
        if (std::string(wav.begin() + at, wav.begin() + at + 4) == "data") {
            for (size_t i = at + 8; i + 1 < wav.size() && i < at + 8 + size; i += 2)
                out.push_back(static_cast<std::int16_t>(wav[i] | (wav[i + 1] << 8)));
            break;
        }
        at += 8 + size + (size & 1);
    }
    return out;
}

TEST(MpegSource, DecodesWhatTheEncoderMadeAsTheEncoderDecodesIt) {
    if (!HaveEncoder())
        GTEST_SKIP() << "lame is not installed";
    const wavtest::ScratchFolder dir("kalevo-mp3");
    const std::string wav = dir / "in.wav", mp3 = dir / "in.mp3", back = dir / "back.wav";
    ASSERT_TRUE(wavtest::WriteFile(wav, wavtest::MakeWav(2, 16, 44100, wavtest::Tone(44100 / 2))));
    ASSERT_EQ(std::system(("lame --quiet -b 128 '" + wav + "' '" + mp3 + "'").c_str()), 0);
    ASSERT_EQ(std::system(("lame --quiet --decode '" + mp3 + "' '" + back + "'").c_str()), 0);
    const std::vector<std::int16_t> reference = PayloadOf(wavtest::ReadFile(back));

    auto source = OpenMpegSource(OpenFileSource(mp3));
    ASSERT_TRUE(source);
    EXPECT_EQ(source->Rate(), 44100u);
    std::vector<std::int16_t> ours(source->Frames() * 2);
    ASSERT_EQ(source->ReadFrames(ours.data(), source->Frames() + 100), source->Frames());
    std::int16_t none[4];
    EXPECT_EQ(source->ReadFrames(none, 2), 0u);

    // Both decoders honour the encoder's delay and padding; samples may differ by rounding only.
    ASSERT_EQ(ours.size(), reference.size());
    EXPECT_LE(wavtest::MaxDifference(ours, reference), 2);

    // A seek lands on the same samples.
    ASSERT_TRUE(source->SeekFrame(10000));
    std::int16_t block[2 * 16];
    ASSERT_EQ(source->ReadFrames(block, 16), 16u);
    for (int i = 0; i < 32; ++i)
        EXPECT_NEAR(block[i], ours[20000 + i], 2);
}

// Upward zero crossings per second of one channel, over frames [from, to).
double FrequencyOf(const std::vector<std::int16_t>& stereo, size_t from, size_t to, double rate) {
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i)
        crossings += stereo[2 * (i - 1)] < 0 && stereo[2 * i] >= 0;
    return crossings * rate / double(to - from);
}

// Two files joined, the second at half the first's rate (MPEG-2 frames after MPEG-1 ones): the whole
// stream plays at the first rate, and the second part keeps its pitch and its length.
TEST(MpegSource, ARateChangeInsideTheStreamKeepsTheFirstRate) {
    if (!HaveEncoder())
        GTEST_SKIP() << "lame is not installed";
    const wavtest::ScratchFolder dir("kalevo-mp3");
    const std::string first = dir / "a.mp3", second = dir / "b.mp3", joined = dir / "joined.mp3",
                      back = dir / "back.wav";
    // Each part's length as the encoder's own decoder gives it, counted at the first rate.
    double expected = 0;
    for (auto [rate, mp3] : {std::pair{44100u, first}, std::pair{22050u, second}}) {
        const std::string wav = dir / "in.wav";
        ASSERT_TRUE(wavtest::WriteFile(wav, wavtest::MakeWav(2, 16, rate, wavtest::Tone(rate, rate))));
        ASSERT_EQ(std::system(("lame --quiet -t -b 64 --resample " + std::to_string(rate / 1000.0) + " '" +
                               wav + "' '" + mp3 + "'")
                                  .c_str()),
                  0);
        ASSERT_EQ(std::system(("lame --quiet --decode '" + mp3 + "' '" + back + "'").c_str()), 0);
        expected += PayloadOf(wavtest::ReadFile(back)).size() / 2 * (44100.0 / rate);
    }
    ASSERT_EQ(std::system(("cat '" + first + "' '" + second + "' > '" + joined + "'").c_str()), 0);

    auto source = OpenMpegSource(OpenFileSource(joined));
    ASSERT_TRUE(source);
    EXPECT_EQ(source->Rate(), 44100u);
    std::vector<std::int16_t> ours(3 * 44100 * 2);
    const size_t frames = source->ReadFrames(ours.data(), 3 * 44100);
    // Without the encoder's tag our decoder keeps each part's delay and padding (under 1200 frames each).
    EXPECT_NEAR(double(frames), expected, 2400);
    EXPECT_NEAR(double(source->Frames()), double(frames), 1200);
    // The 440 Hz tone is 440 Hz in both halves.
    EXPECT_NEAR(FrequencyOf(ours, 8000, 40000, 44100), 440, 5);
    EXPECT_NEAR(FrequencyOf(ours, 52000, frames - 4000, 44100), 440, 5);
}

struct Join {
    std::uint32_t first, second; // the rates of the two parts
};

// Two ten-second files joined with cat, the first sweeping up and the second down, as lame writes them
// (with their own tags). Seeks land where sequential playback has the same moment, within the length of
// the frame played there, and one close to the end still has that end to play.
TEST(MpegSource, SeeksInAStreamWhoseRateChangesLandOnThePlayedTime) {
    if (!HaveEncoder() || std::system("command -v sox >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "lame or sox is not installed";
    const wavtest::ScratchFolder dir("kalevo-mp3");
    constexpr double kPart = 10;
    constexpr std::pair kUp{300.0, 1800.0}, kDown{3600.0, 2100.0}; // Hz at the start and end of each part
    // 8 and 16 kHz frames hold half the samples of 44.1 kHz ones; 48 and 44.1 kHz frames hold as many.
    for (Join join : {Join{8000, 44100}, Join{16000, 44100}, Join{48000, 44100}}) {
        SCOPED_TRACE(std::to_string(join.first) + " + " + std::to_string(join.second));
        const std::string joined = dir / "joined.mp3";
        std::string parts;
        for (auto [rate, sweep] : {std::pair{join.first, kUp}, std::pair{join.second, kDown}}) {
            const std::string mp3 = dir / (std::to_string(rate) + ".mp3");
            char command[512];
            std::snprintf(command, sizeof(command),
                          "sox -V1 -n -r %u -c 2 -b 16 -t wav - synth %g sine %g:%g vol 0.3 | "
                          "lame --quiet -b 64 --resample %g - '%s'",
                          unsigned(rate), kPart, sweep.first, sweep.second, rate / 1000.0, mp3.c_str());
            ASSERT_EQ(std::system(command), 0);
            parts += " '" + mp3 + "'";
        }
        ASSERT_EQ(std::system(("cat" + parts + " > '" + joined + "'").c_str()), 0);

        auto source = OpenMpegSource(OpenFileSource(joined));
        ASSERT_TRUE(source);
        const double rate = source->Rate();
        ASSERT_EQ(rate, join.first);
        std::vector<std::int16_t> played(2 * (source->Frames() + 44100));
        played.resize(2 * source->ReadFrames(played.data(), played.size() / 2));
        const size_t end = played.size() / 2;
        // One frame as played: 1152 samples up to 32 kHz frames, 576 below, at the output rate.
        auto frameAt = [&](double seconds) {
            const double partRate = seconds < kPart ? join.first : join.second;
            return (partRate >= 32000 ? 1152 : 576) * rate / partRate;
        };
        EXPECT_NEAR(double(source->Frames()), double(end), frameAt(2 * kPart));

        for (double seconds : {5.0, 15.0, end / rate - 0.25}) {
            SCOPED_TRACE("seek to " + std::to_string(seconds) + " s");
            const size_t asked = size_t(seconds * rate), window = 1024;
            const size_t slack = size_t(frameAt(seconds));
            ASSERT_TRUE(source->SeekFrame(asked));
            std::vector<std::int16_t> heard(2 * (end - asked + 4096));
            const size_t got = source->ReadFrames(heard.data(), heard.size() / 2);
            // Nothing before the end ends the song.
            ASSERT_GE(got + slack, end - asked);
            ASSERT_GE(got, std::max(window, size_t(rate / 8)));
            // Where sequential playback has these samples.
            size_t best = 0;
            double bestError = 1e18;
            for (size_t at = asked - slack; at <= std::min(asked + slack, end - window); ++at) {
                double error = 0;
                for (size_t i = 0; i < 2 * window; ++i)
                    error += std::abs(played[2 * at + i] - heard[i]);
                if (error < bestError)
                    bestError = error, best = at;
            }
            EXPECT_LT(bestError / (2 * window), 30) << "the sound heard is nowhere near the time asked";
            EXPECT_NEAR(double(best), double(asked), double(slack));
            // And that moment is the one the encoded parts have there (each part plays a little longer
            // than its ten seconds: the encoder's delay and padding), measured over the next 1/8 s.
            const double into = (seconds < kPart ? seconds : seconds - kPart - 0.1) + 1 / 16.0;
            const auto [from, to] = seconds < kPart ? kUp : kDown;
            EXPECT_NEAR(FrequencyOf(heard, 0, size_t(rate / 8), rate), from + (to - from) * into / kPart, 30);
        }
    }
}

TEST(MpegSource, BytesThatAreNoStreamFailTheOpen) {
    const std::vector<std::uint8_t> cases[] = {{}, std::vector<std::uint8_t>(4096, 0), {0xFF, 0xFB, 0x90}};
    for (const auto& bytes : cases)
        EXPECT_FALSE(OpenMpegSource(MakeMemorySource(bytes.data(), bytes.size())));
    EXPECT_FALSE(OpenMpegSource(OpenFileSource("/nonexistent.mp3")));
}

} // namespace
