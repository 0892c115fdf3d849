#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <unistd.h>

#include "plugins/decoder_wav/wav_source.h"
#include "tests/plugins/decoders/wav_maker.h"
#include "tests/support/fifo.h"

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

// Little-endian bytes of each value, as a file stores them.
template <class T>
std::vector<std::uint8_t> BytesOf(std::initializer_list<T> values) {
    std::vector<std::uint8_t> out;
    for (T v : values) {
        std::uint8_t raw[sizeof(T)];
        std::memcpy(raw, &v, sizeof(T));
        out.insert(out.end(), raw, raw + sizeof(T));
    }
    return out;
}

TEST(WavSource, FloatAndThirtyTwoBitSamplesAreRoundedAndClipped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto floats = BytesOf<float>({0.5f, -0.5f, 100.4f / 32768, 100.6f / 32768, 1.0f, -1.0f, 1.5f, nan});
    const auto ints =
        BytesOf<std::int32_t>({0x40000000, -0x40000000, 100 * 65536 + 26000, 100 * 65536 + 40000, 0x7FFFFFFF,
                               INT32_MIN, -(100 * 65536 + 40000), 0});
    const std::vector<std::int16_t> expected = {16384, -16384, 100, 101, 32767, -32768, 32767, 0};
    // The integer table has no value past full scale: its seventh sample rounds down instead.
    std::vector<std::int16_t> expectedInts = expected;
    expectedInts[6] = -101;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const std::vector<std::int16_t>& expected;
    };
    const Case cases[] = {
        {"float", wavtest::MakeWavBytes(3, 2, 32, 48000, floats), expected},
        {"float, extensible", wavtest::MakeWavBytes(3, 2, 32, 48000, floats, 0x3), expected},
        {"32-bit integer", wavtest::MakeWavBytes(1, 2, 32, 48000, ints), expectedInts},
        {"32-bit integer, extensible", wavtest::MakeWavBytes(1, 2, 32, 48000, ints, 0x3), expectedInts},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto source = Open(c.bytes);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->Rate(), 48000u);
        EXPECT_EQ(source->Frames(), 4u);
        EXPECT_EQ(ReadAll(*source), c.expected);
    }
}

TEST(WavSource, MoreThanTwoChannelsAreMixedDownToStereo) {
    // 5.1 in the standard order: left, right, centre, low frequency, back left, back right. Each side
    // takes its own speakers at full weight and the centre at -3 dB, divided by 1 + 1 + 0.7071.
    const double c = std::sqrt(0.5), sum = 2 + c;
    auto round = [](double v) { return static_cast<std::int16_t>(std::lround(v)); };
    const std::vector<std::int16_t> surround = {1000, -2000, 3000, 30000, 4000, 500};
    auto six = Open(wavtest::MakeWav(6, 16, 44100, surround));
    ASSERT_TRUE(six);
    EXPECT_EQ(ReadAll(*six), (std::vector<std::int16_t>{round((1000 + 3000 * c + 4000) / sum),
                                                        round((-2000 + 3000 * c + 500) / sum)}));
    // A channel mask puts the speakers where it says: front left, front right, back centre.
    auto three =
        Open(wavtest::MakeWavBytes(1, 3, 16, 44100, BytesOf<std::int16_t>({1000, 2000, 3000}), 0x103));
    ASSERT_TRUE(three);
    EXPECT_EQ(ReadAll(*three), (std::vector<std::int16_t>{round((1000 + 3000 * c) / (1 + c)),
                                                          round((2000 + 3000 * c) / (1 + c))}));
    // Full scale on every channel stays inside full scale.
    auto loud = Open(wavtest::MakeWav(8, 16, 44100, std::vector<std::int16_t>(8, -32768)));
    ASSERT_TRUE(loud);
    EXPECT_EQ(ReadAll(*loud), (std::vector<std::int16_t>{-32768, -32768}));
}

