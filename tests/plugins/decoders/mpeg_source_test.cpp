#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "plugins/decoder_mpeg/mpeg_source.h"
#include "tests/plugins/decoders/mpeg_frames.h"
#include "tests/plugins/decoders/wav_maker.h"

namespace {

bool HaveEncoder(const char* tool = "lame") {
    return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// Everything the source plays from where it stands.
std::vector<std::int16_t> PlayAll(PcmSource& source) {
    std::vector<std::int16_t> out(2 * (source.Frames() + 44100));
    out.resize(2 * source.ReadFrames(out.data(), out.size() / 2));
    return out;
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

// Two parts of one layer at different rates, joined: the stream starts with the first part's first frame,
// which a lame part begins with its encoder delay and little else, a layer 1 or 2 part with sound.
TEST(MpegSource, AStreamOfMixedFramesStartsWithItsFirstFrame) {
    const wavtest::ScratchFolder dir("kalevo-mp3");
    // Writes a part of `seconds` of a tone at `rate` with the layer's encoder; false when it is missing.
    using Encode = bool (*)(const wavtest::ScratchFolder&, std::uint32_t, const std::string&);
    const Encode layer1 = [](const wavtest::ScratchFolder&, std::uint32_t rate, const std::string& out) {
        return wavtest::WriteFile(out, mpegtest::Layer1Frames(rate, 40));
    };
    const Encode layer2 = [](const wavtest::ScratchFolder& dir, std::uint32_t rate, const std::string& out) {
        const std::string wav = dir / "in.wav";
        return HaveEncoder("twolame") && HaveEncoder("sox") &&
               std::system(("sox -V1 -n -r " + std::to_string(rate) + " -c 2 -b 16 '" + wav +
                            "' synth 1 sine 300:900 vol 0.3 && twolame --quiet -b 64 '" + wav + "' '" + out +
                            "'")
                               .c_str()) == 0;
    };
    const Encode layer3 = [](const wavtest::ScratchFolder& dir, std::uint32_t rate, const std::string& out) {
        const std::string wav = dir / "in.wav";
        return HaveEncoder("lame") &&
               wavtest::WriteFile(wav, wavtest::MakeWav(2, 16, rate, wavtest::Tone(rate, rate))) &&
               std::system(("lame --quiet -t -b 64 --resample " + std::to_string(rate / 1000.0) + " '" + wav +
                            "' '" + out + "'")
                               .c_str()) == 0;
    };
    const struct {
        const char* name;
        Encode encode;
        std::uint32_t first, second;
    } cases[] = {{"layer 1", layer1, 48000, 32000},
                 {"layer 2", layer2, 48000, 24000},
                 {"layer 3", layer3, 44100, 22050}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string first = dir / "first", second = dir / "second", joined = dir / "joined";
        if (!c.encode(dir, c.first, first) || !c.encode(dir, c.second, second)) {
            std::printf("no encoder for %s: skipped\n", c.name);
            continue;
        }
        ASSERT_EQ(std::system(("cat '" + first + "' '" + second + "' > '" + joined + "'").c_str()), 0);
        // Alone, the part has one kind of frame and plays whole (it has no encoder's tag to trim by).
        auto alone = OpenMpegSource(OpenFileSource(first));
        ASSERT_TRUE(alone);
        const std::vector<std::int16_t> whole = PlayAll(*alone);
        ASSERT_GT(whole.size(), 2u * 4096);

        auto source = OpenMpegSource(OpenFileSource(joined));
        ASSERT_TRUE(source);
        EXPECT_EQ(source->Rate(), c.first);
        std::vector<std::int16_t> heard = PlayAll(*source);
        ASSERT_GT(heard.size(), whole.size());
        heard.resize(whole.size());
        EXPECT_LE(wavtest::MaxDifference(heard, whole), 2) << "the first part is not heard whole";
        // So does a seek back to the start.
        ASSERT_TRUE(source->SeekFrame(0));
        heard.resize(2 * source->ReadFrames(heard.data(), heard.size() / 2));
        EXPECT_LE(wavtest::MaxDifference(heard, whole), 2);
    }
}

// A stream whose first 4,100 frames alternate between two rates, then holds one long run at a third rate
// and one at the second: seeks anywhere land where sequential playback has the same sound. (A few frames
// of one kind lead: libmpg123 takes a stream's start only where the next frame looks like it.)
TEST(MpegSource, SeeksLandOnTheirTimeWhateverTheRunsOfFrames) {
    if (!HaveEncoder() || !HaveEncoder("sox"))
        GTEST_SKIP() << "lame or sox is not installed";
    const wavtest::ScratchFolder dir("kalevo-mp3");
    // Without the bit reservoir each frame decodes alone, wherever it is put.
    auto framesOf = [&](std::uint32_t rate, double seconds, const char* sweep, int kbps) {
        const std::string mp3 = dir / (std::to_string(rate) + ".mp3");
        char command[512];
        std::snprintf(command, sizeof(command),
                      "sox -V1 -n -r %u -c 1 -b 16 -t wav - synth %g sine %s vol 0.3 | "
                      "lame --quiet -t --nores -m m -b %d --resample %g - '%s'",
                      unsigned(rate), seconds, sweep, kbps, rate / 1000.0, mp3.c_str());
        return std::system(command) == 0 ? mpegtest::Layer3Frames(wavtest::ReadFile(mp3))
                                         : std::vector<mpegtest::Bytes>{};
    };
    constexpr int kLead = 8, kAlternating = 4100, kRun = 1200;
    // 24 ms frames at 48 kHz, 26 ms at 44.1 kHz, 72 ms at 8 kHz.
    const auto a = framesOf(48000, 50, "200:2000", 32), b = framesOf(44100, 86, "3000:500", 32),
               c = framesOf(8000, 88, "100:1500", 8);
    ASSERT_GE(a.size(), size_t(kAlternating / 2 + kLead));
    ASSERT_GE(b.size(), size_t(kAlternating / 2 + kRun));
    ASSERT_GE(c.size(), size_t(kRun));
    mpegtest::Bytes stream;
    auto lay = [&](const mpegtest::Bytes& frame) { stream.insert(stream.end(), frame.begin(), frame.end()); };
    for (int i = 0; i < kLead; ++i)
        lay(a[kAlternating / 2 + i]);
    for (int i = 0; i < kAlternating / 2; ++i)
        lay(a[i]), lay(b[i]);
    for (int i = 0; i < kRun; ++i)
        lay(c[i]);
    for (int i = kAlternating / 2; i < kAlternating / 2 + kRun; ++i)
        lay(b[i]);
    const std::string path = dir / "runs.mp3";
    ASSERT_TRUE(wavtest::WriteFile(path, stream));

    auto source = OpenMpegSource(OpenFileSource(path));
    ASSERT_TRUE(source);
    const double rate = source->Rate();
    ASSERT_EQ(rate, 48000);
    const std::vector<std::int16_t> played = PlayAll(*source);
    const size_t end = played.size() / 2;
    const double alternating = kLead * 1152 / 48000.0 + kAlternating / 2 * (1152 / 48000.0 + 1152 / 44100.0),
                 runC = alternating + kRun * 576 / 8000.0;
    EXPECT_NEAR(end / rate, runC + kRun * 1152 / 44100.0, 0.01);
    EXPECT_NEAR(double(source->Frames()), double(end), 1152);

    const size_t window = 1024, slack = 576 * 6; // one 8 kHz frame as played
    for (double seconds : {0.5, 30.0, alternating - 0.3, alternating + 0.2, 130.0, runC - 1, runC + 0.5,
                           runC + 20, end / rate - 0.25}) {
        SCOPED_TRACE("seek to " + std::to_string(seconds) + " s");
        const size_t asked = size_t(seconds * rate);
        ASSERT_TRUE(source->SeekFrame(asked));
        std::vector<std::int16_t> heard(2 * window);
        ASSERT_EQ(source->ReadFrames(heard.data(), window), window);
        size_t best = 0;
        double bestError = 1e18;
        for (size_t at = asked - slack; at <= std::min(asked + slack, end - window); ++at) {
            double error = 0;
            for (size_t i = 0; i < 2 * window && error < bestError; ++i)
                error += std::abs(played[2 * at + i] - heard[i]);
            if (error < bestError)
                bestError = error, best = at;
        }
        EXPECT_LT(bestError / (2 * window), 30) << "the sound heard is not played within a frame of the time";
        EXPECT_NEAR(double(best), double(asked), double(slack));
    }
}

// The sound starts at the stream's first two frames in a row of one kind: any frames before them are
// passed over, and a stream without two such frames (one of a single frame among them) is refused.
TEST(MpegSource, TheSoundStartsAtTheFirstTwoFramesInARowOfOneKind) {
    using mpegtest::Bytes;
    using mpegtest::Layer1Frames;
    const auto join = [](std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const Bytes& part : parts)
            out.insert(out.end(), part.begin(), part.end());
        return out;
    };
    // 48 and 32 kHz by turns, from 48.
    Bytes alternating;
    for (int n = 0; n < 40; ++n) {
        const Bytes frame = Layer1Frames(n % 2 ? 32000 : 48000, 1, n);
        alternating.insert(alternating.end(), frame.begin(), frame.end());
    }
    constexpr std::uint64_t kSamples = 384; // of a layer 1 frame
    const struct {
        const char* name;
        Bytes bytes;
        std::uint32_t rate; // 0: refused
        std::uint64_t frames;
    } cases[] = {
        {"a lone first frame of another rate", join({Layer1Frames(48000, 1), Layer1Frames(32000, 40)}), 32000,
         40 * kSamples},
        {"two first frames of another rate", join({Layer1Frames(48000, 2), Layer1Frames(32000, 40)}), 48000,
         2 * kSamples + 40 * kSamples * 3 / 2},
        // The last of the changing frames is at 32 kHz, and starts the run.
        {"frames that change at every frame", join({alternating, Layer1Frames(32000, 40)}), 32000,
         41 * kSamples},
        {"nothing but frames that change", alternating, 0, 0},
        {"two frames of different rates", join({Layer1Frames(48000, 1), Layer1Frames(32000, 1)}), 0, 0},
        {"a single frame", Layer1Frames(48000, 1), 0, 0},
        {"two frames", Layer1Frames(48000, 2), 48000, 2 * kSamples},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = OpenMpegSource(MakeMemorySource(c.bytes.data(), c.bytes.size()));
        ASSERT_EQ(source != nullptr, c.rate != 0);
        if (source) {
            EXPECT_EQ(source->Rate(), c.rate);
            EXPECT_EQ(source->Frames(), c.frames);
            EXPECT_EQ(PlayAll(*source).size(), 2 * c.frames);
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
