#include <gtest/gtest.h>

#include <unistd.h>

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
    for (size_t i = 0; i < registry_.FileDecoderCount(); ++i)
        EXPECT_NE(dynamic_cast<IFilterString*>(registry_.DecoderAt(i))->getFilterString(), nullptr);
    EXPECT_EQ(registry_.DecoderAt(registry_.FileDecoderCount()), nullptr);
}

TEST_F(DecoderPlugins, APlayListEntryIsMeasuredThroughTheDecoder) {
    const std::string wavPath = (dir_ / "two.wav").string();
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
    while ((wav->read(buffer.data(), buffer.size(), &got) & 0xFF) && got)
        total += got;
    EXPECT_EQ(total, bytes);
    EXPECT_EQ(wav->isEof(), 1u);
    EXPECT_EQ(wav->read(buffer.data(), buffer.size(), &got), 1u);
    EXPECT_EQ(got, 0u);

    EXPECT_EQ(wav->openFile((dir_ / "missing.wav").string().c_str()), 0u);
    EXPECT_EQ(wav->isValid(), 0u);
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
    EXPECT_EQ(bytes, 44100u * 3 * 4);
}

TEST_F(DecoderPlugins, TheCdReaderFailsItsOpenCleanlyWithoutADrive) {
    std::vector<std::uint8_t> cda = {'R', 'I', 'F', 'F'};
    wavtest::Put32(cda, 36);
    cda.insert(cda.end(), {'C', 'D', 'D', 'A', 'f', 'm', 't', ' '});
    wavtest::Put32(cda, 24);
    wavtest::Put16(cda, 1);
    wavtest::Put16(cda, 1);
    for (int i = 0; i < 5; ++i)
        wavtest::Put32(cda, i == 2 ? 1000 : 0);
    const std::string path = (dir_ / "Track01.cda").string();
    ASSERT_TRUE(wavtest::WriteFile(path, cda));
    quor::IManageCD* reader = registry_.FindCDReader("CDA");
    ASSERT_NE(reader, nullptr);
    if (reader->getTrackCount() != 0)
        GTEST_SKIP() << "a disc is in the drive";
    EXPECT_EQ(reader->openFile(path.c_str()), 0u);
    EXPECT_EQ(reader->isValid(), 0u);
    DWORD bytes = 0;
    EXPECT_EQ(reader->getDataSize(&bytes), 0u);
    EXPECT_EQ(reader->getTimeMs(1), 0u);
}

} // namespace