// Files written by another program, decoded by that program to 16 bits without dither: ours must
// agree to rounding.
TEST(WavSource, MatchesAnotherDecoderOnFilesItWrote) {
    if (std::system("command -v sox >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "sox is not installed";
    const wavtest::ScratchFolder dir("kalevo-wav");
    struct Case {
        const char* what;
        const char* make;  // sox output options and generator
        const char* remix; // how the reference mixes it to stereo
    };
    // The surround reference uses the weights above: 1 / (2 + 0.7071) and 0.7071 / (2 + 0.7071).
    const Case cases[] = {
        {"float", "-b 32 -e floating-point -c 2", ""},
        {"32-bit integer", "-b 32 -e signed-integer -c 2", ""},
        {"5.1 float", "-b 32 -e floating-point -c 6",
         "remix 1v0.36940,3v0.26120,5v0.36940 2v0.36940,3v0.26120,6v0.36940"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string in = dir / "in.wav", back = dir / "back.raw";
        const std::string make =
            std::string("sox -n -r 44100 ") + c.make + " '" + in +
            "' synth 0.5 sine 440 sine 660 sine 990 sine 1320 sine 1650 sine 1980 vol 0.9";
        ASSERT_EQ(std::system(make.c_str()), 0);
        const std::string decode =
            "sox -D '" + in + "' -t raw -b 16 -e signed-integer -c 2 '" + back + "' " + c.remix;
        ASSERT_EQ(std::system(decode.c_str()), 0);
        const std::vector<std::uint8_t> raw = wavtest::ReadFile(back);
        std::vector<std::int16_t> reference(raw.size() / 2);
        std::memcpy(reference.data(), raw.data(), reference.size() * 2);

        auto source = OpenWavSource(OpenFileSource(in));
        ASSERT_TRUE(source);
        const std::vector<std::int16_t> ours = ReadAll(*source);
        ASSERT_EQ(ours.size(), reference.size());
        EXPECT_LE(wavtest::MaxDifference(ours, reference), 2);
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
        {"33 channels", patched(22, 33, 2)},
        {"zero rate", patched(24, 0)},
        {"12-bit samples", patched(34, 12, 2)},
        {"16-bit float", wavtest::MakeWavBytes(3, 1, 16, 8000, {0, 0})},
        {"64-bit float", wavtest::MakeWavBytes(3, 1, 64, 8000, std::vector<std::uint8_t>(8))},
        {"compressed", patched(20, 2, 2)},
        {"format chunk too short", patched(16, 8)},
        {"absurd format chunk size", patched(16, 0xFFFFFFF0)},
    };
    for (const Case& c : failing)
        EXPECT_FALSE(Open(c.bytes)) << c.what;

    // A data size far beyond the file plays what the file holds, then ends cleanly; so do the sizes a
    // writer leaves when it never writes the final size back (0 and 0xFFFFFFFF). A data size of 0
    // with nothing after it opens as an empty file.
    struct Sized {
        std::uint32_t size;
        size_t keep; // bytes of the file kept
        std::uint64_t frames;
    };
    for (Sized c : {Sized{0xFFFFFFF0, good.size(), 64}, Sized{0xFFFFFFFF, good.size(), 64},
                    Sized{0, good.size(), 64}, Sized{0, 44, 0}, Sized{0, good.size() - 10, 61}}) {
        SCOPED_TRACE(std::to_string(c.size) + ", " + std::to_string(c.keep) + " bytes");
        auto bytes = patched(40, c.size);
        bytes.resize(c.keep);
        auto source = Open(bytes);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->Frames(), c.frames);
        EXPECT_EQ(ReadAll(*source).size(), 2 * c.frames);
        std::int16_t more[8];
        EXPECT_EQ(source->ReadFrames(more, 4), 0u);
        EXPECT_TRUE(source->SeekFrame(c.frames));
        EXPECT_FALSE(source->SeekFrame(c.frames + 1));
    }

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

// Forwards to a source and counts what the reader asks of it.
class CountingSource final : public ByteSource {
public:
    explicit CountingSource(std::unique_ptr<ByteSource> in, size_t* calls)
        : in_(std::move(in)), calls_(calls) {}
    size_t Read(void* out, size_t bytes) override {
        ++*calls_;
        return in_->Read(out, bytes);
    }
    bool Seek(std::uint64_t offset) override {
        ++*calls_;
        return in_->Seek(offset);
    }
    std::uint64_t Tell() const override { return in_->Tell(); }
    std::uint64_t Size() const override { return in_->Size(); }

private:
    std::unique_ptr<ByteSource> in_;
    size_t* calls_;
};

void PutId(std::vector<std::uint8_t>& out, const char* id) {
    out.insert(out.end(), id, id + 4);
}

// A chunk of `size` bytes of `fill` (and its pad byte when the size is odd).
void PutChunk(std::vector<std::uint8_t>& out, const char* id, std::uint32_t size, std::uint8_t fill = 0) {
    PutId(out, id);
    wavtest::Put32(out, size);
    out.insert(out.end(), size + (size & 1), fill);
}

// The chunks of a canonical file (from "fmt ") with `before` in front of them and `after` behind.
std::vector<std::uint8_t> Around(const std::vector<std::uint8_t>& wav,
                                 const std::vector<std::uint8_t>& before,
                                 const std::vector<std::uint8_t>& after = {}) {
    std::vector<std::uint8_t> out(wav.size() + before.size() + after.size());
    auto at = std::copy(wav.begin(), wav.begin() + 12, out.begin());
    at = std::copy(before.begin(), before.end(), at);
    at = std::copy(wav.begin() + 12, wav.end(), at);
    std::copy(after.begin(), after.end(), at);
    return out;
}

// The chunks writers put beside the format and the sound open; a walk of thousands of chunks before
// the format or the sound is no file any program writes and is refused, after a handful of reads
// however large the file: a gigabyte of zeros after the RIFF header once read as 134 million empty
// chunks, one read and one seek each, and froze the start for minutes.
TEST(WavSource, ChunksBeforeTheSoundAreBoundedAndReadThroughABuffer) {
    const auto tone = MakeWav(2, 16, 8000, wavtest::Tone(100, 8000));
    std::vector<std::uint8_t> info; // LIST/INFO naming the writing software, as encoders write it
    PutId(info, "LIST");
    wavtest::Put32(info, 4 + 8 + 14);
    PutId(info, "INFO");
    PutChunk(info, "ISFT", 14, 'L');
    std::vector<std::uint8_t> broadcast; // bext, then a fact chunk
    PutChunk(broadcast, "bext", 602 + 33, ' ');
    PutChunk(broadcast, "fact", 4, 1);
    std::vector<std::uint8_t> padding; // room a writer leaves for a larger header later
    PutChunk(padding, "JUNK", 28);
    PutChunk(padding, "JUNK", 4096);
    std::vector<std::uint8_t> thousand; // the most a file may put in front of its format and sound
    for (int i = 0; i < 1022; ++i)
        PutChunk(thousand, "abcd", i % 5);
    std::vector<std::uint8_t> emptyChunks;
    for (int i = 0; i < 4000; ++i)
        PutChunk(emptyChunks, "\0\0\0\0", 0);
    std::vector<std::uint8_t> more = thousand;
    PutChunk(more, "abcd", 0);

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool opens;
    };
    const Case cases[] = {
        {"LIST/INFO before the format", Around(tone, info), true},
        {"bext and fact before the format, LIST after the sound", Around(tone, broadcast, info), true},
        {"JUNK padding", Around(tone, padding), true},
        {"1022 chunks before the format", Around(tone, thousand), true},
        {"1023 chunks before the format", Around(tone, more), false},
        {"4000 empty chunks before the format", Around(tone, emptyChunks), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto source = Open(c.bytes);
        ASSERT_EQ(source != nullptr, c.opens);
        if (source) {
            EXPECT_EQ(ReadAll(*source).size(), 200u);
        }
    }

    // Files on disk, sparse where they are zeros: the RIFF header and then nothing but zeros, and the
    // same with the real sound at the end. The reader asks the file for a few blocks, not a read and
    // a seek per chunk.
    const wavtest::ScratchFolder dir("kalevo-wav-chunks");
    const std::string zeros = dir / "zeros.wav", late = dir / "late.wav";
    const std::vector<std::uint8_t> riff(tone.begin(), tone.begin() + 12);
    constexpr off_t kZeros = off_t{16} << 20;
    ASSERT_TRUE(wavtest::WriteFile(zeros, riff));
    ASSERT_EQ(truncate(zeros.c_str(), kZeros), 0);
    ASSERT_TRUE(wavtest::WriteFile(late, riff));
    ASSERT_EQ(truncate(late.c_str(), kZeros), 0);
    {
        std::FILE* f = std::fopen(late.c_str(), "ab");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(std::fwrite(tone.data() + 12, 1, tone.size() - 12, f), tone.size() - 12);
        std::fclose(f);
    }
    for (const std::string& path : {zeros, late}) {
        SCOPED_TRACE(path);
        size_t calls = 0;
        EXPECT_FALSE(OpenWavSource(std::make_unique<CountingSource>(OpenFileSource(path), &calls)));
        EXPECT_LE(calls, 8u);
    }
}

} // namespace

namespace {

// A name given to the decoders may be a FIFO or a device: refused at once, never waited on or read
// without end; a regular file of a WAV opens.
TEST(WavSource, OnlyRegularFilesAreOpened) {
    const wavtest::ScratchFolder dir("kalevo-wav-named");
    testsupport::Fifo fifo(dir / "pipe.wav");
    ASSERT_TRUE(fifo.Made());
    const std::string link = dir / "zero.wav";
    ASSERT_EQ(symlink("/dev/zero", link.c_str()), 0);
    EXPECT_EQ(OpenFileSource(fifo.Path()), nullptr);
    EXPECT_EQ(OpenFileSource(link), nullptr);
    EXPECT_EQ(OpenFileSource(dir.path.string()), nullptr);
    const std::string wav = dir / "tone.wav";
    ASSERT_TRUE(wavtest::WriteFile(wav, MakeWav(2, 16, 8000, wavtest::Tone(800, 8000))));
    auto source = OpenWavSource(OpenFileSource(wav));
    ASSERT_TRUE(source);
    EXPECT_EQ(ReadAll(*source).size(), 1600u);
    EXPECT_FALSE(fifo.Rescued());
}

} // namespace
