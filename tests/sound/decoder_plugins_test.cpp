/*
 * Exercises the decoder plug-ins found in AppFolder() on files made for the purpose. The fixture
 * loads them into one registry; each test asks it for a decoder by upper-case extension, opens a
 * file, and compares the reported size and format or the bytes read with values worked out from
 * the source. A decoder stays with the registry and is reused from file to file, so its state
 * after one open carries into the next. Tests that need an external encoder or an empty drive skip
 * themselves where the machine does not fit.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/base/paths.h"
#include "sound/plugin_host/decoder_registry.h"
#include "tests/plugins/decoders/wav_maker.h"
#include "tests/sound/plugin_folder.h"

namespace {

namespace fs = std::filesystem;

class DecoderPlugins : public ::testing::Test {
protected:
    // The program folder is set before LoadDecoders, which searches it for plug-ins. The process
    // id in the scratch folder's name keeps test processes running side by side from deleting each
    // other's files.
    void SetUp() override {
        plat::OverrideProgramFolder(AppFolder());
        dir_ = fs::temp_directory_path() / ("kalevo-decoders-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        ASSERT_TRUE(registry_.LoadDecoders());
    }
    void TearDown() override {
        plat::OverrideProgramFolder("");
        fs::remove_all(dir_);
    }
    fs::path dir_;
    CDecoderRegistry registry_;
};

// Pointers are compared, so the three MPEG extensions must lead to the very same object. "CDA"
// gives nothing in the file search and is answered by the CD search only.
TEST_F(DecoderPlugins, ExtensionsFindTheirDecodersAndTrackFilesOnlyTheCdReader) {
    quor::IManageFile* mpeg = registry_.FindFileDecoder("MP3");
    quor::IManageFile* wav = registry_.FindFileDecoder("WAV");
    ASSERT_NE(mpeg, nullptr);
    ASSERT_NE(wav, nullptr);
    EXPECT_NE(mpeg, wav);
    EXPECT_EQ(registry_.FindFileDecoder("MP2"), mpeg);
    EXPECT_EQ(registry_.FindFileDecoder("MP1"), mpeg);
    EXPECT_EQ(registry_.FindFileDecoder("CDA"), nullptr);
    EXPECT_EQ(registry_.FindFileDecoder("MID"), nullptr);
    EXPECT_EQ(registry_.FindFileDecoder("M3U"), nullptr);
    EXPECT_NE(registry_.FindCDReader("CDA"), nullptr);
    // Each file decoder must also implement IFilterString, since the result of the cast is used at
    // once. The index one past the last gives null.
    for (size_t i = 0; i < registry_.FileDecoderCount(); ++i)
        EXPECT_NE(dynamic_cast<IFilterString*>(registry_.DecoderAt(i))->getFilterString(), nullptr);
    EXPECT_EQ(registry_.DecoderAt(registry_.FileDecoderCount()), nullptr);
}

TEST_F(DecoderPlugins, APlayListEntryIsMeasuredThroughTheDecoder) {
    const std::string wavPath = (dir_ / "two.wav").string();
    // 44100 mono samples at 22050 Hz last 2 seconds. The file is 8-bit mono, but the decoder
    // reports 16-bit stereo, and its size counts those converted bytes; hence size divided by
    // bytes per second must be 2.
    ASSERT_TRUE(
        wavtest::WriteFile(wavPath, wavtest::MakeWav(1, 8, 22050, std::vector<std::int16_t>(22050 * 2))));
    quor::IManageFile* wav = registry_.FindFileDecoder("WAV");
    ASSERT_EQ(wav->openFile(wavPath.c_str()), 1u);
    DWORD bytes = 0;
    const WAVEFORMATEX* format = nullptr;
    ASSERT_EQ(wav->getDataSize(&bytes), 1u);
    ASSERT_EQ(wav->getFormat(&format), 1u);
    EXPECT_EQ(format->nChannels, 2);
    EXPECT_EQ(format->wBitsPerSample, 16);
    EXPECT_EQ(bytes / format->nAvgBytesPerSec, 2u);

    // Reads stop cleanly at the end, however often they are repeated.
    std::vector<std::uint8_t> buffer(1 << 16);
    DWORD got = 0, total = 0;
    // Only the low byte of the result tells success. The byte count must be tested as well,
    // because a read at the end still succeeds and delivers 0 bytes; without that test the loop
    // would not end.
    while ((wav->read(buffer.data(), buffer.size(), &got) & 0xFF) && got)
        total += got;
    EXPECT_EQ(total, bytes);
    EXPECT_EQ(wav->isEof(), 1u);
    EXPECT_EQ(wav->read(buffer.data(), buffer.size(), &got), 1u);
    EXPECT_EQ(got, 0u);

    // A failed open also drops the file that was open before: the decoder is no longer valid.
    EXPECT_EQ(wav->openFile((dir_ / "missing.wav").string().c_str()), 0u);
    EXPECT_EQ(wav->isValid(), 0u);
}

// A writer that streams and never writes the data size back leaves 0 there. Such a file, made by
// sox and then zeroed, plays its whole length through the decoder as the player loads it; the same
// header with no data after it opens empty and reads nothing.
TEST_F(DecoderPlugins, AWavWhoseDataSizeWasNeverWrittenBackPlaysToItsEnd) {
    if (std::system("command -v sox >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "sox is not installed";
    const std::string made = (dir_ / "made.wav").string();
    ASSERT_EQ(std::system(("sox -n -r 44100 -c 2 -b 16 '" + made + "' synth 1.5 sine 440").c_str()), 0);
    std::vector<std::uint8_t> bytes = wavtest::ReadFile(made);
    const std::string tag = "data";
    const auto at = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
    ASSERT_NE(at, bytes.end());
    // The size field is the four bytes right after the four-letter tag, so it begins at the tag's
    // position plus 4.
    const size_t sizeAt = static_cast<size_t>(at - bytes.begin()) + 4;
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(sizeAt), 4, 0);
    const std::string unsized = (dir_ / "unsized.wav").string(), empty = (dir_ / "empty.wav").string();
    ASSERT_TRUE(wavtest::WriteFile(unsized, bytes));
    // Cuts the file just behind the zeroed size field, which leaves a complete header and no sound
    // data.
    bytes.resize(sizeAt + 4);
    ASSERT_TRUE(wavtest::WriteFile(empty, bytes));

    quor::IManageFile* wav = registry_.FindFileDecoder("WAV");
    struct Played {
        DWORD size = 0;
        std::vector<std::uint8_t> pcm;
        PluginWord eof = 0;
    };
    // Opens, reads to the end and closes one file. All three files go through the same decoder, so
    // each close makes room for the next open, and the end flag is taken before closing.
    auto play = [wav](const std::string& path) {
        Played out;
        EXPECT_EQ(wav->openFile(path.c_str()), 1u) << path;
        EXPECT_EQ(wav->getDataSize(&out.size), 1u);
        std::vector<std::uint8_t> buffer(1 << 14);
        DWORD got = 0;
        while ((wav->read(buffer.data(), buffer.size(), &got) & 0xFF) && got)
            out.pcm.insert(out.pcm.end(), buffer.begin(), buffer.begin() + got);
        out.eof = wav->isEof();
        wav->close();
        return out;
    };
    const Played whole = play(made), zeroed = play(unsized), nothing = play(empty);
    // 1.5 seconds of 16-bit stereo: 44100 * 3 / 2 = 66150 frames of 4 bytes, 264600 bytes in all.
    // Multiplying before halving keeps the integer arithmetic exact.
    EXPECT_EQ(whole.size, 44100u * 3 / 2 * 4);
    EXPECT_EQ(zeroed.size, whole.size);
    EXPECT_TRUE(zeroed.pcm == whole.pcm);
    EXPECT_EQ(zeroed.eof, 1u);
    EXPECT_EQ(nothing.size, 0u);
    EXPECT_TRUE(nothing.pcm.empty());
    EXPECT_EQ(nothing.eof, 1u);
}

TEST_F(DecoderPlugins, TheMpegDecoderMeasuresAnEncodedFile) {
    if (std::system("command -v lame >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "lame is not installed";
    const std::string wavPath = (dir_ / "in.wav").string(), mp3Path = (dir_ / "in.mp3").string();
    ASSERT_TRUE(wavtest::WriteFile(wavPath, wavtest::MakeWav(2, 16, 44100, wavtest::Tone(44100 * 3))));
    ASSERT_EQ(std::system(("lame --quiet -b 128 '" + wavPath + "' '" + mp3Path + "'").c_str()), 0);
    quor::IManageFile* mpeg = registry_.FindFileDecoder("MP3");
    ASSERT_EQ(mpeg->openFile(mp3Path.c_str()), 1u);
    DWORD bytes = 0;
    const WAVEFORMATEX* format = nullptr;
    ASSERT_EQ(mpeg->getDataSize(&bytes), 1u);
    ASSERT_EQ(mpeg->getFormat(&format), 1u);
    EXPECT_EQ(format->nSamplesPerSec, 44100u);
    // Exactly the source's length: 3 seconds * 44100 frames * 4 bytes = 529200. The padding an MP3
    // encoder adds at the ends must not be counted.
    EXPECT_EQ(bytes, 44100u * 3 * 4);
}

// The track file does exist, so the open fails for want of a disc and not for a missing path.
TEST_F(DecoderPlugins, TheCdReaderFailsItsOpenCleanlyWithoutADrive) {
    const std::string path = (dir_ / "Track01.cda").string();
    ASSERT_TRUE(wavtest::WriteFile(path, wavtest::CdaTrack()));
    quor::IManageCD* reader = registry_.FindCDReader("CDA");
    ASSERT_NE(reader, nullptr);
    // With a disc present the open might succeed, and the expectations below would not apply.
    if (reader->getTrackCount() != 0)
        GTEST_SKIP() << "a disc is in the drive";
    EXPECT_EQ(reader->openFile(path.c_str()), 0u);
    EXPECT_EQ(reader->isValid(), 0u);
    DWORD bytes = 0;
    // After the refused open, the queries answer 0 instead of values from an earlier track.
    EXPECT_EQ(reader->getDataSize(&bytes), 0u);
    EXPECT_EQ(reader->getTimeMs(1), 0u);
}

} // namespace
